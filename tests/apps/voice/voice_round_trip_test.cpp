// A voice shaped with the mouse, saved, and used by a song: the song that loads the file through
// the engine's material loader sounds exactly like one built from the editor's voices directly.
#include "apps/voice/wave_presets.h"
#include "engine/sampler/play_tune.h"
#include "engine/sampler/sample_tune.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/delay.h"
#include "engine/song/song.h"
#include "tests/apps/voice/voice_fixture.h"

namespace {

constexpr int32_t FRAMES = 44100;

// One note of two beats on unit 0 of a fresh song, rendered at 44100 Hz, 16 bits, stereo.
template <typename MakeUnit>
std::vector<uint8_t> RenderNote(MakeUnit make_unit)
{
    Song_Reset();
    if (!Unit_AddEmpty(MATERIAL_VOICE, 0)) return {};
    UnitRecord* unit = Unit_Get(0);
    if (!make_unit(unit)) return {};
    unit->correct = 1.0f;
    Unit_AddEvent(unit, EVENTKIND_ON, 0, 960);
    if (!Unit_PrepareTones(0, 2, 44100, 16) || !Delays_PrepareAll(2, 44100, 16)) return {};
    SampleRequest r = SampleRequest_ForSong(2, 44100, 16);
    r.end_meas = 2;
    if (!SampleTune_Prepare(&r, true, true)) return {};
    std::vector<uint8_t> out(static_cast<size_t>(FRAMES) * 4);
    SampleTune_RenderFrames(out.data(), FRAMES);
    SampleTune_Release();
    return out;
}

}  // namespace

TEST_F(VoiceTest, ASavedVoiceSoundsInASongAsTheEditorsVoicesDo)
{
    Start();
    auto click = [&](unsigned down, unsigned up, int x, int y, int to_x, int to_y) {
        Mouse(down, x, y);
        Mouse(MSG_MOUSEMOVE, to_x, to_y);
        Mouse(up, to_x, to_y);
    };
    // Voice A: a point added and dragged, an envelope point, release, pan, tuning, volume.
    click(MSG_LBUTTONDOWN, MSG_LBUTTONUP, 16 + 100, 88 - 20, 16 + 110, 88 - 30);
    click(MSG_LBUTTONDOWN, MSG_LBUTTONUP, 280 + 30, 152 - 80, 280 + 30, 152 - 80);
    click(MSG_LBUTTONDOWN, MSG_LBUTTONUP, 380, 180, 400, 180);
    click(MSG_LBUTTONDOWN, MSG_LBUTTONUP, 410, 210, 380, 210);
    click(MSG_LBUTTONDOWN, MSG_LBUTTONUP, 410, 240, 430, 240);
    click(MSG_LBUTTONDOWN, MSG_LBUTTONUP, 245, 60, 245, 70);
    const Voice* a = VoiceEdit_GetVoice(0);
    ASSERT_EQ(a->wave_point_count, 4);
    ASSERT_EQ((std::vector<int>{a->volume, a->pan, a->env_points[1].x, a->env_points[VOICE_RELEASE_SLOT].x}),
              (std::vector<int>{54, 34, 30, 200}));
    // Voice B: audible, an overtone square with one harmonic dragged.
    click(MSG_LBUTTONDOWN, MSG_LBUTTONUP, 248, 16, 248, 16);
    ASSERT_EQ(VoiceEdit_GetCurrent(), 1);
    click(MSG_LBUTTONDOWN, MSG_LBUTTONUP, 100, 10, 100, 10);
    click(MSG_LBUTTONDOWN, MSG_LBUTTONUP, 248, 172 + 16 * PRESET_SQUARE, 248, 172 + 16 * PRESET_SQUARE);
    click(MSG_LBUTTONDOWN, MSG_LBUTTONUP, 110, 200, 140, 200);  // harmonic 2: 0 → 60
    const Voice* b = VoiceEdit_GetVoice(1);
    ASSERT_EQ((std::vector<int>{b->wave_type, b->volume, b->wave_points[1].y}),
              (std::vector<int>{WAVE_OVERTONE, 24, 60}));

    const std::string path = files.File("shaped.dvvoice");
    ASSERT_TRUE(VoiceFile_Write(path.c_str()));
    Voice voices[2];
    for (int v = 0; v < 2; v++) ASSERT_TRUE(Voice_Copy(&voices[v], VoiceEdit_GetVoice(v)));
    const int32_t key = VoiceEdit_GetUnit()->material.basic_key;
    Voice_Shutdown();

    ASSERT_TRUE(Song_Create());
    PlayTune_Init();
    const std::vector<uint8_t> loaded = RenderNote([&](UnitRecord* unit) {
        bool newer = false;
        return Unit_LoadMaterial(unit, path.c_str(), &newer);
    });
    const std::vector<uint8_t> direct = RenderNote([&](UnitRecord* unit) {
        if (!Unit_SetVoiceCount(unit, 2)) return false;
        unit->material.basic_key = key;
        return Voice_Copy(&unit->material.voices[0], &voices[0]) && Voice_Copy(&unit->material.voices[1], &voices[1]);
    });
    Song_Release();
    Voices_Release(voices, 2);
    ASSERT_EQ(loaded.size(), static_cast<size_t>(FRAMES) * 4);
    ASSERT_EQ(direct.size(), loaded.size());
    int loud = 0;
    for (size_t i = 0; i + 1 < direct.size(); i += 2) loud += std::abs(int16_t(direct[i] | direct[i + 1] << 8)) > 1000;
    EXPECT_GT(loud, FRAMES / 2);
    EXPECT_TRUE(direct == loaded);
}
