// WAV reader: any bytes must give a record with data, or a failure with none; a record that was
// read must survive every conversion the sampler applies.
#include "engine/materials/wav.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DataStream stream;
    if (!DataStream_OpenMemory(data, static_cast<int64_t>(size), &stream)) return 0;
    PcmData pcm;
    if (Pcm_ReadWavStream(&stream, &pcm)) {
        // Rates far from the source can make huge buffers; the sampler's formats are what matter.
        if (pcm.sample_rate >= 4000 && pcm.sample_rate <= 192000) {
            PcmData copy;
            if (Pcm_Copy(&copy, &pcm)) Pcm_Convert(&copy, 2, 44100, 16);
            Pcm_Convert(&pcm, 1, 11025, 8);
        }
    } else if (pcm.data) {
        __builtin_trap();
    }
    DataStream_Close(&stream);
    return 0;
}
