/*
 * Converts between 32-bit integers and their 7-bit groups. VarInt_Write takes its length from
 * VarInt_Size and sends the bytes through FileOut_Write; VarInt_Read pulls single bytes from a
 * DataStream.
 */
#include "engine/io/varint.h"

#include "engine/io/file_out.h"

int VarInt_Size(uint32_t value)
{
    if (value < 0x80) return 1;
    if (value < 0x4000) return 2;
    if (value < 0x200000) return 3;
    if (value < 0x10000000) return 4;
    return 5;
}

bool VarInt_Write(uint32_t value, FILE* file, int32_t* counter)
{
    unsigned char bytes[VARINT_MAX_BYTES];
    int size = VarInt_Size(value);
    for (int i = 0; i < size; i++) {
        // 300 takes two bytes: 300 & 0x7F is 0x2C, sent as AC with bit 7 set, then 300 >> 7 is 02.
        bytes[i] = static_cast<unsigned char>((value >> (7 * i)) & 0x7F);
        if (i + 1 < size) bytes[i] |= 0x80;
    }
    return FileOut_Write(file, bytes, size, counter);
}

bool VarInt_Read(int32_t* value, DataStream* stream)
{
    uint32_t result = 0;
    for (int i = 0; i < VARINT_MAX_BYTES; i++) {
        unsigned char byte;
        if (!DataStream_Read(&byte, 1, 1, stream)) return false;
        // Shifting in 32 bits drops the fifth byte's bits above bit 3.
        result |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80)) {
            *value = static_cast<int32_t>(result);
            return true;
        }
    }
    // Five bytes all had bit 7 set; value is left untouched.
    return false;
}
