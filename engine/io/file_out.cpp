/*
 * Writes raw bytes and low-byte-first integers to a FILE. Both integer writers hand their bytes to
 * FileOut_Write, which does the short-write check and the counting for them.
 */
#include "engine/io/file_out.h"

bool FileOut_Write(FILE* file, const void* data, int32_t size, int32_t* counter)
{
    if (!file || size < 0) return false;
    // Size 0 skips fwrite and succeeds, leaving data unused.
    if (size > 0 && std::fwrite(data, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
        return false;
    }
    // Wraps rather than overflows; no format written here comes near 2 GB.
    if (counter) *counter = static_cast<int32_t>(static_cast<uint32_t>(*counter) + static_cast<uint32_t>(size));
    return true;
}

bool FileOut_WriteInt32(FILE* file, int32_t value, int32_t* counter)
{
    uint32_t u = static_cast<uint32_t>(value);
    // Shifting the unsigned copy gives the same bytes on any host: -2 becomes FE FF FF FF.
    unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                          static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    return FileOut_Write(file, b, 4, counter);
}

bool FileOut_WriteInt16(FILE* file, int16_t value, int32_t* counter)
{
    uint16_t u = static_cast<uint16_t>(value);
    unsigned char b[2] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8)};
    return FileOut_Write(file, b, 2, counter);
}
