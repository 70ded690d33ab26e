// Standard MIDI files: the bytes of types 0 and 1 with ticks per beat, read into tracks of events
// at absolute ticks and written back. A MIDI file is outside input: every count and length is
// bounded by the bytes that remain, and every failure goes through one path with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The largest file read, and the latest tick kept (beyond it a song could not hold the clock).
constexpr size_t MIDI_FILE_MAX = 64u << 20;
constexpr int64_t MIDI_TICK_MAX = 0x3FFFFFFF;

enum MidiMeta : uint8_t {
    MIDI_META_TEXT = 0x01,
    MIDI_META_TRACK_NAME = 0x03,
    MIDI_META_MARKER = 0x06,
    MIDI_META_END_OF_TRACK = 0x2F,
    MIDI_META_TEMPO = 0x51,
    MIDI_META_TIME_SIGNATURE = 0x58,
};

struct MidiEvent {
    int64_t tick = 0;
    uint8_t status = 0;        // 0x80..0xEF a channel message; 0xFF a meta event; 0xF0, 0xF7 system exclusive
    uint8_t data[2] = {0, 0};  // a channel message's data bytes
    uint8_t meta = 0;          // a meta event's type
    std::string bytes;         // a meta or system exclusive event's data
};

struct MidiTrack {
    std::vector<MidiEvent> events;  // in the order of the file, ticks never falling
};

struct MidiFile {
    int32_t format = 1;
    int32_t ticks_per_beat = 480;
    std::vector<MidiTrack> tracks;
};

// Parses `size` bytes. False, with the reason in *error, for anything that is not a whole
// standard MIDI file with ticks per beat (SMPTE timing is refused).
bool MidiFile_Parse(const uint8_t* data, size_t size, MidiFile* file, std::string* error);
// Reads the regular file at `path` (at most MIDI_FILE_MAX bytes) and parses it.
bool MidiFile_Read(const char* path, MidiFile* file, std::string* error);
// The file's bytes: header, then each track with its events in tick order (a stable sort, so
// events at one tick keep their order) and an end of track. Ticks below 0 count as 0.
std::vector<uint8_t> MidiFile_Bytes(const MidiFile& file);

// Helpers for building tracks.
MidiEvent MidiEvent_Channel(int64_t tick, uint8_t status, uint8_t data1, uint8_t data2);
MidiEvent MidiEvent_Meta(int64_t tick, uint8_t meta, const std::string& bytes);
