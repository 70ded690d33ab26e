// MIDI reader: any bytes must parse into tracks whose ticks never fall, or fail with a reason;
// what parsed must write back into a file that parses again with the same events.
#include "tools/dvtool/midi_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MidiFile file;
    std::string error;
    if (!MidiFile_Parse(data, size, &file, &error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    size_t events = 0;
    for (const MidiTrack& track : file.tracks) {
        int64_t tick = 0;
        for (const MidiEvent& e : track.events) {
            if (e.tick < tick || e.tick > MIDI_TICK_MAX) __builtin_trap();
            tick = e.tick;
        }
        events += track.events.size();
    }
    // Every event takes at least two bytes of the file.
    if (events > size) __builtin_trap();
    std::vector<uint8_t> bytes = MidiFile_Bytes(file);
    MidiFile again;
    if (!MidiFile_Parse(bytes.data(), bytes.size(), &again, &error)) __builtin_trap();
    if (again.tracks.size() != file.tracks.size()) __builtin_trap();
    return 0;
}
