/*
 * Serves reads and seeks from either a stdio FILE or a caller's memory block, with from_file
 * selecting the branch. An open call zeroes the struct and fills the fields of one mode;
 * DataStream_Read then advances the offset, which stdio keeps in file mode and position keeps in
 * memory mode. The fixed-width helpers go through DataStream_Read, so they share its end-of-data
 * handling. A stream opened on a file needs DataStream_Close to release the FILE.
 */
#include "engine/io/data_stream.h"

#include "engine/base/resource.h"
#include "engine/io/read_file.h"

#include <cerrno>
#include <cstring>

bool DataStream_Open(const char* name, const char* resource_type, DataStream* stream)
{
    // Zeroing comes before the name check, so that every failed open leaves both pointers null and
    // a later close does nothing.
    std::memset(stream, 0, sizeof *stream);
    if (!name) return false;
    if (resource_type) {
        ResourceBlock block{};
        if (!Resource_Find(name, resource_type, &block)) return false;
        if (!block.data || block.size == 0) return false;
        return DataStream_OpenMemory(block.data, static_cast<int64_t>(block.size), stream);
    }
    // Only regular files: a folder or a device has no size that bounds the reads, and a pipe
    // would block.
    FILE* file = ReadFile_Open(name);
    if (!file) return false;
    // The size bounds what readers may allocate, so it is taken once, here.
    if (std::fseek(file, 0, SEEK_END) != 0) {
        // errno is noted before fclose, which may overwrite it.
        ReadFile_SetReason(READ_PROBLEM_SYSTEM, errno);
        std::fclose(file);
        return false;
    }
    long size = std::ftell(file);
    // Measuring left the offset at the end; without the rewind the first read would find no data.
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        ReadFile_SetReason(READ_PROBLEM_SYSTEM, errno);
        std::fclose(file);
        return false;
    }
    // The stream takes over the FILE only here, so the failure paths above close it themselves.
    stream->from_file = 1;
    stream->file = file;
    stream->file_size = size;
    return true;
}

bool DataStream_OpenMemory(const void* data, int64_t size, DataStream* stream)
{
    std::memset(stream, 0, sizeof *stream);
    // The upper limit exists because position and block_size are 32-bit. Size 0 is accepted and
    // gives a stream already at its end.
    if (!data || size < 0 || size > INT32_MAX) return false;
    stream->block = static_cast<const unsigned char*>(data);
    stream->block_size = static_cast<int32_t>(size);
    return true;
}

// The stream is one thread's (see the header), so the stream's lock is skipped: readers take
// most fields a byte or a word at a time, and the locked calls cost several times the copy.
static bool ReadFromFile(void* buffer, int32_t size, int32_t count, FILE* file)
{
#ifdef __GLIBC__
    if (size == 1 && count == 1) {
        // getc_unlocked returns a byte as 0 to 255, so a 0xFF byte is not mistaken for EOF.
        int c = getc_unlocked(file);
        if (c == EOF) return false;
        *static_cast<unsigned char*>(buffer) = static_cast<unsigned char>(c);
        return true;
    }
    return fread_unlocked(buffer, static_cast<size_t>(size), static_cast<size_t>(count), file) ==
           static_cast<size_t>(count);
#else
    return std::fread(buffer, static_cast<size_t>(size), static_cast<size_t>(count), file) ==
           static_cast<size_t>(count);
#endif
}

bool DataStream_Read(void* buffer, int32_t size, int32_t count, DataStream* stream)
{
    if (size < 0 || count < 0) return false;
    // Also keeps a zero size out of the division below.
    if (size == 0 || count == 0) return true;
    if (stream->from_file) {
        if (!stream->file) return false;
        if (ReadFromFile(buffer, size, count, stream->file)) return true;
        // A short count looks the same for an I/O error and for the end of the file; ferror tells
        // them apart.
        if (std::ferror(stream->file)) ReadFile_SetReason(READ_PROBLEM_SYSTEM, errno);
        else ReadFile_SetReason(READ_PROBLEM_ENDS_EARLY);
        return false;
    }
    if (!stream->block) return false;
    // Whole elements that fit are copied in one go; the first that does not fit fails the read
    // and leaves the position after the last whole element.
    int64_t fit = (static_cast<int64_t>(stream->block_size) - stream->position) / size;
    // With block_size 10, position 4, size 4 and count 3, fit is 6 / 4 = 1: one element is copied,
    // position becomes 8 and the read fails.
    int64_t take = fit < count ? fit : count;
    size_t bytes = static_cast<size_t>(take) * static_cast<size_t>(size);
    if (bytes != 0) std::memcpy(buffer, stream->block + stream->position, bytes);
    stream->position += static_cast<int32_t>(bytes);
    if (take == count) return true;
    ReadFile_SetReason(READ_PROBLEM_ENDS_EARLY);
    return false;
}

void DataStream_Close(DataStream* stream)
{
    if (stream->from_file) {
        if (stream->file) std::fclose(stream->file);
        // The null pointer makes a second close harmless and later reads fail.
        stream->file = nullptr;
    } else {
        stream->block = nullptr;
    }
}

int64_t DataStream_Tell(const DataStream* stream)
{
    if (stream->from_file) return stream->file ? std::ftell(stream->file) : -1;
    return stream->block ? stream->position : -1;
}

bool DataStream_Seek(DataStream* stream, int64_t offset)
{
    if (offset < 0) return false;
    if (stream->from_file) {
        // fseek would accept an offset past the end of a file, so the limit is checked here.
        // Offset equal to the size is allowed.
        if (!stream->file || offset > stream->file_size) return false;
        return std::fseek(stream->file, static_cast<long>(offset), SEEK_SET) == 0;
    }
    if (!stream->block || offset > stream->block_size) return false;
    stream->position = static_cast<int32_t>(offset);
    return true;
}

int64_t DataStream_Remaining(const DataStream* stream)
{
    int64_t at = DataStream_Tell(stream);
    if (at < 0) return 0;
    int64_t size = stream->from_file ? stream->file_size : stream->block_size;
    // A file that has grown since it was opened can be read past file_size; the result is then 0,
    // not negative.
    return at < size ? size - at : 0;
}

bool DataStream_ReadUInt32(uint32_t* value, DataStream* stream)
{
    // Assembling the value from bytes makes it independent of the host's byte order: 78 56 34 12
    // gives 0x12345678.
    unsigned char b[4];
    if (!DataStream_Read(b, 4, 1, stream)) return false;
    *value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
             static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool DataStream_ReadInt32(int32_t* value, DataStream* stream)
{
    // The bits are reinterpreted as signed, so FF FF FF FF gives -1.
    uint32_t u;
    if (!DataStream_ReadUInt32(&u, stream)) return false;
    *value = static_cast<int32_t>(u);
    return true;
}

bool DataStream_ReadUInt16(uint16_t* value, DataStream* stream)
{
    unsigned char b[2];
    if (!DataStream_Read(b, 2, 1, stream)) return false;
    *value = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool DataStream_ReadInt16(int16_t* value, DataStream* stream)
{
    // Same reinterpretation in 16 bits: 0xFFFE gives -2.
    uint16_t u;
    if (!DataStream_ReadUInt16(&u, stream)) return false;
    *value = static_cast<int16_t>(u);
    return true;
}
