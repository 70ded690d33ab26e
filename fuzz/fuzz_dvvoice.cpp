// Voice material reader: any bytes must be read or refused without a crash, a leak or an
// allocation the bytes cannot back; a material that was read must write out again.
#include "engine/materials/voice.h"
#include "engine/materials/wavegen.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DataStream stream;
    if (!DataStream_OpenMemory(data, static_cast<int64_t>(size), &stream)) return 0;
    VoiceMaterial material;
    bool newer = false;
    if (VoiceMaterial_Read(&stream, &material, &newer)) {
        // Evaluate each wave the way tones are filled, to reach the evaluators with odd points.
        for (int32_t v = 0; v < material.voice_count; v++) {
            const Voice& voice = material.voices[v];
            WaveGen_Set(voice.wave_points.get(), voice.wave_point_count, voice.volume, 100,
                        voice.wave_resolution);
            for (int32_t i = 0; i < 100; i += 7) {
                if (voice.wave_type == WAVE_OVERTONE) {
                    WaveGen_Overtone(i);
                } else {
                    WaveGen_Coord(i);
                }
            }
        }
        if (FILE* file = std::tmpfile()) {
            int32_t written = 0;
            if (!VoiceMaterial_Write(file, &material, &written)) __builtin_trap();
            std::fclose(file);
        }
    }
    DataStream_Close(&stream);
    return 0;
}
