// The writing half of the binary formats: raw bytes and little-endian fixed-width integers,
// written straight to a FILE opened for binary writing. Each writer totals what it wrote in an
// optional `counter` (to fill a size field afterwards) and fails on a short write, leaving
// `counter` unchanged.
#pragma once

#include <cstdint>
#include <cstdio>

bool FileOut_Write(FILE* file, const void* data, int32_t size, int32_t* counter);
bool FileOut_WriteInt32(FILE* file, int32_t value, int32_t* counter);
bool FileOut_WriteInt16(FILE* file, int16_t value, int32_t* counter);
