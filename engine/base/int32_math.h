// The engine's 32-bit integer arithmetic: sums and products wrap as two's complement, the way
// the stored formats' integers behave, and doubles truncate toward zero into 32 bits, saturating
// at the ends (NaN gives 0). None of it is undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>

inline int32_t Int32_WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t Int32_WrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t Int32_WrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

inline int32_t Int32_Truncate(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}
