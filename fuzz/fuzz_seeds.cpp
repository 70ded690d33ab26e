// Writes the fuzzers' seed corpus with the engine's own writers:
//   fuzz_seeds <corpus dir>   ->   <dir>/fuzz_wav/*, <dir>/fuzz_dvvoice/*, <dir>/fuzz_dvnoise/*,
//                                  <dir>/fuzz_songfile/*
#include "engine/materials/noise.h"
#include "engine/materials/owned_array.h"
#include "engine/materials/voice.h"
#include "engine/materials/wav.h"
#include "engine/files/song_file.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "tests/engine/test_voice.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// Closing comes before `ok` is tested, so the file is closed even when `write` failed, and an
// error met while flushing the last bytes also makes the result false.
static bool WriteWith(const fs::path& path, bool (*write)(FILE*))
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = write(file);
    return std::fclose(file) == 0 && ok;
}

// The first voice is drawn from coordinates and the second from overtones, so this one seed takes
// both branches of the wave loop in fuzz_dvvoice.
static bool WriteVoices(FILE* file)
{
    VoiceMaterial m;
    // The count must be set first: it provides the `voices` entries filled below.
    if (!VoiceMaterial_SetVoiceCount(&m, 2)) return false;
    m.basic_key = 0x4500;
    for (int32_t i = 0; i < 2; i++) TestVoice_Init(&m.voices[i], 0x4500, 128, 64, PLAY_LOOP);
    TestVoice_SetCoord(&m.voices[0], 256, {{0, 0}, {64, 127}, {128, 0}, {192, -128}});
    TestVoice_SetEnvelope(&m.voices[0], 100, {{0, 128}, {20, 64}, {50, 0}});
    TestVoice_SetOvertone(&m.voices[1], {{1, 128}, {2, 64}, {5, 30}});
    TestVoice_SetEnvelope(&m.voices[1], 100, {{10, 128}, {30, 0}});
    return VoiceMaterial_Write(file, &m, nullptr);
}

static bool WriteNoise(FILE* file)
{
    NoiseDesign d;
    // fuzz_dvnoise cuts designs longer than 4410, so this one is built at its full length.
    d.length_44k = 4410;
    d.unit_count = 3;
    // The array must hold `unit_count` entries.
    d.units = OwnedArray_New<NoiseUnit>(3);
    const int32_t shapes[3] = {SHAPE_RANDOM, SHAPE_SAW_HARMONIC, SHAPE_SQUARE};
    for (int32_t u = 0; u < 3; u++) {
        NoiseUnit& unit = d.units[u];
        unit.enabled = 1;
        unit.env_count = 3;
        unit.env_points = TestVoice_Points({{0, 100}, {30, 50}, {60, 0}});
        // The values differ by unit: 440, 880 and 1320 for the second, 0, 25 and 50 for the
        // fourth, and 0, 1, 0 for the last.
        unit.tone_osc = {shapes[u], 440.0f * (u + 1), 100.0f, 25.0f * u, u % 2};
        unit.pitch_osc = {SHAPE_SINE, 5.0f, 20.0f, 0.0f, 0};
        unit.level_osc = {u == 2 ? SHAPE_RANDOM : SHAPE_NONE, 30.0f, 50.0f, 100.0f, 1};
    }
    return Noise_Write(file, nullptr, &d);
}

// A project and a tune of three units, one of each material kind read from the seeds above, with
// events of every kind and a delay; and a project in the older layout, put together by hand.
static bool WriteSongs(const fs::path& root)
{
    const fs::path dir = root / "fuzz_songfile";
    if (!Song_Create()) return false;
    // The units come from files that main has already written, so this function must run after
    // them.
    bool ok = Unit_AddVoice((root / "fuzz_dvvoice" / "two_voices.dvvoice").c_str(), nullptr) &&
              Unit_AddNoise((root / "fuzz_dvnoise" / "three_units.dvnoise").c_str(), nullptr) &&
              Unit_AddPcm((root / "fuzz_wav" / "mono8.wav").c_str());
    for (int32_t u = 0; ok && u < Units_Count(); u++) {
        for (int32_t kind = 0; kind < 7; kind++) {
            // Kind 0 lands at clock 0 and kind 6 at 720. Each kind gets a second event from clock
            // 2000 on, 40 later per unit, so the third unit's are at 2080.
            ok = ok && Unit_AddEvent(Unit_Get(u), kind, 120 * kind, kind == 2 ? 0x6000 : 64 + kind) &&
                 Unit_AddEvent(Unit_Get(u), kind, 2000 + 40 * u, 100);
        }
    }
    std::snprintf(Unit_Get(0)->name, UNIT_NAME_SIZE, "lead");
    Song_SetComment("seed");
    Master_SetMeasNum(4);
    Master_SetRepeatMeas(1);
    Master_SetLastMeas(3);
    Delay_Set(0, DELAYSCALE_BEAT, 2.0f, 40.0f, 1);
    ok = ok && SongFile_Write((dir / "three_units.dvarp").c_str(), false) &&
         SongFile_Write((dir / "three_units.dvtune").c_str(), true);
    Song_Release();

    // Older layout: version, "PROJECT=", "UNIT====", "matePCM=", "EVENT===", "END=====".
    std::string old = "DVARRANGE-050227";
    // Appends an eight-character code, the body's size as four bytes, lowest first, and the body.
    // The 36-byte project body gives 24 00 00 00 in hexadecimal.
    auto chunk = [&old](const char* code, const std::string& body) {
        old += code;
        uint32_t size = static_cast<uint32_t>(body.size());
        for (int i = 0; i < 4; i++) old += static_cast<char>((size >> (8 * i)) & 0xFF);
        old += body;
    };
    using namespace std::string_literals;
    // The `s` suffix keeps the zero bytes; a plain literal would end at the first one. The name is
    // padded with zeros to 16 bytes.
    chunk("PROJECT=", "old song\0\0\0\0\0\0\0\0"s + "\0\0\xf0\x42"s + "\xe0\x01\x04\0"s + std::string(12, '\0'));
    chunk("UNIT====", "old unit\0\0\0\0\0\0\0\0"s + "\x01\0\x01\0"s);
    chunk("matePCM=", "\0\0\0\x45\x02\0\0\0\x01\0\x08\0\x44\xac\0\0\0\0\x80\x3f\x04\0\0\0"s + "\x10\x80\xf0\x80"s);
    chunk("EVENT===", "\0\0\x01\0\x02\0\0\0\x02\0\0\0"s + "\0\xe0\x03\0\xe0\x03"s);
    // The end mark is a bare code with no size after it, so it does not go through `chunk`.
    old += "END=====";
    FILE* file = std::fopen((dir / "old_layout.dvarp").c_str(), "wb");
    ok = ok && file && std::fwrite(old.data(), 1, old.size(), file) == old.size();
    // The file is closed whatever happened before, and a failed close counts as a failed write.
    if (file) ok = std::fclose(file) == 0 && ok;

    // 12 KB of sound at 1 Hz, with a note: the rate conversion once asked for 2 GB for it.
    const fs::path rate1 = root / "fuzz_wav" / "rate1.wav";
    PcmData pcm;
    // 3000 frames at 1 Hz last 3000 seconds, which at 44100 Hz would be 132,300,000 frames.
    ok = ok && Pcm_Create(&pcm, 2, 1, 16, 3000) && Pcm_WriteWav(rate1.c_str(), &pcm, "") && Song_Create();
    // Song_Create is last in the chain, so a false `ok` means there is no song to release here.
    if (!ok) return false;
    ok = Unit_AddPcm(rate1.c_str()) && Unit_AddEvent(Unit_Get(0), EVENTKIND_ON, 0, 480) &&
         SongFile_Write((dir / "rate1_pcm.dvarp").c_str(), false);
    Song_Release();
    return ok;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus dir>\n");
        return 2;
    }
    const fs::path root = argv[1];
    for (const char* name : {"fuzz_wav", "fuzz_dvvoice", "fuzz_dvnoise", "fuzz_songfile"}) {
        // fopen creates no directories, so these must exist before the first seed is written.
        // Existing ones are kept, so the tool can run again on the same corpus.
        fs::create_directories(root / name);
    }

    bool ok = WriteWith(root / "fuzz_dvvoice" / "two_voices.dvvoice", WriteVoices) &&
              WriteWith(root / "fuzz_dvnoise" / "three_units.dvnoise", WriteNoise);
    const struct {
        const char* file;
        int32_t channels, bits, frames;
        // The comments have 13 and 4 characters, one odd and one even; RIFF pads chunks of odd
        // length.
        const char* comment;
    } wavs[] = {{"mono8.wav", 1, 8, 16, "dorvak export"}, {"stereo16.wav", 2, 16, 8, "even"}};
    for (const auto& w : wavs) {
        PcmData pcm;
        ok = ok && Pcm_Create(&pcm, w.channels, 22050, w.bits, w.frames);
        // The bytes wrap at 256: index 7 gives 259, stored as 3. Testing `ok` first keeps the loop
        // off a record that was not created.
        for (int32_t i = 0; ok && i < Pcm_ByteSize(&pcm); i++) pcm.data[i] = static_cast<uint8_t>(i * 37);
        ok = ok && Pcm_WriteWav((root / "fuzz_wav" / w.file).c_str(), &pcm, w.comment);
    }
    // Last, because the songs load the voice, noise and wave seeds written above.
    ok = ok && WriteSongs(root);
    if (!ok) {
        std::fprintf(stderr, "fuzz_seeds: could not write the corpus under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
