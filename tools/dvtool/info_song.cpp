// dvtool info on a project or tune: the song as the engine loaded it.

#include "tools/dvtool/info_local.h"

#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/overdrive.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"

#include <cstdio>
#include <cstring>

// The rate the length in seconds is measured at (the build's default).
static constexpr int32_t INFO_RATE = 44100;

// Accepts a null text, passing it on with length 0, because strlen must not be called on a null
// pointer.
static void ReportText(Report* report, const char* key, const char* text)
{
    Report_Text(report, key, text, text ? std::strlen(text) : 0);
}

// Falls back to "unknown" for a kind outside the three cases, so the caller can pass the result on
// without a null check.
static const char* MaterialName(int32_t kind)
{
    switch (kind) {
    case MATERIAL_PCM: return "pcm";
    case MATERIAL_VOICE: return "voice";
    case MATERIAL_NOISE: return "noise";
    default: return "unknown";
    }
}

// Reads the timing from the engine's global master state, so it gives the right values only after
// Input_LoadSong has succeeded.
static void ReportTiming(Report* report)
{
    MasterRecord master = Master_GetRecord();
    Report_BeginSection(report, "timing");
    Report_Int(report, "beats", master.beat_num);
    Report_Float(report, "tempo", master.beat_tempo);
    Report_Int(report, "clocks_per_beat", master.beat_clock);
    Report_EndSection(report);

    // Fetched once and used both for "play_end" and for the length below, so the two describe the
    // same stretch of the song.
    int32_t play = Master_GetPlayMeas();
    Report_BeginSection(report, "measures");
    Report_Int(report, "count", master.meas_num);
    Report_Int(report, "repeat", master.repeat_meas);
    Report_Int(report, "last", master.last_meas);
    Report_Int(report, "play_end", play);
    Report_EndSection(report);
    // The sample count is made a double before dividing, which keeps the fraction: 66150 samples
    // at 44100 give 1.500, where integer division would give 1.
    Report_Fixed(report, "length_seconds",
                 static_cast<double>(Master_GetMeasuresSamples(play, INFO_RATE)) / INFO_RATE, 3);
}

// Lists only the delays and overdrives in use. The labels keep the slot number, so with slots 0
// and 2 active the output has "delay 0" and "delay 2", with a gap.
static void ReportEffects(Report* report)
{
    static const char* const scales[] = {"beat", "measure", "second"};
    Report_BeginList(report, "delays");
    for (int32_t i = 0; i < Delays_Count(); i++) {
        if (!Delay_IsActive(i)) continue;
        const DelayRecord* delay = Delay_GetRecord(i);
        char label[32];
        std::snprintf(label, sizeof label, "delay %d", static_cast<int>(i));
        Report_BeginSection(report, label);
        // The scale comes from the loaded song, so it is checked against the table's 3 names
        // before it is used as an index: 1 gives "measure", while 3 or -1 gives "unknown".
        Report_Word(report, "scale", delay->scale >= 0 && delay->scale < 3 ? scales[delay->scale] : "unknown");
        Report_Float(report, "frequency", delay->frequency);
        Report_Float(report, "rate", delay->rate);
        Report_Int(report, "group", delay->group);
        Report_EndSection(report);
    }
    Report_EndList(report);

    Report_BeginList(report, "overdrives");
    for (int32_t i = 0; i < Overdrives_Count(); i++) {
        const OverdriveRecord* overdrive = Overdrive_GetRecord(i);
        // Here the flag is a field of the record itself, so the record has to be fetched before
        // the slot can be skipped.
        if (!overdrive->in_use) continue;
        char label[32];
        std::snprintf(label, sizeof label, "overdrive %d", static_cast<int>(i));
        Report_BeginSection(report, label);
        Report_Int(report, "group", overdrive->group);
        Report_Float(report, "gate_minus", static_cast<float>(overdrive->gate[0]));
        Report_Float(report, "gate_plus", static_cast<float>(overdrive->gate[1]));
        Report_Float(report, "amp", static_cast<float>(overdrive->amp));
        Report_EndSection(report);
    }
    Report_EndList(report);
}

// Counts a unit's events per kind, one list for each. A name's position in the table is its kind
// number, so the order must match the engine's numbering.
static void ReportEvents(Report* report, const UnitRecord* unit)
{
    static const char* const kinds[] = {"null", "note", "key", "pan", "velocity", "volume", "portamento"};
    constexpr int32_t NAMED = static_cast<int32_t>(sizeof kinds / sizeof kinds[0]);
    Report_BeginSection(report, "events");
    // With 7 names, kinds 1 to 6 are always printed, even with a count of 0. Kind 0 and kinds from
    // 7 up go by number: two events of kind 0 become "kind_0" with the value 2, so the "null"
    // entry only holds the place of index 0.
    for (int32_t k = 0; k < EVENTKIND_NUM; k++) {
        int32_t count = EventList_Count(unit->lists[k].head);
        // The kinds the composer edits are always listed; the others only when a file holds some.
        if (k >= 1 && k < NAMED) {
            Report_Int(report, kinds[k], count);
        } else if (count > 0) {
            char key[16];
            std::snprintf(key, sizeof key, "kind_%d", static_cast<int>(k));
            Report_Int(report, key, count);
        }
    }
    Report_EndSection(report);
}

// Walks all the slots and skips the empty ones, so unit numbers can have gaps just as the effect
// labels do.
static void ReportUnits(Report* report)
{
    Report_BeginList(report, "units");
    for (int32_t i = 0; i < Units_GetMax(); i++) {
        const UnitRecord* unit = Unit_Get(i);
        if (!unit) continue;
        char label[32];
        std::snprintf(label, sizeof label, "unit %d", static_cast<int>(i));
        Report_BeginSection(report, label);
        // Repeats the number from the label as a plain integer, so that a program need not take
        // the label apart.
        Report_Int(report, "index", i);
        // The name is a fixed-size array that may be full with no terminator, so the length is
        // bounded by the array's size and strlen is not used.
        Report_Text(report, "name", unit->name, strnlen(unit->name, sizeof unit->name));
        Report_Word(report, "material", MaterialName(unit->material_kind));
        Report_Int(report, "group", unit->group);
        Report_Int(report, "voices", unit->material.voice_count);
        Report_Key(report, "basic_key", unit->material.basic_key);
        Report_Float(report, "correct", unit->correct);
        ReportEvents(report, unit);
        Report_EndSection(report);
    }
    Report_EndList(report);
}

// Loads first, because the helpers below take no song argument and read the engine's one global
// song. A failed load returns before anything is reported.
bool InfoSong_Report(Report* report, const char* path, InputKind kind, std::string* error)
{
    if (!Input_LoadSong(path, kind, error)) return false;
    ReportText(report, "name", Song_GetName());
    ReportText(report, "comment", Song_GetComment());
    ReportTiming(report);
    // The total for the whole song; the "events" sections inside the units break the counts down
    // by kind.
    Report_Int(report, "events", Units_CountUsedEvents());
    ReportEffects(report);
    ReportUnits(report);
    return true;
}
