// The writing half of the binary formats and their variable-length integer: unsigned, 7 bits per
// byte, lowest group first, bit 7 set on every byte but the last, at most 5 bytes. Negative
// 32-bit values are written as their two's-complement image (5 bytes) and read back unchanged.
//
// Writers write straight to a FILE opened for binary writing and total what they wrote in an
// optional `counter` (to fill a size field afterwards). Every function fails on a short write and
// then leaves `counter` unchanged.
#pragma once

#include "engine/materials/data_stream.h"

#include <cstdint>
#include <cstdio>

constexpr int VARINT_MAX_BYTES = 5;

// Bytes VarInt_Write produces for `value`: 1 to 5.
int VarInt_Size(uint32_t value);
// Writes the encoding of `value` in one write.
bool VarInt_Write(uint32_t value, FILE* file, int32_t* counter);
// Reads one encoded integer. Fails on a short read or when a fifth byte still has bit 7 set.
bool VarInt_Read(int32_t* value, DataStream* stream);

// Raw bytes, and little-endian fixed-width integers.
bool FileOut_Write(FILE* file, const void* data, int32_t size, int32_t* counter);
bool FileOut_WriteInt32(FILE* file, int32_t value, int32_t* counter);
bool FileOut_WriteInt16(FILE* file, int16_t value, int32_t* counter);
