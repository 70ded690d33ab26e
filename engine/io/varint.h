// The variable-length integer of the binary formats: unsigned, 7 bits per byte, lowest group
// first, bit 7 set on every byte but the last, at most 5 bytes. Negative 32-bit values are
// written as their two's-complement image (5 bytes) and read back unchanged.
//
// The writer works like the FileOut_* writers (engine/io/file_out.h): it writes to a FILE opened
// for binary writing, totals what it wrote in an optional `counter`, and fails on a short write,
// leaving `counter` unchanged.
#pragma once

#include "engine/io/data_stream.h"

#include <cstdint>
#include <cstdio>

constexpr int VARINT_MAX_BYTES = 5;

// Bytes VarInt_Write produces for `value`: 1 to 5.
int VarInt_Size(uint32_t value);
// Writes the encoding of `value` in one write.
bool VarInt_Write(uint32_t value, FILE* file, int32_t* counter);
// Reads one encoded integer. Fails on a short read or when a fifth byte still has bit 7 set.
bool VarInt_Read(int32_t* value, DataStream* stream);
