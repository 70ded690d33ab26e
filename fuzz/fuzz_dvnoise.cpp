// Noise reader and builder: any bytes must be read or refused cleanly, and a design that was
// read must build without indexing outside the shape tables, whatever values it holds.
#include "engine/materials/noise.h"
#include "engine/materials/noise_build.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DataStream stream;
    if (!DataStream_OpenMemory(data, static_cast<int64_t>(size), &stream)) return 0;
    NoiseDesign design;
    bool newer = false;
    if (Noise_Read(&stream, &design, &newer)) {
        // A short sound is enough to reach every oscillator and envelope path.
        if (design.length_44k > 4410) design.length_44k = 4410;
        std::unique_ptr<uint8_t[]> out;
        if (!Noise_Build(&out, &design, 2, 22050, 16)) __builtin_trap();
    } else if (design.units) {
        __builtin_trap();
    }
    DataStream_Close(&stream);
    return 0;
}
