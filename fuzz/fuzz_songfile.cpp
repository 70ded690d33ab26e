// Project and tune reader: any bytes must load or be refused with an empty song, without a crash,
// a leak or an allocation the bytes cannot back. A song that loads must also write out again and
// render: the sampler meets whatever values a hostile file can carry.
#include "engine/files/song_file.h"
#include "engine/sampler/sample_tune.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool created = Song_Create();
    if (!created) return 0;
    // The first byte picks the variant, so that both readers are reached from every input.
    bool as_project = size > 0 && (data[0] & 1) == 0;
    DataStream stream;
    if (!DataStream_OpenMemory(data, static_cast<int64_t>(size), &stream)) return 0;
    bool ok = SongFile_ReadStream(&stream, as_project) || (DataStream_Seek(&stream, 0) &&
                                                          SongFile_ReadStream(&stream, !as_project));
    DataStream_Close(&stream);
    if (!ok) {
        if (Units_Count() != 0 || Units_CountUsedEvents() != 0) __builtin_trap();
        return 0;
    }
    static const std::string out = "/tmp/dorvak-fuzz-songfile-" + std::to_string(getpid()) + ".dvarp";
    if (!SongFile_Write(out.c_str(), false)) __builtin_trap();

    SampleRequest request = SampleRequest_ForSong(2, 11025, (data[0] & 2) ? 8 : 16);
    if (SampleTune_Prepare(&request, false, false)) {
        std::vector<uint8_t> frames(2048 * 4);
        SampleTune_RenderFrames(frames.data(), 2048);
        SampleTune_Release();
    }
    return 0;
}
