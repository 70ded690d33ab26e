/*
 * Renders small songs of constant or sine sound and compares single samples and the tone, unit and
 * player state with values worked out by hand. Tests add units and events to the one global song,
 * prepare the tones, then the tune, and render by single steps, by frames or by blocks. Tones and
 * tune have to be prepared at the same format. Most numbers rest on the new song's timing: a beat
 * of 480 clocks is 22050 samples at 44100 Hz, so a clock is 45.9375 samples and a measure of four
 * beats is 88200.
 */
#include "engine/sampler/play_tune.h"
#include "engine/sampler/sample_tune.h"
#include "engine/sampler/tone_build.h"

#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "tests/engine/test_voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class SamplerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Song_Create());
        PlayTune_Init();
    }
    void TearDown() override
    {
        SampleTune_Release();
        Song_Release();
    }

    // A PCM unit whose every 16-bit mono sample at 44100 Hz is `value`.
    UnitRecord* AddConstantPcm(int16_t value, int32_t frames, int32_t flags)
    {
        // These helpers return a value, and gtest's ASSERT macros need a void function, so
        // failures are recorded with EXPECT.
        EXPECT_TRUE(Unit_AddEmpty(MATERIAL_PCM, 0));
        UnitRecord* unit = Unit_Get(Units_Count() - 1);
        unit->correct = 1.0f;
        unit->material.basic_key = 0x4500;
        EXPECT_TRUE(Unit_SetVoiceCount(unit, 1));
        Voice* v = &unit->material.voices[0];
        Voice_InitPcm(v);
        v->play_flags = flags;
        EXPECT_TRUE(Pcm_Create(&v->pcm, 1, 44100, 16, frames));
        // The sound is stored as bytes, so each 16-bit sample is copied to byte offset 2 * i.
        for (int32_t i = 0; i < frames; i++) std::memcpy(&v->pcm.data[2 * i], &value, 2);
        return unit;
    }

    bool Prepare(int32_t channels, int32_t bits, int32_t end_meas = 2)
    {
        // Tones and delays are made first, at the format the request below also names; the first
        // failure ends the preparation with false.
        for (int32_t i = 0; i < Units_Count(); i++) {
            if (!Unit_PrepareTones(i, channels, 44100, bits)) return false;
        }
        if (!Delays_PrepareAll(channels, 44100, bits)) return false;
        SampleRequest r = SampleRequest_ForSong(channels, 44100, bits);
        r.end_meas = end_meas;
        return SampleTune_Prepare(&r, true, true);
    }

    // Renders `frames` frames; each frame's samples widened to int.
    std::vector<std::vector<int>> Render(int32_t frames)
    {
        std::vector<std::vector<int>> out;
        int32_t channels = 2;
        uint8_t frame[4];
        // The order of the four steps decides timing: events are dispatched before the mix, so a
        // note starting at sample n is heard in frame n, and the position moves on only after the
        // frame is written.
        for (int32_t i = 0; i < frames; i++) {
            SampleTune_StepEnvelopes();
            SampleTune_DispatchEvents();
            SampleTune_MixFrame(frame);
            SampleTune_Advance();
            // The samples are stored low byte first. Joined they are 0 to 65535, and the cast on
            // the next line brings back the sign: bytes 00 80 give 32768, then -32768.
            out.push_back({frame[0] | frame[1] << 8, frame[2] | frame[3] << 8});
            for (int& s : out.back()) s = static_cast<int16_t>(s);
            (void)channels;
        }
        return out;
    }
};

TEST_F(SamplerTest, PreparationChecksTheRangeAndPlacesPositions)
{
    // A range that starts where it ends is refused, and so is a repeat measure equal to the end
    // measure.
    SampleRequest r = SampleRequest_ForSong(2, 44100, 16);
    r.start_meas = 4;
    r.end_meas = 4;
    EXPECT_FALSE(SampleTune_Prepare(&r, true, true));
    r.start_meas = 0;
    r.repeat_meas = 4;
    EXPECT_FALSE(SampleTune_Prepare(&r, true, true));

    r.end_meas = 8;
    r.repeat_meas = 2;
    r.start_sample = 1000;
    ASSERT_TRUE(SampleTune_Prepare(&r, true, true));
    EXPECT_EQ(SampleTune_GetEndSample(), 8 * 88200);
    EXPECT_EQ(SampleTune_GetSample(), 1000);
    // The clock is rounded down: 1000 samples are 21.77 clocks. The jump below goes to the start
    // of measure 2 and does not add start_sample.
    EXPECT_EQ(SampleTune_GetClock(), 21);  // 1000 / 45.9375
    SampleTune_JumpToRepeat();
    EXPECT_EQ(SampleTune_GetSample(), 2 * 88200);
}

TEST_F(SamplerTest, WaveTonesEnvelopesAndSteps)
{
    UnitRecord* unit = TestVoice_AddUnit(1, 0);
    ASSERT_TRUE(unit);
    Voice& v = unit->material.voices[0];
    TestVoice_Init(&v, 0x4500, 128, 96, 0);
    TestVoice_SetOvertone(&v, {{1, 128}});
    TestVoice_SetEnvelope(&v, 44100, {{0, 0}, {441, 128}, {0, 0}, {4410, 0}});

    // At 22050 Hz the cycle is 200 frames long, half of the 400 at 44100 Hz.
    ASSERT_TRUE(Unit_PrepareTones(0, 2, 22050, 16));
    const Tone& t = unit->material.tones[0];
    EXPECT_EQ(t.smp_body, 200);
    // Pan 96 halves channel 0 against channel 1; at a quarter cycle the sine peaks.
    int16_t left, right;
    // Frame 50 of 200 is the quarter cycle. A stereo frame takes 4 bytes, so its left sample is at
    // byte 200 and its right one at 202. Half of 32767 is cut to 16383.
    std::memcpy(&left, &t.data[(50 * 2) * 2], 2);
    std::memcpy(&right, &t.data[(50 * 2 + 1) * 2], 2);
    EXPECT_EQ(right, 32767);
    EXPECT_EQ(left, 16383);

    // The reference t is read again after this call, so the test relies on the tones being rebuilt
    // in the same array.
    ASSERT_TRUE(Unit_PrepareTones(0, 1, 44100, 16));
    EXPECT_EQ(t.smp_body, 400);
    // Four points went in and three come out: the second {0, 0}, which takes no time, is gone from
    // the attack, while the first keeps index 0. That leaves 441 at index 1 and the release at
    // index 2.
    EXPECT_EQ(t.env_head, 2);
    EXPECT_EQ(t.env_tail, 1);
    EXPECT_EQ(t.env_points[1].x, 441);
    EXPECT_EQ(t.env_points[2].x, 4410);
    EXPECT_FLOAT_EQ(t.step, 1.0f);

    EXPECT_FALSE(Unit_PrepareTones(0, 1, 32000, 16));  // wave tables exist for three rates only
}

TEST_F(SamplerTest, BeatFitStepFollowsTheTempo)
{
    UnitRecord* unit = AddConstantPcm(1000, 88200, PLAY_BEAT_FIT);
    ASSERT_TRUE(Unit_PrepareTones(0, 2, 44100, 16));
    // The 88200 frames have to pass within one beat of 22050 samples, and 88200 / 22050 = 4 frames
    // per output sample.
    EXPECT_FLOAT_EQ(unit->material.tones[0].step, 4.0f);
}

TEST_F(SamplerTest, DamagedPitchFactorsHoldTheToneStill)
{
    UnitRecord* unit = AddConstantPcm(500, 100, PLAY_LOOP);
    // Preparation still succeeds with these factors but yields a step of 0. A NaN step would fail
    // the comparison, as NaN equals nothing.
    for (float correct : {-1.0f, std::nanf(""), 0.0f}) {
        unit->correct = correct;
        ASSERT_TRUE(Unit_PrepareTones(0, 2, 44100, 16));
        EXPECT_EQ(unit->material.tones[0].step, 0.0f) << correct;
    }
    unit->material.voices[0].play_flags |= PLAY_BEAT_FIT;  // divides by `correct`, here 0
    ASSERT_TRUE(Unit_PrepareTones(0, 2, 44100, 16));
    Unit_AddEvent(unit, EVENTKIND_ON, 0, 480);
    ASSERT_TRUE(Prepare(2, 16));
    std::vector<uint8_t> out(400 * 4);
    SampleTune_RenderFrames(out.data(), 400);
    // Both comparisons are false for NaN, so this also catches a position that stopped being a
    // number. The upper limit is the sound's 100 frames.
    EXPECT_TRUE(unit->material.tones[0].pos >= 0.0 && unit->material.tones[0].pos < 100.0);
}

TEST_F(SamplerTest, SoundConvertedToNothingNeverPlays)
{
    // 16 samples at an absurd rate become no sample at all at 11025 Hz.
    UnitRecord* unit = AddConstantPcm(500, 16, PLAY_LOOP);
    unit->material.voices[0].pcm.sample_rate = 1414090325;
    Unit_AddEvent(unit, EVENTKIND_ON, 0, 480);
    ASSERT_TRUE(Unit_PrepareTones(0, 2, 11025, 16));
    EXPECT_EQ(unit->material.tones[0].smp_body, 0);
    // The request is made by hand because Prepare is fixed to 44100 Hz.
    SampleRequest r = SampleRequest_ForSong(2, 11025, 16);
    ASSERT_TRUE(SampleTune_Prepare(&r, true, true));
    // The buffer starts as 0xAA, so the zero read at the end shows that silence was written, not
    // that nothing was.
    std::vector<uint8_t> out(100 * 4, 0xAA);
    SampleTune_RenderFrames(out.data(), 100);
    EXPECT_FALSE(unit->material.tones[0].playing);
    EXPECT_EQ(out[0], 0);
}

TEST_F(SamplerTest, VelocityVolumeAndPanScaleEachSampleWithTruncation)
{
    UnitRecord* unit = AddConstantPcm(32767, 100, PLAY_LOOP);
    Unit_AddEvent(unit, EVENTKIND_ON, 0, 480);
    Unit_AddEvent(unit, EVENTKIND_PAN, 10, 0);
    Unit_AddEvent(unit, EVENTKIND_PAN, 20, 128);
    Unit_AddEvent(unit, EVENTKIND_PAN, 30, 64);
    Unit_AddEvent(unit, EVENTKIND_VELOCITY, 30, 128);
    Unit_AddEvent(unit, EVENTKIND_VOLUME, 30, 128);
    ASSERT_TRUE(Prepare(2, 16));
    // 46 is a clock's 45.9375 samples rounded up, so frame 10 * 46 = 460 lies just behind clock 10
    // at 459.375. The events of a clock have taken effect by the frame checked for it.
    auto frames = Render(40 * 46);
    // Without events, velocity and volume are both 104. Each factor is cut to a whole number in
    // turn: 32767 becomes 26623, then 21631.
    EXPECT_EQ(frames[0], (std::vector<int>{21631, 21631}));   // 32767 * 104 / 128 * 104 / 128
    EXPECT_EQ(frames[10 * 46][0], 21631);                     // pan 0: left untouched
    EXPECT_EQ(frames[10 * 46][1], 0);                         //        right silent
    EXPECT_EQ(frames[20 * 46], (std::vector<int>{0, 21631})); // pan 128
    EXPECT_EQ(frames[31 * 46], (std::vector<int>{32767, 32767}));
}

// A voice unit of one overtone voice with an attack of 441 samples to full level and a release of
// 4410 samples to silence (44100 points per second).
UnitRecord* AddEnvelopeVoice()
{
    UnitRecord* unit = TestVoice_AddUnit(1, 0);
    EXPECT_TRUE(unit);
    if (!unit) return nullptr;
    Voice* v = &unit->material.voices[0];
    TestVoice_Init(v, 0x4500, 128, 64, PLAY_LOOP);
    TestVoice_SetOvertone(v, {{1, 128}});
    TestVoice_SetEnvelope(v, 44100, {{441, 128}, {4410, 0}});
    return unit;
}

TEST_F(SamplerTest, VoiceNoteAttacksHoldsAndReleases)
{
    UnitRecord* unit = AddEnvelopeVoice();
    Unit_AddEvent(unit, EVENTKIND_ON, 0, 48);  // 2205 samples
    ASSERT_TRUE(Prepare(2, 16));
    const Tone& t = unit->material.tones[0];
    Render(1);
    EXPECT_EQ(t.env_volume, 0);  // the first frame sounds at the start level
    Render(220);
    // Frame 220 is 220 samples into the attack of 441, so the level is 63 after truncation.
    EXPECT_EQ(t.env_volume, 128 * 220 / 441);
    Render(1000);
    EXPECT_EQ(t.env_volume, 128);
    // 1221 frames are done, so 984 more reach the note's end at 2205. The further 2205 stop at
    // frame 4409, which is 2204 samples into the release: 128 - 63 = 65.
    Render(2205 - 1221 + 2205);  // into the release, half way
    EXPECT_EQ(t.env_volume, 128 - 128 * 2204 / 4410);
    EXPECT_TRUE(t.playing);
    // The release ends at 2205 + 4410 = 6615, and this brings the count to 6620 frames. The end of
    // the last voice also makes the unit inactive.
    Render(2210);
    EXPECT_FALSE(t.playing);
    EXPECT_FALSE(unit->active);
}

TEST_F(SamplerTest, PortamentoGlidesBetweenKeysOverItsLength)
{
    UnitRecord* unit = AddEnvelopeVoice();
    Unit_AddEvent(unit, EVENTKIND_PORTAMENTO, 0, 480);
    Unit_AddEvent(unit, EVENTKIND_KEY, 0, 0x5000);  // with the note: no glide
    Unit_AddEvent(unit, EVENTKIND_ON, 0, 1920);
    Unit_AddEvent(unit, EVENTKIND_KEY, 480, 0x5C00);
    ASSERT_TRUE(Prepare(2, 16));
    Render(1);
    EXPECT_EQ(unit->key_now, 0x5000);
    // Together with the first frame this renders samples 0 to 22049, one short of the key event,
    // so the old key still holds.
    Render(22049);  // up to the key event at clock 480 = sample 22050
    EXPECT_EQ(unit->key_now, 0x5000);
    // The event's own frame already counts as a glide step, hence 11026 of 22050 steps. 0xC00 is
    // 3072, and 3072 * 11026 / 22050 is cut to 1536.
    Render(1 + 11025);
    EXPECT_EQ(unit->key_now, 0x5000 + 0xC00 * 11026 / 22050);
    // 11026 + 11024 = 22050 steps complete the glide, which has to land on the target key without
    // a rounding remainder.
    Render(11024);
    EXPECT_EQ(unit->key_now, 0x5C00);
    EXPECT_EQ(unit->key_delta, 0);
}

TEST_F(SamplerTest, PcmNoteStopsOnTimeWithSmoothEnding)
{
    // The sound is much longer than the note, so it is the note's length that stops it and not the
    // end of the data.
    UnitRecord* unit = AddConstantPcm(12800, 44100, PLAY_SMOOTH);
    Unit_AddEvent(unit, EVENTKIND_VELOCITY, 0, 128);
    Unit_AddEvent(unit, EVENTKIND_VOLUME, 0, 128);
    Unit_AddEvent(unit, EVENTKIND_ON, 0, 48);  // 48 clocks = 2205 samples
    ASSERT_TRUE(Prepare(2, 16));
    auto frames = Render(2300);
    EXPECT_EQ(frames[0][0], 12800);
    // The smooth ending scales the last 176 samples by the samples left: 100 before the end gives
    // 7272, and the last one 12800 / 176 = 72.
    EXPECT_EQ(frames[2205 - 177][0], 12800);
    EXPECT_EQ(frames[2205 - 176][0], 12800);          // (176 * 12800) / 176
    EXPECT_EQ(frames[2205 - 100][0], 100 * 12800 / 176);
    EXPECT_EQ(frames[2204][0], 12800 / 176);
    EXPECT_EQ(frames[2205][0], 0);
    EXPECT_FALSE(unit->material.tones[0].playing);
}

TEST_F(SamplerTest, EightBitOutputShiftsAndClips)
{
    UnitRecord* unit = AddConstantPcm(-32768, 100, PLAY_LOOP);
    Unit_AddEvent(unit, EVENTKIND_VELOCITY, 0, 128);
    Unit_AddEvent(unit, EVENTKIND_VOLUME, 0, 128);
    Unit_AddEvent(unit, EVENTKIND_ON, 0, 480);
    ASSERT_TRUE(Prepare(1, 8));
    uint8_t frame[4];
    // The steps are called directly because Render reads each frame as two 16-bit samples, while
    // this format fills one byte.
    SampleTune_StepEnvelopes();
    SampleTune_DispatchEvents();
    SampleTune_MixFrame(frame);
    EXPECT_EQ(frame[0], 1);  // -32768 >> 8 = -128, clipped to -127, stored + 128
}

TEST_F(SamplerTest, DelayEchoesAtHalfAmplitudeEveryBufferLength)
{
    // A sound of one frame without a loop acts as a single impulse, so whatever is heard after
    // frame 0 comes from the delay.
    UnitRecord* unit = AddConstantPcm(20000, 1, 0);
    Unit_AddEvent(unit, EVENTKIND_VELOCITY, 0, 128);
    Unit_AddEvent(unit, EVENTKIND_VOLUME, 0, 128);
    Unit_AddEvent(unit, EVENTKIND_ON, 0, 480);
    Delay_Set(0, DELAYSCALE_BEAT, 1.0f, 50.0f, 0);  // 22050 samples
    ASSERT_TRUE(Prepare(2, 16, 3));
    auto frames = Render(3 * 22050 + 1);
    EXPECT_EQ(frames[0][0], 20000);
    EXPECT_EQ(frames[1][0], 0);
    // Each echo is fed back at 50 percent: 20000, 10000, 5000, 2500, one beat apart. The zero at
    // 66149 shows that an echo stays one frame wide.
    EXPECT_EQ(frames[22050][0], 10000);
    EXPECT_EQ(frames[44100][1], 5000);
    EXPECT_EQ(frames[66150][0], 2500);
    EXPECT_EQ(frames[66149][0], 0);
}

TEST_F(SamplerTest, LoopJumpsBackToTheRepeatMeasure)
{
    UnitRecord* unit = AddConstantPcm(1000, 10, PLAY_LOOP);
    Unit_AddEvent(unit, EVENTKIND_ON, 1920, 480);  // measure 1
    Master_SetMeasNum(2);
    Master_SetRepeatMeas(1);
    ASSERT_TRUE(Prepare(2, 16, 2));
    std::vector<uint8_t> block(2 * 88200 * 4 + 400);
    // The output is split in two pieces: one measure in the first, and one measure plus 100 frames
    // (400 bytes) in the second, so the jump falls inside the second piece.
    SampleTune_RenderBlock(block.data(), 88200 * 4, block.data() + 88200 * 4, 88200 * 4 + 400);
    // Measures 0 and 1, then back to measure 1 for 100 more frames.
    EXPECT_EQ(SampleTune_GetSample(), 88200 + 100);
    // The note lasts 22050 samples and had ended before the jump, so it sounds here only because
    // its event was dispatched again.
    EXPECT_TRUE(unit->material.tones[0].playing);
}

TEST_F(SamplerTest, PlaybackStateAndSettings)
{
    AddConstantPcm(1000, 10, 0);
    ASSERT_TRUE(Unit_PrepareTones(0, 2, 44100, 16));
    SampleRequest r = SampleRequest_ForSong(2, 44100, 16);
    EXPECT_EQ(PlayTune_Stop(), SampleTune_GetSample());  // stopped: only reports
    ASSERT_TRUE(PlayTune_Start(&r));
    // A second start is refused while the first playback runs.
    EXPECT_FALSE(PlayTune_Start(&r));
    EXPECT_TRUE(PlayTune_IsPlaying());
    uint8_t buffer[400];
    // 400 bytes are 100 frames of 4 bytes, the position Stop reports below. The second piece may
    // be null when its size is 0.
    SampleTune_RenderBlock(buffer, sizeof buffer, nullptr, 0);
    EXPECT_EQ(PlayTune_Stop(), 100);
    EXPECT_FALSE(PlayTune_IsPlaying());
    EXPECT_FALSE(SampleTune_IsPrepared());

    // Volumes are clamped to 0 to 1. The last call leaves the shared volume at 1.
    PlayTune_SetVolume(-0.5);
    EXPECT_EQ(SampleTune_GetMasterVolume(), 0.0);
    PlayTune_SetVolume(1.5);
    EXPECT_EQ(SampleTune_GetMasterVolume(), 1.0);
}

TEST_F(SamplerTest, ShortFadesNeverDivideByZero)
{
    AddConstantPcm(1000, 10, PLAY_LOOP);
    ASSERT_TRUE(Prepare(2, 16));
    // The time is in milliseconds: 44100 * 2 / 1000 is cut to 88 samples. A fade this short leaves
    // the tune running when it fades in (1) but ends it at once when it fades out (-1).
    SampleTune_SetFade(1, 2);  // 88 samples: no steps
    EXPECT_FALSE(SampleTune_IsEnd());
    SampleTune_SetFade(-1, 2);
    EXPECT_TRUE(SampleTune_IsEnd());
    auto frames = Render(1);
    EXPECT_EQ(frames[0], (std::vector<int>{0, 0}));
}

TEST_F(SamplerTest, BuildWritesTheWholeSongOrNothing)
{
    UnitRecord* unit = AddConstantPcm(3000, 500, PLAY_LOOP);
    Unit_AddEvent(unit, EVENTKIND_ON, 0, 1920);
    Master_SetMeasNum(1);
    std::string path = ::testing::TempDir() + "/dorvak-build.wav";
    SampleRequest r = SampleRequest_ForSong(2, 44100, 16);
    r.output_path = path;
    EXPECT_EQ(Build_Run(&r, nullptr), 0);
    EXPECT_EQ(Build_FrameCount(&r), 88200);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // The header takes 84 bytes. The RIFF size at byte 4 leaves out the first 8 bytes of the file,
    // hence the data plus 76, and the data size stands right before the data, at byte 80.
    ASSERT_EQ(bytes.size(), 84u + 88200 * 4);
    auto u32 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
    EXPECT_EQ(u32(4), 88200 * 4 + 76);
    EXPECT_EQ(std::string(bytes.begin() + 46, bytes.begin() + 64), "dorvakArrange_0300");
    EXPECT_EQ(u32(80), 88200 * 4);
    EXPECT_EQ(u32(72), 88200);  // fact: frames

    // A cancelled build leaves the earlier file as it was.
    auto cancel = [](void*) { return true; };
    // The file is cut to 10 bytes first, so that a build which touched it would show in the size.
    std::filesystem::resize_file(path, 10);
    EXPECT_EQ(Build_Run(&r, cancel), 2);
    EXPECT_EQ(std::filesystem::file_size(path), 10u);

    // Building twice gives the same bytes, on the build thread too.
    std::string again = ::testing::TempDir() + "/dorvak-build-again.wav";
    r.output_path = again;
    ASSERT_TRUE(Build_Start(&r));
    // The wait comes before r is changed and the next build begins, so the two builds do not
    // overlap.
    Build_Wait();
    r.output_path = path;
    EXPECT_EQ(Build_Run(&r, nullptr), 0);
    std::ifstream a(path, std::ios::binary), b(again, std::ios::binary);
    // With both ends given, std::equal also fails when one file is longer than the other.
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b)));
}

}  // namespace

namespace {
// Carries the edit's arguments through the void pointer that PlayTune_EditEvents hands to its
// callback.
struct LiveEdit {
    UnitRecord* unit;
    int32_t clock;
};
// Takes away the next note (the one the unit's cursor waits for) and writes one before it and one
// already passed.
int32_t EditAhead(void* context)
{
    auto* edit = static_cast<LiveEdit*>(context);
    // The range takes in the note at clock 240. One deletion and two additions make the 3 changes
    // the test expects.
    int32_t changed = Unit_DeleteEvents(edit->unit, EVENTKIND_ON, 200, 300);
    changed += Unit_AddEvent(edit->unit, EVENTKIND_ON, edit->clock + 50, 24);
    changed += Unit_AddEvent(edit->unit, EVENTKIND_ON, edit->clock - 50, 24);
    return changed;
}
}  // namespace

TEST_F(SamplerTest, EventsEditedWhilePlayingSoundFromTheNextClockOn)
{
    UnitRecord* unit = AddConstantPcm(1000, 10, PLAY_LOOP);
    Unit_AddEvent(unit, EVENTKIND_VELOCITY, 0, 128);
    Unit_AddEvent(unit, EVENTKIND_VOLUME, 0, 128);
    Unit_AddEvent(unit, EVENTKIND_ON, 0, 24);
    Unit_AddEvent(unit, EVENTKIND_ON, 240, 24);
    ASSERT_TRUE(Unit_PrepareTones(0, 2, 44100, 16));
    SampleRequest r = SampleRequest_ForSong(2, 44100, 16);
    ASSERT_TRUE(PlayTune_Start(&r));
    const double per_clock = 44100 * 60.0 / (Master_GetBeatTempo() * Master_GetBeatClock());
    auto before = Render(static_cast<int32_t>(100 * per_clock));
    ASSERT_EQ(before.back()[0], 0);
    const int32_t now = SampleTune_GetClock();
    // The cursor has to wait on the very note the edit deletes; otherwise the test would not show
    // that it is moved to a note that exists.
    ASSERT_EQ(unit->cursor[EVENTKIND_ON]->clock, 240);

    LiveEdit edit{unit, now};
    EXPECT_EQ(PlayTune_EditEvents(EditAhead, &edit), 3);
    ASSERT_NE(unit->cursor[EVENTKIND_ON], nullptr);
    EXPECT_EQ(unit->cursor[EVENTKIND_ON]->clock, now + 50);
    // With 45.9375 samples per clock, 4593 frames are done and the clock is 99. The new note at
    // clock 149 starts at sample 6845, which is index 2252 of the frames rendered next.
    const int32_t from = SampleTune_GetSample();
    auto frames = Render(static_cast<int32_t>(100 * per_clock));
    // Silence until the new note, which sounds; the note written behind the position does not.
    const size_t note = static_cast<size_t>(static_cast<int32_t>(std::ceil((now + 50) * per_clock)) - from);
    EXPECT_EQ(frames[note - 10][0], 0);
    EXPECT_EQ(frames[note + 10][0], 1000);
    EXPECT_EQ(unit->cursor[EVENTKIND_ON], nullptr);
    // TearDown releases the tune but does not stop the player, so the test stops it itself.
    PlayTune_Stop();
}
