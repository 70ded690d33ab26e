/*
 * Exercises the table of units, their events and the loading of their materials. The table and its
 * event pool are shared state behind free functions, so each fixture test starts from Song_Create
 * and ends with Song_Release. Tests address units by slot with Unit_Get, while a unit's id stays
 * with it as slots shift. Material tests write small files into the temporary folder, load them
 * through the unit functions and then look at the unit's fields, also after loads that must fail.
 */
#include "engine/song/unit.h"

#include "engine/materials/noise.h"
#include "engine/materials/pcm.h"
#include "engine/materials/wav.h"
#include "engine/song/song.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class UnitTest : public ::testing::Test {
protected:
    // The units live in the song, so no unit call below makes sense before this succeeds.
    void SetUp() override { ASSERT_TRUE(Song_Create()); }
    void TearDown() override
    {
        Song_Release();
        if (!wav_path.empty()) fs::remove(wav_path);
    }

    // A WAV file of `samples` silent 16-bit mono frames at 44100 Hz.
    const char* Wav(int32_t samples)
    {
        // The returned pointer belongs to wav_path, so the next call to Wav replaces it. Use the
        // path before asking for another file.
        wav_path = (fs::temp_directory_path() / ("dorvak-unit-test-" + std::to_string(samples) + ".wav")).string();
        PcmData pcm;
        EXPECT_TRUE(Pcm_Create(&pcm, 1, 44100, 16, samples));
        EXPECT_TRUE(Pcm_WriteWav(wav_path.c_str(), &pcm, nullptr));
        return wav_path.c_str();
    }

    // Stays empty in tests that write no WAV file, and TearDown then has nothing to remove.
    std::string wav_path;
};

TEST_F(UnitTest, NewUnitsTakeTheSmallestFreeIdentity)
{
    for (int i = 0; i < 4; i++) ASSERT_TRUE(Unit_AddEmpty(MATERIAL_VOICE, 0));
    // The argument is a slot, not an identity; the two still agree here because nothing has been
    // removed before. Afterwards slot 2 holds identity 3, and the next unit goes into slot 3 with
    // the freed identity 2.
    ASSERT_TRUE(Unit_Remove(2));  // identities 0, 1, 3 remain
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_VOICE, 0));
    EXPECT_EQ(Unit_Get(3)->id, 2);
    EXPECT_EQ(Unit_FindById(3), Unit_Get(2));

    // Clearing frees the identities too, so numbering starts again at 0.
    Units_Clear();
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_PCM, 0));
    EXPECT_EQ(Unit_Get(0)->id, 0);
}

TEST_F(UnitTest, TableHoldsThirtyTwoUnits)
{
    // Fills every slot. After that both ways of adding a unit must fail, and the count must not
    // move.
    for (int i = 0; i < UNIT_MAX; i++) ASSERT_TRUE(Unit_AddEmpty(MATERIAL_NOISE, 1));
    EXPECT_FALSE(Unit_AddEmpty(MATERIAL_NOISE, 1));
    EXPECT_FALSE(Unit_Duplicate(0));
    EXPECT_EQ(Units_Count(), UNIT_MAX);
}

TEST_F(UnitTest, ATableWithoutEventsHoldsUnitsAndRefusesEvents)
{
    // Replaces the table made by SetUp with one of two slots and no event pool. Units still work
    // in full, while adding or deleting events answers 0, meaning that no event was touched.
    ASSERT_TRUE(Units_Create(2, 0));
    EXPECT_EQ(Units_GetMax(), 2);
    EXPECT_EQ(Units_GetEventPoolSize(), 0);
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_VOICE, 0));
    ASSERT_TRUE(Unit_Duplicate(0));
    EXPECT_FALSE(Unit_AddEmpty(MATERIAL_VOICE, 0));
    EXPECT_EQ(Unit_AddEvent(Unit_Get(0), EVENTKIND_ON, 0, 480), 0);
    EXPECT_EQ(Unit_DeleteEvents(Unit_Get(0), EVENTKIND_ON, 0, 480), 0);
    EXPECT_EQ(Units_CountUsedEvents(), 0);
    EXPECT_EQ(Units_GetLastClock(), 0);
    EXPECT_TRUE(Unit_Remove(1));
    Units_Clear();
    EXPECT_EQ(Units_Count(), 0);

    // A negative pool size makes the creation fail, and the earlier table does not survive the
    // attempt: the maximum drops from 2 to 0.
    EXPECT_FALSE(Units_Create(2, -1));
    EXPECT_EQ(Units_GetMax(), 0);
}

TEST_F(UnitTest, RemoveAndMoveKeepTheTablePacked)
{
    for (int i = 0; i < 3; i++) ASSERT_TRUE(Unit_AddEmpty(MATERIAL_VOICE, 0));
    Unit_AddEvent(Unit_Get(0), EVENTKIND_ON, 0, 480);
    Unit_AddEvent(Unit_Get(1), EVENTKIND_ON, 0, 480);
    // Removing slot 0 shifts the later units down by one, so identities 1 and 2 now sit in slots 0
    // and 1. A UnitRecord pointer or slot number taken before a removal may therefore no longer
    // mean the same unit.
    ASSERT_TRUE(Unit_Remove(0));
    EXPECT_EQ(Unit_Get(0)->id, 1);
    EXPECT_EQ(Unit_Get(1)->id, 2);
    EXPECT_EQ(Unit_Get(2), nullptr);
    EXPECT_EQ(Units_CountUsedEvents(), 1);  // the removed unit's events are gone, the others stay
    EXPECT_FALSE(Unit_Remove(2));

    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_VOICE, 0));  // ids in slots: 1, 2, 0
    // A target past the end is limited to the last slot. The order 1, 2, 0 becomes 2, 0, 1,
    // because the units between the two places close up by one.
    Unit_Move(0, 10);
    EXPECT_EQ(Unit_Get(0)->id, 2);
    EXPECT_EQ(Unit_Get(1)->id, 0);
    EXPECT_EQ(Unit_Get(2)->id, 1);
    // Moving towards the front shifts the others back: 2, 0, 1 becomes 1, 2, 0 again.
    Unit_Move(2, 0);
    EXPECT_EQ(Unit_Get(0)->id, 1);
    EXPECT_EQ(Unit_Get(1)->id, 2);
}

TEST_F(UnitTest, AddEmptyLimitsTheGroup)
{
    // Group 7 is above the highest group, so the unit is still added but lands in group 3.
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_PCM, 7));
    EXPECT_EQ(Unit_Get(0)->group, 3);
    EXPECT_EQ(Unit_Get(0)->played, 1);
}

TEST_F(UnitTest, ShortPcmLoopsLongerDoesNot)
{
    // The limit is 5 ms: 220 samples at 44100 Hz last 4.99 ms and loop, 221 last 5.01 ms and do
    // not. Both keep the smooth flag.
    ASSERT_TRUE(Unit_AddPcm(Wav(220)));
    ASSERT_TRUE(Unit_AddPcm(Wav(221)));
    const UnitRecord* looped = Unit_Get(0);
    EXPECT_EQ(looped->material_kind, MATERIAL_PCM);
    EXPECT_EQ(looped->material.basic_key, 0x4500);
    EXPECT_EQ(looped->correct, 1.0f);
    EXPECT_EQ(looped->material.voices[0].play_flags, PLAY_LOOP | PLAY_SMOOTH);
    EXPECT_EQ(Unit_Get(1)->material.voices[0].play_flags, PLAY_SMOOTH);

    EXPECT_FALSE(Unit_AddPcm("/nonexistent/none.wav"));
    EXPECT_EQ(Units_Count(), 2);
}

TEST_F(UnitTest, FailedMaterialLeavesNoUnit)
{
    std::string path = (fs::temp_directory_path() / "dorvak-unit-test-bad.dvvoice").string();
    { FILE* f = std::fopen(path.c_str(), "wb"); std::fputs("DVVOICE-garbage", f); std::fclose(f); }
    // Starts as true so that the check below proves the loader itself wrote false: a damaged file
    // is not reported as one from a newer version.
    bool newer = true;
    EXPECT_FALSE(Unit_AddVoice(path.c_str(), &newer));
    EXPECT_FALSE(newer);
    EXPECT_FALSE(Unit_AddNoise(path.c_str(), nullptr));
    EXPECT_EQ(Units_Count(), 0);
    // The new unit gets identity 0, which shows that the failed loads left no identity in use.
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_VOICE, 0));
    EXPECT_EQ(Unit_Get(0)->id, 0);
    fs::remove(path);
}

TEST_F(UnitTest, DuplicateCopiesMaterialButNotEvents)
{
    ASSERT_TRUE(Unit_AddPcm(Wav(1000)));
    UnitRecord* source = Unit_Get(0);
    std::strcpy(source->name, "drums");
    source->group = 2;
    source->correct = 2.5f;
    Unit_AddEvent(source, EVENTKIND_ON, 0, 480);
    ASSERT_TRUE(Unit_Duplicate(0));
    const UnitRecord* copy = Unit_Get(1);
    EXPECT_STREQ(copy->name, "drums");
    EXPECT_EQ(copy->id, 1);
    EXPECT_EQ(copy->group, 2);
    EXPECT_EQ(copy->correct, 2.5f);
    EXPECT_EQ(copy->material.voice_count, 1);
    // The copy must own its own sample data. With a shared buffer, changing or freeing one unit's
    // material would reach the other.
    EXPECT_NE(copy->material.voices[0].pcm.data.get(), source->material.voices[0].pcm.data.get());
    EXPECT_EQ(copy->material.voices[0].pcm.body_samples, 1000);
    EXPECT_EQ(copy->lists[EVENTKIND_ON].head, nullptr);
}

TEST_F(UnitTest, EventsAreTaggedAndValueEditsKeepTheKindsBounds)
{
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_VOICE, 0));
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_VOICE, 0));
    UnitRecord* unit = Unit_Get(1);
    // Kind 12 is not accepted for events, so nothing is added and the result is 0.
    EXPECT_EQ(Unit_AddEvent(unit, 12, 0, 0), 0);
    // The key starts 0x100 below its upper bound, so that the edit of 0x200 further down has to
    // run past it.
    ASSERT_EQ(Unit_AddEvent(unit, EVENTKIND_KEY, 0, 0xBFFF - 0x100), 1);
    ASSERT_EQ(Unit_AddEvent(unit, EVENTKIND_VELOCITY, 0, 104), 1);
    ASSERT_EQ(Unit_AddEvent(unit, EVENTKIND_ON, 960, 480), 1);
    EXPECT_EQ(unit->lists[EVENTKIND_KEY].head->unit, 1);

    // The edit covers the event at clock 0 and returns how many it changed. The sum would be
    // 0xC0FF, so the key stops at 0xBFFF.
    EXPECT_EQ(Unit_AddEventValues(unit, EVENTKIND_KEY, 0, 1, 0x200), 1);
    EXPECT_EQ(unit->lists[EVENTKIND_KEY].head->value, 0xBFFF);
    // 104 - 200 would be -96, so the velocity stops at 0.
    Unit_AddEventValues(unit, EVENTKIND_VELOCITY, 0, 1, -200);
    EXPECT_EQ(unit->lists[EVENTKIND_VELOCITY].head->value, 0);

    // The last clock counts an event's length as well: the ON event starts at 960 and lasts 480,
    // giving 1440.
    EXPECT_EQ(Units_GetLastClock(), 1440);
    EXPECT_EQ(Unit_DeleteEvents(unit, EVENTKIND_ON, 0, 2000), 1);
    EXPECT_EQ(Unit_DeleteEvents(unit, 12, 0, 2000), 0);
    // Only the ON event was deleted, which leaves the key and velocity events in use.
    EXPECT_EQ(Units_CountUsedEvents(), 2);
}

TEST(UnitMaterial, KindComesFromTheFileNamesExtension)
{
    const struct {
        const char* path;
        int32_t kind;
    } cases[] = {
        {"piano.wav", MATERIAL_PCM},      {"/a/b/PIANO.Wav", MATERIAL_PCM},   {"lead.dvvoice", MATERIAL_VOICE},
        {"x/Hat.DVNOISE", MATERIAL_NOISE}, {".wav", 0},                       {"folder.wav/name", 0},
        {"a.wave", 0},                     {"a.dvvoice.txt", 0},              {"", 0},
        {nullptr, 0},
    };
    // Only the ending of the last path component counts, in upper or lower case, and it needs a
    // name before it: ".wav" alone and a dot in a folder's name both give 0, as do an empty and a
    // null path.
    for (const auto& c : cases) EXPECT_EQ(Unit_MaterialKindOfPath(c.path), c.kind) << (c.path ? c.path : "null");
}

// One material after another goes into the same unit, which keeps its name, key, factor and
// events; a file that cannot be loaded leaves the unit exactly as it was.
TEST_F(UnitTest, LoadMaterialReplacesByExtensionOrLeavesTheUnit)
{
    const fs::path folder = fs::temp_directory_path() / "dorvak-unit-material-test";
    fs::create_directories(folder);
    const std::string voice_path = (folder / "two.dvvoice").string();
    const std::string newer_path = (folder / "newer.dvvoice").string();
    const std::string noise_path = (folder / "hat.dvnoise").string();
    {
        VoiceMaterial m;
        ASSERT_TRUE(VoiceMaterial_SetVoiceCount(&m, 2));  // two silent voices
        m.basic_key = 0x4A00;
        FILE* f = std::fopen(voice_path.c_str(), "wb");
        ASSERT_TRUE(f && VoiceMaterial_Write(f, &m, nullptr));
        std::fclose(f);
        // Takes only the first 16 bytes of the good file and raises the version stored at byte 8.
        // No voices follow, so the loader has to recognise the newer version from this header
        // alone.
        std::vector<char> bytes(16);
        f = std::fopen(voice_path.c_str(), "rb");
        ASSERT_EQ(std::fread(bytes.data(), 1, 16, f), 16u);
        std::fclose(f);
        const int32_t later = VOICE_VERSION + 1;
        std::memcpy(&bytes[8], &later, 4);
        f = std::fopen(newer_path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);

        NoiseDesign design;
        design.length_44k = 4410;
        design.unit_count = 1;
        design.units.reset(new NoiseUnit[1]);
        design.units[0].enabled = 1;
        f = std::fopen(noise_path.c_str(), "wb");
        ASSERT_TRUE(f && Noise_Write(f, nullptr, &design));
        std::fclose(f);
    }

    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_VOICE, 2));
    UnitRecord* unit = Unit_Get(0);
    std::strcpy(unit->name, "keep");
    // Each key in this test is distinct, so the checks can tell a kept key from a loaded one. The
    // WAV load keeps 0x3000, the voice file sets 0x4A00, and the noise load keeps that.
    unit->material.basic_key = 0x3000;
    unit->correct = 2.0f;
    ASSERT_EQ(Unit_AddEvent(unit, EVENTKIND_ON, 0, 480), 1);

    bool newer = true;
    ASSERT_TRUE(Unit_LoadMaterial(unit, Wav(220), &newer));
    EXPECT_FALSE(newer);
    EXPECT_EQ(unit->material_kind, MATERIAL_PCM);
    EXPECT_EQ(unit->material.voice_count, 1);
    EXPECT_EQ(unit->material.voices[0].wave_type, WAVE_PCM);
    EXPECT_EQ(unit->material.voices[0].play_flags, PLAY_LOOP | PLAY_SMOOTH) << "5 ms or less loops";
    EXPECT_EQ(unit->material.basic_key, 0x3000);

    ASSERT_TRUE(Unit_LoadMaterial(unit, voice_path.c_str(), &newer));
    EXPECT_EQ(unit->material_kind, MATERIAL_VOICE);
    EXPECT_EQ(unit->material.voice_count, 2);
    EXPECT_EQ(unit->material.basic_key, 0x4A00) << "a voice file brings its key";

    ASSERT_TRUE(Unit_LoadMaterial(unit, noise_path.c_str(), &newer));
    EXPECT_EQ(unit->material_kind, MATERIAL_NOISE);
    EXPECT_EQ(unit->material.voice_count, 1);
    EXPECT_EQ(unit->material.voices[0].wave_type, WAVE_NOISE);
    EXPECT_EQ(unit->material.voices[0].noise.length_44k, 4410);
    EXPECT_EQ(unit->material.basic_key, 0x4A00);

    // Remembers the address of the current voices. If a failed load had swapped the array, even
    // for one with equal contents, the comparison in the loop would show it.
    const Voice* voices = unit->material.voices.get();
    for (const std::string& bad : {newer_path, (folder / "none.wav").string(), (folder / "two.txt").string()}) {
        newer = false;
        EXPECT_FALSE(Unit_LoadMaterial(unit, bad.c_str(), &newer)) << bad;
        // Only the file with the raised version may set the flag; a missing file and an unknown
        // extension leave it false.
        EXPECT_EQ(newer, bad == newer_path) << bad;
        EXPECT_EQ(unit->material_kind, MATERIAL_NOISE);
        EXPECT_EQ(unit->material.voices.get(), voices);
        EXPECT_EQ(unit->material.voices[0].noise.length_44k, 4410);
    }
    EXPECT_STREQ(unit->name, "keep");
    EXPECT_EQ(unit->correct, 2.0f);
    EXPECT_EQ(unit->group, 2);
    EXPECT_EQ(Units_CountUsedEvents(), 1);
    EXPECT_EQ(Units_Count(), 1);

    // A voice material cannot be set up this way. The call fails and leaves the unit with no
    // voices at all, so nothing may index voices until a later call succeeds.
    EXPECT_FALSE(Unit_InitOneVoice(unit, MATERIAL_VOICE));
    EXPECT_EQ(unit->material.voice_count, 0);
    ASSERT_TRUE(Unit_InitOneVoice(unit, MATERIAL_PCM));
    EXPECT_EQ(unit->material.voices[0].wave_type, WAVE_PCM);
    EXPECT_EQ(unit->material.voices[0].volume, 128);
    fs::remove_all(folder);
}

TEST_F(UnitTest, SongResetEmptiesTheTables)
{
    ASSERT_TRUE(Unit_AddEmpty(MATERIAL_VOICE, 0));
    Unit_AddEvent(Unit_Get(0), EVENTKIND_ON, 0, 480);
    // The reset empties the units and events but keeps the pool at its full size, so the song can
    // be filled again without another Song_Create.
    Song_Reset();
    EXPECT_EQ(Units_Count(), 0);
    EXPECT_EQ(Units_CountUsedEvents(), 0);
    EXPECT_EQ(Units_GetEventPoolSize(), EVENT_POOL_SIZE);
}

}  // namespace
