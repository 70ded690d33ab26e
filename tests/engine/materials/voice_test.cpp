/*
 * Checks that voice materials survive a write and read, that the file layout is fixed byte by
 * byte, that damaged or newer files are refused, and that voices copy and release their storage
 * properly. Write and Read carry a material through the real writer and reader. Var and Image
 * build files by hand instead, which lets the reader meet input that the writer would not produce.
 * The voice tests at the end use no files and concern ownership: point counts may be smaller than
 * the storage behind them, and a copy must respect both.
 */
#include "engine/materials/voice.h"

#include "engine/materials/owned_array.h"
#include "tests/engine/io/io_test_util.h"
#include "tests/engine/test_voice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Two voices: a coordinate wave and an overtone wave, each with an envelope.
VoiceMaterial TwoVoices()
{
    VoiceMaterial m;
    // The voices must exist before the pointers to them are taken below.
    EXPECT_TRUE(VoiceMaterial_SetVoiceCount(&m, 2));
    m.basic_key = 0x4A00;
    Voice* a = &m.voices[0];
    TestVoice_Init(a, 0x4500, 100, 32, PLAY_LOOP | PLAY_SMOOTH);
    TestVoice_SetCoord(a, 256, {{0, 0}, {64, 127}, {255, -128}});
    TestVoice_SetEnvelope(a, 100, {{0, 128}, {30, 64}, {10, 20}, {50, 0}});

    Voice* b = &m.voices[1];
    TestVoice_Init(b, 0x3C00, 128, 96, PLAY_BEAT_FIT);
    // A value other than the default shows that the float's bits really travel through the file.
    b->tuning = 1.5f;
    // 300 and 70000 do not fit in a byte, so the round trip would fail if overtone pairs were
    // stored as single bytes, the way coordinate pairs are.
    TestVoice_SetOvertone(b, {{1, 128}, {300, 70000}});
    TestVoice_SetEnvelope(b, 44100, {{441, 128}, {4410, 0}});
    return m;
}

// Expects the write to succeed, so tests of a refused write call WrittenBytes themselves. When
// given, written receives the size of the whole file, header included.
Bytes Write(const VoiceMaterial& m, int32_t* written = nullptr)
{
    bool ok = false;
    Bytes bytes = WrittenBytes([&](FILE* f) { return VoiceMaterial_Write(f, &m, written); }, &ok);
    EXPECT_TRUE(ok);
    return bytes;
}

// The stream is closed whether or not the read worked, so what the caller examines afterwards must
// belong to the material.
bool Read(const Bytes& bytes, VoiceMaterial* m, bool* newer)
{
    DataStream stream = MemoryStream(bytes);
    bool ok = VoiceMaterial_Read(&stream, m, newer);
    DataStream_Close(&stream);
    return ok;
}

// Appends a value in groups of 7 bits, lowest group first, with the top bit set on each byte that
// has another after it. 0x4500 becomes 80 8A 01. The loop tests at the end so that zero still
// produces one byte.
void Var(Bytes& b, uint32_t v)
{
    do {
        unsigned char byte = v & 0x7F;
        v >>= 7;
        if (v) byte |= 0x80;
        b.push_back(byte);
    } while (v);
}

// A hand-made image: header with `version`, key 0x4500, reserved values, `count`, then `body`.
Bytes Image(std::initializer_list<uint32_t> head_and_voices, int32_t version = VOICE_VERSION)
{
    Bytes b = {'D', 'V', 'V', 'O', 'I', 'C', 'E', '-'};
    // The version is a plain four-byte number, low byte first, unlike the values after the header,
    // which go through Var.
    for (int i = 0; i < 4; i++) b.push_back(static_cast<unsigned char>(static_cast<uint32_t>(version) >> (8 * i)));
    for (int i = 0; i < 4; i++) b.push_back(0);  // body size, not used
    for (uint32_t v : head_and_voices) Var(b, v);
    return b;
}

// Compares settings, wave points and envelope, but not the PCM or noise parts, which a caller has
// to check itself. A fatal mismatch ends only this helper, not the test that called it.
void ExpectSameVoice(const Voice& a, const Voice& b)
{
    EXPECT_EQ(a.basic_key, b.basic_key);
    EXPECT_EQ(a.volume, b.volume);
    EXPECT_EQ(a.pan, b.pan);
    EXPECT_EQ(a.tuning, b.tuning);
    EXPECT_EQ(a.play_flags, b.play_flags);
    EXPECT_EQ(a.content_flags, b.content_flags);
    EXPECT_EQ(a.wave_type, b.wave_type);
    EXPECT_EQ(a.wave_resolution, b.wave_resolution);
    // Stops here on a mismatch, because the loop below indexes both arrays by the first one's
    // count.
    ASSERT_EQ(a.wave_point_count, b.wave_point_count);
    for (int32_t i = 0; i < a.wave_point_count; i++) {
        EXPECT_EQ(a.wave_points[i].x, b.wave_points[i].x) << i;
        EXPECT_EQ(a.wave_points[i].y, b.wave_points[i].y) << i;
    }
    EXPECT_EQ(a.env_rate, b.env_rate);
    EXPECT_EQ(a.env_attack_count, b.env_attack_count);
    EXPECT_EQ(a.env_sustain_count, b.env_sustain_count);
    ASSERT_EQ(a.env_release_count, b.env_release_count);
    // Attack and release pairs share one array, so the two counts are added to cover it.
    for (int32_t i = 0; i < a.env_attack_count + a.env_release_count; i++) {
        EXPECT_EQ(a.env_points[i].x, b.env_points[i].x) << i;
        EXPECT_EQ(a.env_points[i].y, b.env_points[i].y) << i;
    }
}

}  // namespace

TEST(VoiceMaterial, WriteThenReadReproducesEveryField)
{
    const VoiceMaterial original = TwoVoices();
    int32_t written = 0;
    const Bytes bytes = Write(original, &written);
    EXPECT_EQ(written, static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(std::memcmp(bytes.data(), "DVVOICE-", 8), 0);
    EXPECT_EQ(bytes[8] | bytes[9] << 8 | bytes[10] << 16 | bytes[11] << 24, VOICE_VERSION);
    // Bytes 12 to 15 hold the size of the body, which excludes the 16-byte header.
    EXPECT_EQ(bytes[12] | bytes[13] << 8 | bytes[14] << 16 | bytes[15] << 24, written - 16);

    VoiceMaterial back;
    // The key and the flag start with wrong values, so the read has to overwrite both.
    back.basic_key = 1;
    bool newer = true;
    ASSERT_TRUE(Read(bytes, &back, &newer));
    EXPECT_FALSE(newer);
    EXPECT_EQ(back.basic_key, 0x4A00);
    ASSERT_EQ(back.voice_count, 2);
    ExpectSameVoice(back.voices[0], original.voices[0]);
    ExpectSameVoice(back.voices[1], original.voices[1]);
    // Each tone has zeroed room for its voice's converted envelope.
    EXPECT_EQ(back.tones[0].env_capacity, 4);
    EXPECT_EQ(back.tones[1].env_capacity, 2);
    EXPECT_EQ(back.tones[0].env_points[3].x, 0);
}

TEST(VoiceMaterial, FieldEncodings)
{
    // One small voice with a single point keeps the body short enough to spell out in full.
    VoiceMaterial m;
    ASSERT_TRUE(VoiceMaterial_SetVoiceCount(&m, 1));
    m.basic_key = 0x4500;
    Voice& v = m.voices[0];
    v.basic_key = 0x4500;
    // 128 is the smallest value that needs two bytes (80 01), while the pan of 64 fits in one
    // (40).
    v.volume = 128;
    v.pan = 64;
    v.tuning = 1.0f;
    v.content_flags = HAS_WAVE;
    v.wave_type = WAVE_COORD;
    v.wave_resolution = 256;
    v.wave_point_count = 1;
    v.wave_points = TestVoice_Points({{255, -128}});
    const Bytes bytes = Write(m);
    // Header: key 80 8A 01, reserved 0 0, count 1; voice: key 80 8A 01, volume 80 01, pan 40.
    const Bytes expected_body = {0x80, 0x8A, 0x01, 0, 0, 1, 0x80, 0x8A, 0x01, 0x80, 0x01, 0x40,
                                 0x80, 0x80, 0x80, 0xFC, 0x03,  // tuning 1.0
                                 0, 1,                          // play flags, content flags
                                 0, 1, 0x80, 0x02,              // coordinate, 1 point, resolution 256
                                 0xFF, 0x80};
    // Tuning is written as the bits of the float, 0x3F800000, in 7-bit groups: three empty groups,
    // then 7C with the continuation bit (FC), then 03. The point is two raw bytes; 255 would
    // otherwise take FF 01.
    EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.end()), expected_body);

    VoiceMaterial back;
    // A caller that does not care about newer files may pass null for the flag.
    ASSERT_TRUE(Read(bytes, &back, nullptr));
    EXPECT_EQ(back.voices[0].wave_points[0].x, 255);
    EXPECT_EQ(back.voices[0].wave_points[0].y, -128);
    EXPECT_EQ(back.voices[0].tuning, 1.0f);
    // A voice without an envelope gets no envelope storage in its tone.
    EXPECT_EQ(back.tones[0].env_points, nullptr);
}

TEST(VoiceMaterial, VersionsFlagsAndEnvelopeShapes)
{
    // Key, volume, pan, tuning 1.0 as float bits, play flags, content flags. The lambda takes only
    // the first four, and each case supplies its own flags at the start of the tail.
    const uint32_t silent_voice[] = {0x4500, 128, 64, 0x3F800000, 0, 0};
    auto image = [&](std::initializer_list<uint32_t> tail, int32_t version = VOICE_VERSION,
                     uint32_t reserved = 0, bool with_silent_head = true) {
        // These are the material's key, two reserved values and a voice count of one.
        std::vector<uint32_t> all = {0x4500, reserved, 0, 1};
        if (with_silent_head) all.insert(all.end(), silent_voice, silent_voice + 4);
        all.insert(all.end(), tail.begin(), tail.end());
        Bytes b = Image({}, version);
        for (uint32_t v : all) Var(b, v);
        return b;
    };
    // A higher version, a nonzero reserved value or an unknown flag bit must fail with newer set,
    // while damaged or unsupported content fails with it clear. An envelope reads as rate, then
    // attack, sustain and release counts, then pairs; the accepted one has no sustain and exactly
    // one release point. The huge counts matter for arithmetic too: 0x7FFFFFFF attack points plus
    // one release point overflow a 32-bit sum.
    const struct {
        const char* what;
        Bytes bytes;
        bool ok, newer;
    } cases[] = {
        {"current version, silent voice", image({0, 0}), true, false},
        {"older version", image({0, 0}, VOICE_VERSION - 1), true, false},
        {"newer version", image({0, 0}, VOICE_VERSION + 1), false, true},
        {"reserved field set", image({0, 0}, VOICE_VERSION, 1), false, true},
        {"play flag 8", image({8, 0}), false, true},
        {"content flag 4", image({0, 4}), false, true},
        {"3 attack, 1 release", image({0, HAS_ENVELOPE, 100, 3, 0, 1, 0, 128, 5, 64, 5, 32, 10, 0}), true, false},
        {"2 release points", image({0, HAS_ENVELOPE, 100, 1, 0, 2, 0, 128, 5, 64, 5, 0}), false, false},
        {"sustain point", image({0, HAS_ENVELOPE, 100, 1, 1, 1, 0, 128, 5, 64, 5, 0}), false, false},
        {"envelope rate 0", image({0, HAS_ENVELOPE, 0, 0, 0, 1, 10, 0}), false, false},
        {"pcm wave", image({0, HAS_WAVE, WAVE_PCM, 1, 8, 22050, 0, 0, 0}), false, false},
        {"noise wave", image({0, HAS_WAVE, WAVE_NOISE}), false, false},
        {"unknown wave", image({0, HAS_WAVE, 9}), false, false},
        {"4 G coordinate points", image({0, HAS_WAVE, WAVE_COORD, 0x7FFFFFFF, 256, 1, 2}), false, false},
        {"negative point count", image({0, HAS_WAVE, WAVE_OVERTONE, 0xFFFFFFFF, 1, 1}), false, false},
        {"huge attack count", image({0, HAS_ENVELOPE, 100, 0x7FFFFFFF, 0, 1, 0, 0}), false, false},
        {"bad magic", Bytes{'D', 'V', 'N', 'O', 'I', 'S', 'E', '-', 0x9D, 0xF4, 0x31, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}, false, false},
        {"2 G voices in a small file", Image({0x4500, 0, 0, 0x7FFFFFFF, 0, 0, 0, 0, 0, 0}), false, false},
        {"negative voice count", Image({0x4500, 0, 0, 0xFFFFFFFF}), false, false},
    };
    for (const auto& c : cases) {
        VoiceMaterial m;
        // Starting from the opposite of the expected answer catches a read that leaves the flag
        // unset.
        bool newer = !c.newer;
        EXPECT_EQ(Read(c.bytes, &m, &newer), c.ok) << c.what;
        EXPECT_EQ(newer, c.newer) << c.what;
    }

    // Flags of zero mean that neither a wave nor an envelope follows, and the voice keeps no
    // points.
    VoiceMaterial silent;
    ASSERT_TRUE(Read(image({0, 0}), &silent, nullptr));
    EXPECT_EQ(silent.voices[0].content_flags, 0);
    EXPECT_EQ(silent.voices[0].wave_point_count, 0);
    EXPECT_EQ(silent.voices[0].tuning, 1.0f);
}

TEST(VoiceMaterial, EveryTruncationFails)
{
    const Bytes bytes = Write(TwoVoices());
    // Tries each length from empty to one byte short, so a cut in the header, between fields or
    // inside a number must be noticed. The full length is left out because it reads correctly.
    for (size_t n = 0; n < bytes.size(); n++) {
        VoiceMaterial m;
        EXPECT_FALSE(Read(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)), &m, nullptr)) << n;
    }
}

TEST(VoiceMaterial, WritesPcmAndNoiseVoicesThatThisReaderRefuses)
{
    VoiceMaterial m;
    ASSERT_TRUE(VoiceMaterial_SetVoiceCount(&m, 1));
    Voice_InitPcm(&m.voices[0]);
    ASSERT_TRUE(Pcm_Create(&m.voices[0].pcm, 1, 11025, 8, 3));
    Bytes bytes = Write(m);
    // ... flags 02 01, type 03, channels 1, bits 8, rate 11025, 0, 3, 0, three samples.
    const Bytes tail = {3, 1, 8, 0x91, 0x56, 0, 3, 0, 128, 128, 128};
    // Without this check the subtraction below could step before the start of a short result.
    ASSERT_GE(bytes.size(), tail.size());
    // Only the end is compared. The rate 11025 is 0x2B11, which gives 91 56 in 7-bit groups, and
    // the three 128s are the silence from Pcm_Create.
    EXPECT_EQ(Bytes(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);
    VoiceMaterial back;
    EXPECT_FALSE(Read(bytes, &back, nullptr));

    // Counts without points behind them are refused rather than read out of bounds.
    m.voices[0].content_flags = HAS_WAVE | HAS_ENVELOPE;
    // The counts now promise four envelope pairs, but this voice never received any.
    m.voices[0].env_attack_count = 3;
    m.voices[0].env_release_count = 1;
    // Starts as true so that the false below has to come from the failed write.
    bool ok = true;
    WrittenBytes([&](FILE* f) { return VoiceMaterial_Write(f, &m, nullptr); }, &ok);
    EXPECT_FALSE(ok);
}

TEST(Voice, DefaultsCopyAndRelease)
{
    Voice v;
    // Points and an envelope are set first to show what Voice_InitNoise clears: the envelope goes,
    // the wave points stay.
    v.wave_point_count = 2;
    v.wave_points = TestVoice_Points({{1, 2}, {3, 4}});
    TestVoice_SetEnvelope(&v, 100, {{0, 128}, {10, 0}});
    Voice_InitNoise(&v);
    EXPECT_EQ(v.basic_key, 0x4500);
    EXPECT_EQ(v.volume, 128);
    EXPECT_EQ(v.pan, 64);
    EXPECT_EQ(v.tuning, 1.0f);
    EXPECT_EQ(v.play_flags, PLAY_SMOOTH);
    EXPECT_EQ(v.content_flags, HAS_WAVE);
    EXPECT_EQ(v.wave_type, WAVE_NOISE);
    EXPECT_EQ(v.env_attack_count + v.env_release_count, 0);
    EXPECT_EQ(v.env_points, nullptr);
    EXPECT_EQ(v.wave_point_count, 2) << "wave points are left alone";

    // Each kind of owned storage is filled, down to the points inside a noise unit, so that a copy
    // which missed one would be noticed.
    v.noise.length_44k = 100;
    v.noise.unit_count = 1;
    v.noise.units = OwnedArray_New<NoiseUnit>(1);
    v.noise.units[0].env_count = 1;
    v.noise.units[0].env_points = TestVoice_Points({{5, 6}});
    ASSERT_TRUE(Pcm_Create(&v.pcm, 2, 8000, 16, 4));
    // The envelope is set again here because Voice_InitNoise removed the earlier one.
    TestVoice_SetEnvelope(&v, 50, {{7, 8}});

    Voice copy;
    ASSERT_TRUE(Voice_Copy(&copy, &v));
    ExpectSameVoice(copy, v);
    // Equal contents at different addresses show that the copy has its own storage.
    EXPECT_NE(copy.wave_points.get(), v.wave_points.get());
    EXPECT_NE(copy.pcm.data.get(), v.pcm.data.get());
    EXPECT_EQ(copy.pcm.body_samples, 4);
    EXPECT_EQ(copy.noise.units[0].env_points[0].y, 6);

    // Takes an array and its length, so a single voice is passed as an array of one. Counts go to
    // zero along with the storage, which keeps later loops away from released points.
    Voices_Release(&copy, 1);
    EXPECT_EQ(copy.wave_point_count, 0);
    EXPECT_EQ(copy.env_attack_count + copy.env_release_count, 0);
    EXPECT_EQ(copy.pcm.body_samples, 0);
    EXPECT_EQ(copy.pcm.data, nullptr);
    EXPECT_EQ(copy.noise.unit_count, 0);
    EXPECT_EQ(copy.basic_key, 0x4500) << "scalars stay";
}

// An editor keeps 31 wave pairs and 9 envelope pairs per voice whatever the counts say; a copy
// from a file's voice or between its two voices must leave that storage as large as it was.
TEST(Voice, CopyKeepsAnEditorsFixedStorage)
{
    // Capacity is the number of pairs allocated and count the number in use; only the count may
    // shrink when a smaller voice is copied in.
    constexpr int32_t WAVE_PAIRS = 31, ENV_PAIRS = 9;
    Voice editor;
    ASSERT_TRUE(Voice_AllocatePoints(&editor, WAVE_PAIRS, ENV_PAIRS));
    editor.wave_point_count = WAVE_PAIRS;
    for (int32_t i = 0; i < WAVE_PAIRS; i++) editor.wave_points[i] = {i + 1, 5};
    // The addresses are remembered because equal capacities alone would not rule out a new
    // allocation.
    const Point32* wave_storage = editor.wave_points.get();
    const Point32* env_storage = editor.env_points.get();

    Voice file;  // three coordinate points and a two-point envelope, stored as counted
    file.wave_type = WAVE_COORD;
    file.wave_point_count = 3;
    file.wave_points = TestVoice_Points({{0, 0}, {50, 64}, {150, -64}});
    TestVoice_SetEnvelope(&file, 100, {{0, 128}, {1, 0}});

    ASSERT_TRUE(Voice_Copy(&editor, &file));
    EXPECT_EQ(editor.wave_points.get(), wave_storage) << "no reallocation to the source's count";
    EXPECT_EQ(editor.env_points.get(), env_storage);
    EXPECT_EQ(editor.wave_capacity, WAVE_PAIRS);
    EXPECT_EQ(editor.env_capacity, ENV_PAIRS);
    EXPECT_EQ(editor.wave_point_count, 3);
    EXPECT_EQ(editor.wave_points[2].y, -64);
    // This pair held {4, 5} before the copy, so zero shows it was cleared.
    EXPECT_EQ(editor.wave_points[3].x, 0) << "pairs past the source's are zeroed";
    EXPECT_EQ(editor.env_points[1].x, 1);

    // Voice B of a fresh editor, and a unit duplicated for saving: all the stored pairs travel.
    Voice b, duplicate;
    // One target already has storage of the right size and the other has none. Both must end with
    // 31 and 9 pairs, although the source uses only 3 and 2 of them.
    ASSERT_TRUE(Voice_AllocatePoints(&b, WAVE_PAIRS, ENV_PAIRS));
    ASSERT_TRUE(Voice_Copy(&b, &editor));
    ASSERT_TRUE(Voice_Copy(&duplicate, &editor));
    EXPECT_EQ(duplicate.wave_capacity, WAVE_PAIRS);
    EXPECT_EQ(duplicate.env_capacity, ENV_PAIRS);
    for (Voice* v : {&editor, &b, &duplicate}) {
        // Switching to an overtone wave writes all 31 harmonics in place (ASan guards the bounds).
        v->wave_type = WAVE_OVERTONE;
        v->wave_point_count = WAVE_PAIRS;
        for (int32_t i = 0; i < WAVE_PAIRS; i++) v->wave_points[i] = {i + 1, 0};
        v->env_points[ENV_PAIRS - 1] = {1, 0};
    }

    // A source larger than the kept storage still gets storage of its own size.
    Voice small;
    ASSERT_TRUE(Voice_AllocatePoints(&small, 2, 1));
    ASSERT_TRUE(Voice_Copy(&small, &editor));
    EXPECT_EQ(small.wave_capacity, WAVE_PAIRS);
    // The loop above stored 31 in the editor's last pair, so this shows that the grown storage was
    // filled to its end.
    EXPECT_EQ(small.wave_points[WAVE_PAIRS - 1].x, WAVE_PAIRS);

    Voices_Release(&small, 1);
    EXPECT_EQ(small.wave_capacity + small.env_capacity, 0);
}
