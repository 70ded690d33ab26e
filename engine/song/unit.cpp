/*
 * Owns the unit slots and the event pool that the lists of all units draw from. A unit is added in
 * stages: NewUnit takes an empty slot, the material is read or copied, and in_use makes it visible
 * to Unit_Get and Units_Count; Discard takes it out again if a stage fails. Files and streams pass
 * through AddFromStream and Unit_ReadMaterial, which replaces a material only after a complete
 * read. Removal closes the gap, because lookups by identity search only as many slots as there are
 * units. Events must go back to the pool before their unit is destroyed, unless the whole pool is
 * cleared with them.
 */
#include "engine/song/unit.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/materials/noise.h"
#include "engine/materials/wav.h"

// Rotating the slots moves only the pointers, so a UnitRecord* stays valid until that unit is
// freed, while its index may change.
static std::vector<std::unique_ptr<UnitRecord>> units;  // the slots; filled from the front
static EventPool song_pool;

bool Units_Create(int32_t maximum, int32_t pool_size)
{
    Units_Release();
    if (maximum < 0) return false;
    try {
        // New slots are null; a unit record is allocated only when a unit is added.
        units.resize(static_cast<size_t>(maximum));
    } catch (const std::bad_alloc&) {
        Units_Release();
        return false;
    }
    if (!EventPool_Create(&song_pool, pool_size)) {
        Units_Release();
        return false;
    }
    return true;
}

// Frees the unit in `slot` and its events; the slot becomes empty (no shifting).
static void FreeSlot(size_t slot)
{
    UnitRecord* unit = units[slot].get();
    if (!unit) return;
    // The record holds the heads of its lists, so the events have to be returned while it still
    // exists; otherwise they would stay used in the pool with nothing leading to them.
    for (EventList& list : unit->lists) EventList_Clear(&song_pool, &list);
    VoiceMaterial_Release(&unit->material);
    units[slot].reset();
}

void Units_Release()
{
    // Units_Clear works on both the slots and the pool, so it runs before either is freed.
    Units_Clear();
    units.clear();
    units.shrink_to_fit();
    EventPool_Release(&song_pool);
}

void Units_Clear()
{
    for (auto& unit : units) {
        if (!unit) continue;
        // The whole pool is cleared below; only the lists' own bookkeeping needs dropping.
        for (EventList& list : unit->lists) list = EventList();
        VoiceMaterial_Release(&unit->material);
        unit.reset();
    }
    EventPool_Clear(&song_pool);
}

int32_t Units_Count()
{
    int32_t count = 0;
    for (const auto& unit : units) {
        // A unit still being built has in_use 0 and is not counted.
        if (unit && unit->in_use) count++;
    }
    return count;
}

int32_t Units_GetMax() { return static_cast<int32_t>(units.size()); }

UnitRecord* Unit_Get(int32_t index)
{
    if (index < 0 || index >= Units_GetMax()) return nullptr;
    UnitRecord* unit = units[static_cast<size_t>(index)].get();
    return unit && unit->in_use ? unit : nullptr;
}

UnitRecord* Unit_FindById(int32_t id)
{
    // Searching the first count slots is enough only because the units stand at the front without
    // gaps. Code that empties a slot must close the gap, or the last unit would no longer be
    // found.
    int32_t count = Units_Count();
    for (int32_t i = 0; i < count; i++) {
        UnitRecord* unit = units[static_cast<size_t>(i)].get();
        if (unit && unit->id == id) return unit;
    }
    return nullptr;
}

int32_t Unit_GetIndex(const UnitRecord* unit)
{
    for (size_t i = 0; i < units.size(); i++) {
        if (unit && units[i].get() == unit) return static_cast<int32_t>(i);
    }
    return -1;
}

bool Unit_Remove(int32_t index)
{
    if (!Unit_Get(index)) return false;
    // With A, B and C in slots 0 to 2, removing index 1 frees B, and the rotation carries its null
    // slot to the end: A, C, then empty slots.
    FreeSlot(static_cast<size_t>(index));
    // Later units move one slot down; the last slot becomes empty.
    std::rotate(units.begin() + index, units.begin() + index + 1, units.end());
    return true;
}

void Unit_Move(int32_t from, int32_t to)
{
    int32_t count = Units_Count();
    // With no units this makes `to` -1, which the next check turns away.
    if (to > count - 1) to = count - 1;
    if (from == to || from < 0 || to < 0 || from >= count) return;
    // Each rotation spans only the slots between the two positions. With A B C D, moving 0 to 2
    // gives B C A D, and moving 2 to 0 gives C A B D.
    if (from < to) {
        std::rotate(units.begin() + from, units.begin() + from + 1, units.begin() + to + 1);
    } else {
        std::rotate(units.begin() + to, units.begin() + from, units.begin() + from + 1);
    }
}

void Units_SetSelected(int32_t value)
{
    for (auto& unit : units) {
        if (!unit) continue;
        unit->selected = value;
        if (value) unit->played = 1;
    }
}

int32_t Units_GetLastClock()
{
    int32_t last = 0;
    for (const auto& unit : units) {
        if (!unit || !unit->in_use) continue;
        for (const EventList& list : unit->lists) last = std::max(last, EventList_GetLastClock(list.head));
    }
    return last;
}

int32_t Units_GetEventPoolSize() { return EventPool_GetSize(&song_pool); }
int32_t Units_CountUsedEvents() { return EventPool_CountUsed(&song_pool); }
EventPool* Units_GetEventPool() { return &song_pool; }

bool Unit_SetVoiceCount(UnitRecord* unit, int32_t count)
{
    return VoiceMaterial_SetVoiceCount(&unit->material, count);
}

// ---- adding -----------------------------------------------------------------------------------

// A new zeroed unit in the first empty slot with the smallest free identity; null when full.
static UnitRecord* NewUnit()
{
    auto slot = std::find(units.begin(), units.end(), nullptr);
    if (slot == units.end()) return nullptr;
    // Identities 0, 1 and 3 in use give 2. The identity of a removed unit is therefore handed out
    // again, and it is independent of the slot index.
    int32_t id = 0;
    while (std::any_of(units.begin(), units.end(), [id](const auto& u) { return u && u->id == id; })) id++;
    slot->reset(new (std::nothrow) UnitRecord());
    if (!*slot) return nullptr;
    (*slot)->id = id;
    return slot->get();
}

// Drops a half-built unit so that the table never holds a unit without its material.
static bool Discard(UnitRecord* unit)
{
    // The slot freed is the one NewUnit filled, the first empty one, so no gap opens among the
    // units before it. The result is false in every case so that callers can return it directly.
    int32_t index = Unit_GetIndex(unit);
    if (index >= 0) FreeSlot(static_cast<size_t>(index));
    return false;
}

// Called once the material is in place, since in_use exposes the unit to the other functions.
static void MarkAdded(UnitRecord* unit, int32_t material_kind)
{
    unit->in_use = 1;
    unit->played = 1;
    unit->correct = 1.0f;
    unit->material_kind = material_kind;
}

void Unit_SetName(UnitRecord* unit, const char* text, size_t length)
{
    // With 15 one-byte characters followed by a three-byte one, length 18 is cut to 16. Byte 16 is
    // a continuation byte, so length drops to 15; byte 15 is the lead byte and the loop stops,
    // leaving the 15 whole characters.
    if (length > static_cast<size_t>(UNIT_NAME_MAX)) {
        length = UNIT_NAME_MAX;
        // The byte after the cut continues a character: that character goes.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) length--;
    }
    // Zeroing the whole field supplies the terminator: at most 16 of its 20 bytes are filled.
    std::memset(unit->name, 0, sizeof unit->name);
    std::memcpy(unit->name, text, length);
}

int32_t Unit_MaterialKindOfPath(const char* path)
{
    if (!path) return 0;
    const char* slash = std::strrchr(path, '/');
    // Only the part after the last slash counts, so a dot in a directory name cannot match.
    const char* name = slash ? slash + 1 : path;
    const size_t length = std::strlen(name);
    const struct {
        const char* extension;
        int32_t kind;
    } kinds[] = {{".wav", MATERIAL_PCM}, {".dvvoice", MATERIAL_VOICE}, {".dvnoise", MATERIAL_NOISE}};
    for (const auto& k : kinds) {
        const size_t e = std::strlen(k.extension);
        // Needs at least one character before the extension: "a.wav" passes, ".wav" alone does
        // not.
        if (length <= e) continue;
        bool same = true;
        for (size_t i = 0; i < e && same; i++) {
            // The cast matters for UTF-8 names: tolower is undefined for negative values other
            // than EOF.
            same = std::tolower(static_cast<unsigned char>(name[length - e + i])) == k.extension[i];
        }
        if (same) return k.kind;
    }
    return 0;
}

static bool InitOneVoice(VoiceMaterial* material, int32_t kind)
{
    // A voice material may have several voices and is read by VoiceMaterial_Read instead.
    if (kind != MATERIAL_PCM && kind != MATERIAL_NOISE) return false;
    if (!VoiceMaterial_SetVoiceCount(material, 1)) return false;
    if (kind == MATERIAL_PCM) Voice_InitPcm(&material->voices[0]);
    else Voice_InitNoise(&material->voices[0]);
    return true;
}

bool Unit_InitOneVoice(UnitRecord* unit, int32_t material_kind)
{
    if (!InitOneVoice(&unit->material, material_kind)) {
        // A refused kind fails before the old voices are touched, so this release is what leaves
        // the unit without voices in that case too.
        VoiceMaterial_Release(&unit->material);
        return false;
    }
    return true;
}

bool Unit_ReadMaterial(UnitRecord* unit, int32_t kind, DataStream* stream, bool* newer_format)
{
    if (newer_format) *newer_format = false;
    // Read aside, so that a failure leaves the unit's material as it was.
    VoiceMaterial loaded;
    // The move below replaces the whole material, so the unit's key is carried over first for the
    // kinds whose files do not set it.
    loaded.basic_key = unit->material.basic_key;
    bool ok = false;
    if (kind == MATERIAL_VOICE) {
        ok = VoiceMaterial_Read(stream, &loaded, newer_format);
    } else if (InitOneVoice(&loaded, kind)) {
        // For a WAV the loop limit is sample_rate / 200 in whole samples: at 44100 a body of 220
        // samples loops and one of 221 does not.
        Voice* voice = &loaded.voices[0];
        if (kind == MATERIAL_NOISE) {
            ok = Noise_Read(stream, &voice->noise, newer_format);
        } else if (Pcm_ReadWavStream(stream, &voice->pcm)) {
            // A sound of 5 milliseconds or less is a single cycle meant to repeat.
            if (voice->pcm.body_samples <= voice->pcm.sample_rate / 200) voice->play_flags |= PLAY_LOOP;
            else voice->play_flags &= ~PLAY_LOOP;
            ok = true;
        }
    }
    if (!ok) {
        VoiceMaterial_Release(&loaded);
        return false;
    }
    // The old voices are freed only here, after the read has succeeded; pointers to them are
    // invalid from now on.
    VoiceMaterial_Release(&unit->material);
    unit->material = std::move(loaded);
    unit->material_kind = kind;
    return true;
}

bool Unit_LoadMaterial(UnitRecord* unit, const char* path, bool* newer_format)
{
    // Cleared here as well, because the early return below never reaches Unit_ReadMaterial.
    if (newer_format) *newer_format = false;
    const int32_t kind = Unit_MaterialKindOfPath(path);
    DataStream stream;
    if (kind == 0 || !DataStream_Open(path, nullptr, &stream)) return false;
    const bool ok = Unit_ReadMaterial(unit, kind, &stream, newer_format);
    DataStream_Close(&stream);
    return ok;
}

// Adds a unit whose material `stream` holds as `kind`.
static bool AddFromStream(DataStream* stream, int32_t kind, bool* newer_format)
{
    if (newer_format) *newer_format = false;
    UnitRecord* unit = NewUnit();
    if (!unit) return false;
    // The new unit would otherwise keep its slot without a material.
    if (!Unit_ReadMaterial(unit, kind, stream, newer_format)) return Discard(unit);
    MarkAdded(unit, kind);
    // The new unit had no key of its own to keep, and WAV and noise files give none, so it gets
    // the default.
    if (kind != MATERIAL_VOICE) unit->material.basic_key = VOICE_DEFAULT_KEY;
    return true;
}

bool Unit_AddPcmStream(DataStream* stream)
{
    return AddFromStream(stream, MATERIAL_PCM, nullptr);
}

bool Unit_AddVoiceStream(DataStream* stream, bool* newer_format)
{
    return AddFromStream(stream, MATERIAL_VOICE, newer_format);
}

bool Unit_AddNoiseStream(DataStream* stream, bool* newer_format)
{
    return AddFromStream(stream, MATERIAL_NOISE, newer_format);
}

// Opens `path` and runs one of the stream adds on it.
template <typename Add>
static bool AddFromFile(const char* path, Add add)
{
    DataStream stream;
    if (!DataStream_Open(path, nullptr, &stream)) return false;
    // The result is kept so that the stream is closed whether or not the add succeeded.
    bool ok = add(&stream);
    DataStream_Close(&stream);
    return ok;
}

bool Unit_AddPcm(const char* wav_path)
{
    return AddFromFile(wav_path, [](DataStream* s) { return Unit_AddPcmStream(s); });
}

bool Unit_AddVoice(const char* path, bool* newer_format)
{
    // A file that cannot be opened fails before the stream function would clear the flag.
    if (newer_format) *newer_format = false;
    return AddFromFile(path, [newer_format](DataStream* s) { return Unit_AddVoiceStream(s, newer_format); });
}

bool Unit_AddNoise(const char* path, bool* newer_format)
{
    if (newer_format) *newer_format = false;
    return AddFromFile(path, [newer_format](DataStream* s) { return Unit_AddNoiseStream(s, newer_format); });
}

bool Unit_AddEmpty(int32_t material_kind, int32_t group)
{
    UnitRecord* unit = NewUnit();
    if (!unit) return false;
    // Marked in use at once, without voices and with `correct` still 0; the caller has to supply
    // both.
    unit->in_use = 1;
    unit->played = 1;
    unit->material_kind = material_kind;
    unit->group = Groups_Limit(group);
    return true;
}

bool Unit_Duplicate(int32_t index)
{
    const UnitRecord* source = Unit_Get(index);
    if (!source) return false;
    // `source` stays valid: NewUnit fills an existing slot and never resizes the table.
    UnitRecord* unit = NewUnit();
    if (!unit) return false;
    std::memcpy(unit->name, source->name, sizeof unit->name);
    unit->in_use = 1;
    unit->played = 1;
    unit->material.basic_key = source->material.basic_key;
    unit->correct = source->correct;
    unit->group = source->group;
    unit->material_kind = source->material_kind;
    // The voices must exist before Voice_Copy can fill them one by one; if any copy fails, the
    // whole new unit is dropped.
    if (!Unit_SetVoiceCount(unit, source->material.voice_count)) return Discard(unit);
    for (int32_t v = 0; v < source->material.voice_count; v++) {
        if (!Voice_Copy(&unit->material.voices[v], &source->material.voices[v])) return Discard(unit);
    }
    return true;
}

// ---- events -----------------------------------------------------------------------------------

int Unit_AddEvent(UnitRecord* unit, int32_t kind, int32_t clock, int32_t value)
{
    // The kind indexes `lists`, so it is checked before use.
    if (kind < 0 || kind >= EVENTKIND_NUM) return 0;
    EventUnitKindValue event{static_cast<uint16_t>(unit->id), static_cast<uint16_t>(kind), value};
    return EventList_Insert(&song_pool, event, &unit->lists[kind], clock);
}

int32_t Unit_DeleteEvents(UnitRecord* unit, int32_t kind, int32_t from, int32_t to)
{
    if (kind < 0 || kind >= EVENTKIND_NUM) return 0;
    return EventList_DeleteRange(&song_pool, &unit->lists[kind], from, to);
}

int32_t Unit_AddEventValues(UnitRecord* unit, int32_t kind, int32_t from, int32_t to, int32_t delta)
{
    if (kind < 0 || kind >= EVENTKIND_NUM) return 0;
    // Kinds not named in the switch keep the full 32-bit range.
    int32_t min_value = INT32_MIN;
    int32_t max_value = INT32_MAX;
    switch (kind) {
    case EVENTKIND_KEY: min_value = 0; max_value = 0xBFFF; break;
    case EVENTKIND_PAN:
    case EVENTKIND_VELOCITY:
    case EVENTKIND_VOLUME: min_value = 0; max_value = 128; break;
    default: break;
    }
    // The upper bound is passed before the lower one.
    return EventList_AddValue(&unit->lists[kind], from, to, delta, max_value, min_value);
}
