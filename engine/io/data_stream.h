// The read stream every binary format is read through: a file on disk, or a block of bytes in
// memory (an embedded resource, or bytes a caller already holds). Readers ask how many bytes
// remain before they allocate, so that a count in a damaged file cannot make them allocate more
// than the file could fill. Little-endian helpers for the fixed-width fields live here too.
//
// A stream belongs to one thread at a time; nothing here is shared between streams.
#pragma once

#include <cstdint>
#include <cstdio>

struct DataStream {
    int32_t from_file;           // 1: reads `file`; 0: reads `block`
    FILE* file;                  // file mode: open for binary reading, owned by the stream
    const unsigned char* block;  // memory mode: not owned
    int32_t position;            // memory mode: read offset into the block
    int32_t block_size;          // memory mode: bytes in the block
    int64_t file_size;           // file mode: bytes in the file when it was opened
};

// Opens the stream. With `resource_type` set, reads the embedded resource `name` of that type
// (engine/base/resource.h); a missing or empty resource fails. Without it, `name` is a file path
// opened for binary reading when it is a regular file (engine/io/read_file.h notes why another
// is refused, and why a read ran short). The stream is zeroed first; a failed open needs no close.
bool DataStream_Open(const char* name, const char* resource_type, DataStream* stream);
// Reads `size` bytes the caller holds (not copied; they must outlive the stream). Fails for a
// null block, a negative size or more than 2 GB.
bool DataStream_OpenMemory(const void* data, int64_t size, DataStream* stream);
// Reads `count` elements of `size` bytes, one after another. Fails when an element would run
// past the end; elements read before it stay read (memory mode: the position stays past them).
bool DataStream_Read(void* buffer, int32_t size, int32_t count, DataStream* stream);
// Closes the file (file mode) or drops the block pointer. Safe on a zeroed or closed stream.
void DataStream_Close(DataStream* stream);

// Read offset from the start. -1 when the stream is not open.
int64_t DataStream_Tell(const DataStream* stream);
// Moves the read offset to `offset` from the start. Fails (offset unchanged) outside 0 .. size.
bool DataStream_Seek(DataStream* stream, int64_t offset);
// Bytes between the read offset and the end; 0 when the stream is not open.
int64_t DataStream_Remaining(const DataStream* stream);

// Little-endian fixed-width fields; each fails like DataStream_Read.
bool DataStream_ReadInt32(int32_t* value, DataStream* stream);
bool DataStream_ReadUInt32(uint32_t* value, DataStream* stream);
bool DataStream_ReadInt16(int16_t* value, DataStream* stream);
bool DataStream_ReadUInt16(uint16_t* value, DataStream* stream);
