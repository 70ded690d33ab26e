/*
 * Turns the bytes of a Standard MIDI File into tracks of events with absolute ticks, and such
 * tracks back into bytes. Reading goes from MidiFile_Read, which loads the file, to
 * MidiFile_Parse, which checks the header and splits the chunks, and on to ParseTrack for each
 * track. Each step reads through a bounded cursor and stops at the first error with a reason.
 * Writing sorts each track by time and turns the ticks back into differences. The two MidiEvent
 * helpers build events for the writer.
 */
#include "tools/dvtool/midi_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A cursor over bytes that never reads past their end.
struct Reader {
    // at never passes end: each read checks Left() before moving, which also keeps the subtraction
    // in Left() from going negative.
    const uint8_t* at;
    const uint8_t* end;
    size_t Left() const { return static_cast<size_t>(end - at); }
};

// MIDI stores numbers with the most significant byte first. On failure neither the cursor nor the
// value changes.
bool ReadU32(Reader* r, uint32_t* value)
{
    if (r->Left() < 4) return false;
    *value = uint32_t{r->at[0]} << 24 | uint32_t{r->at[1]} << 16 | uint32_t{r->at[2]} << 8 | r->at[3];
    r->at += 4;
    return true;
}

// Same order as ReadU32: the bytes 01 E0 give 480.
bool ReadU16(Reader* r, uint32_t* value)
{
    if (r->Left() < 2) return false;
    *value = uint32_t{r->at[0]} << 8 | r->at[1];
    r->at += 2;
    return true;
}

// A variable-length quantity: at most 4 bytes, 28 bits.
bool ReadVarLen(Reader* r, uint32_t* value)
{
    *value = 0;
    // Each byte adds 7 bits, and a set top bit means another follows: 81 48 gives 1 * 128 + 72 =
    // 200. A fourth byte that still has the top bit set is refused. After a failure the cursor has
    // already moved, so callers give up on the track.
    for (int i = 0; i < 4; i++) {
        if (r->Left() < 1) return false;
        uint8_t b = *r->at++;
        *value = *value << 7 | (b & 0x7Fu);
        if (!(b & 0x80)) return true;
    }
    return false;
}

// Data bytes after a channel status.
int DataBytes(uint8_t status) { return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2; }

// The one way out of a failed parse.
bool Fail(std::string* error, const char* reason)
{
    *error = reason;
    return false;
}

// Reads events until the end-of-track event or the end of the chunk. File times are differences
// from the previous event, and tick adds them up. running holds the last channel status, which
// later events may leave out.
bool ParseTrack(Reader* r, MidiTrack* track, std::string* error)
{
    int64_t tick = 0;
    uint8_t running = 0;
    while (r->Left() > 0) {
        uint32_t delta;
        if (!ReadVarLen(r, &delta)) return Fail(error, "a track ends inside an event time");
        tick += delta;
        // Checked at every event, so the sum never exceeds the limit by more than one 28-bit step.
        if (tick > MIDI_TICK_MAX) return Fail(error, "an event lies too late in the song");
        if (r->Left() < 1) return Fail(error, "a track ends after an event time");
        MidiEvent e;
        e.tick = tick;
        uint8_t status = *r->at;
        // The byte is consumed only if it is a status; otherwise it stays as the first data byte
        // of a repeated status. After 90 3C 40, the bytes 00 3E 40 are a time of 0 and another 90
        // event with data 3E 40.
        if (status & 0x80) r->at++;
        else if (running) status = running;
        else return Fail(error, "a data byte without a status");
        e.status = status;
        if (status == 0xFF) {
            // Meta and system events cancel the running status, so the next channel event must
            // state its own.
            running = 0;
            uint32_t length;
            if (r->Left() < 1) return Fail(error, "a track ends inside a meta event");
            e.meta = *r->at++;
            // The length comes from the file, so it is compared with the bytes left before any are
            // copied.
            if (!ReadVarLen(r, &length) || length > r->Left()) return Fail(error, "a meta event runs past its track");
            e.bytes.assign(reinterpret_cast<const char*>(r->at), length);
            r->at += length;
            // The end event is stored too, since its tick may lie after the last note. Bytes
            // behind it in the chunk are ignored.
            if (e.meta == MIDI_META_END_OF_TRACK) {
                track->events.push_back(e);
                return true;
            }
        } else if (status == 0xF0 || status == 0xF7) {
            running = 0;
            uint32_t length;
            if (!ReadVarLen(r, &length) || length > r->Left()) return Fail(error, "a system message runs past its track");
            // Only the payload is kept; the status in the event still tells F0 from F7.
            e.bytes.assign(reinterpret_cast<const char*>(r->at), length);
            r->at += length;
        } else if (status >= 0xF1) {
            // F0, F7 and FF were handled above, so this refuses F1 to F6 and F8 to FE, which have
            // no place in a file's track.
            return Fail(error, "a system message inside a track");
        } else {
            running = status;
            // Program change (C0) and channel pressure (D0) carry one byte, the other channel
            // messages two; with one, data[1] is not set here.
            int count = DataBytes(status);
            if (r->Left() < static_cast<size_t>(count)) return Fail(error, "a track ends inside a channel message");
            for (int i = 0; i < count; i++) {
                if (*r->at & 0x80) return Fail(error, "a channel message with a status byte for data");
                e.data[i] = *r->at++;
            }
        }
        track->events.push_back(e);
    }
    // A missing end of track is common enough to forgive: the track simply ends.
    return true;
}

void PutU32(std::vector<uint8_t>* out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

void PutVarLen(std::vector<uint8_t>* out, uint32_t v)
{
    // 32 bits make at most five groups of 7. They are collected lowest first and written out in
    // reverse, with the top bit set on all but the last: 200 is stored as 48, 01 and written as 81
    // 48. The do loop makes 0 come out as one zero byte.
    uint8_t bytes[5];
    int n = 0;
    do {
        bytes[n++] = static_cast<uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v && n < 5);
    while (n-- > 0) out->push_back(static_cast<uint8_t>(bytes[n] | (n ? 0x80 : 0)));
}

}  // namespace

// Resets *file first and fills it as it goes, so after a failure it may hold some of the tracks
// and should not be used.
bool MidiFile_Parse(const uint8_t* data, size_t size, MidiFile* file, std::string* error)
{
    *file = MidiFile();
    Reader r{data, data + size};
    uint32_t length = 0, format = 0, tracks = 0, division = 0;
    if (r.Left() < 4 || std::memcmp(r.at, "MThd", 4) != 0) return Fail(error, "not a MIDI file (no MThd header)");
    r.at += 4;
    if (!ReadU32(&r, &length) || length < 6 || length > r.Left()) return Fail(error, "a damaged MIDI header");
    // The header gets its own cursor, so a header longer than 6 bytes is stepped over whole. The
    // length check above guarantees that the three reads below succeed.
    Reader header{r.at, r.at + length};
    r.at += length;
    ReadU16(&header, &format);
    ReadU16(&header, &tracks);
    ReadU16(&header, &division);
    if (format > 2) return Fail(error, "a MIDI file of an unknown type");
    if (format == 2) return Fail(error, "a type 2 MIDI file (independent patterns) is not supported");
    // A set top bit marks SMPTE time division; otherwise the value is the ticks per beat.
    if (division & 0x8000) return Fail(error, "SMPTE timing is not supported; only ticks per beat");
    if (division == 0) return Fail(error, "a MIDI file with 0 ticks per beat");
    file->format = static_cast<int32_t>(format);
    file->ticks_per_beat = static_cast<int32_t>(division);
    // Chunks of other kinds are skipped; a track count beyond the chunks present is forgiven.
    while (file->tracks.size() < tracks && r.Left() >= 8) {
        bool is_track = std::memcmp(r.at, "MTrk", 4) == 0;
        r.at += 4;
        uint32_t chunk = 0;
        // Cannot fail: the loop condition ensured 8 bytes and the name took 4.
        ReadU32(&r, &chunk);
        if (chunk > r.Left()) return Fail(error, "a chunk runs past the end of the file");
        // Confines the track to its own chunk, so a damaged event cannot run on into the next one.
        Reader body{r.at, r.at + chunk};
        r.at += chunk;
        if (!is_track) continue;
        file->tracks.emplace_back();
        if (!ParseTrack(&body, &file->tracks.back(), error)) return false;
    }
    if (file->tracks.empty()) return Fail(error, "a MIDI file without tracks");
    return true;
}

// Checks type and size before opening, so memory is reserved only for a regular file within
// MIDI_FILE_MAX.
bool MidiFile_Read(const char* path, MidiFile* file, std::string* error)
{
    struct stat info;
    if (stat(path, &info) != 0) return Fail(error, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return Fail(error, "not a regular file");
    if (static_cast<uint64_t>(info.st_size) > MIDI_FILE_MAX) return Fail(error, "too large for a MIDI file");
    FILE* f = std::fopen(path, "rb");
    if (!f) return Fail(error, std::strerror(errno));
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return Fail(error, "read error");
    // Passes the count actually read, in case the file became shorter after stat. An empty file
    // fails in the parser as having no MThd header.
    return MidiFile_Parse(bytes.data(), got, file, error);
}

// Starts with the fixed 6-byte header, then writes one MTrk chunk per track. Each event carries
// its full status, so the output does not use running status.
std::vector<uint8_t> MidiFile_Bytes(const MidiFile& file)
{
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(file.format));
    out.push_back(static_cast<uint8_t>(file.tracks.size() >> 8));
    out.push_back(static_cast<uint8_t>(file.tracks.size()));
    // The mask keeps the top bit clear, so the value cannot be taken for SMPTE timing: 480 is
    // written as 01 E0.
    out.push_back(static_cast<uint8_t>(file.ticks_per_beat >> 8 & 0x7F));
    out.push_back(static_cast<uint8_t>(file.ticks_per_beat));
    for (const MidiTrack& track : file.tracks) {
        std::vector<MidiEvent> events = track.events;
        // Sorts a copy, so the caller's track is unchanged. The sort is stable because events on
        // the same tick must keep their order, such as a program change before the note that uses
        // it.
        std::stable_sort(events.begin(), events.end(),
                         [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
        std::vector<uint8_t> body;
        int64_t tick = 0;
        for (const MidiEvent& e : events) {
            // End events are dropped wherever they stand, and exactly one is written after the
            // loop.
            if (e.status == 0xFF && e.meta == MIDI_META_END_OF_TRACK) continue;
            // After sorting, this matters only for negative ticks, which are moved to 0.
            int64_t at = std::max(e.tick, tick);
            PutVarLen(&body, static_cast<uint32_t>(std::min<int64_t>(at - tick, 0x0FFFFFFF)));
            tick = at;
            body.push_back(e.status);
            if (e.status >= 0xF0) {
                if (e.status == 0xFF) body.push_back(e.meta);
                PutVarLen(&body, static_cast<uint32_t>(e.bytes.size()));
                body.insert(body.end(), e.bytes.begin(), e.bytes.end());
            } else {
                // Masked to 7 bits, because a data byte with the top bit set would be read as a
                // status.
                for (int i = 0; i < DataBytes(e.status); i++) body.push_back(e.data[i] & 0x7F);
            }
        }
        // Nonzero only when a dropped end event lay after the last written one, which keeps the
        // silence at the end: a last note event at 960 and an end at 1920 give 960.
        int64_t last = events.empty() ? 0 : std::max<int64_t>(events.back().tick - tick, 0);
        PutVarLen(&body, static_cast<uint32_t>(last));
        body.insert(body.end(), {0xFF, MIDI_META_END_OF_TRACK, 0});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        // The chunk's size goes before its contents, which is why the body is built in a vector of
        // its own first.
        PutU32(&out, static_cast<uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

// Both data bytes are stored whatever the status; MidiFile_Bytes leaves out data2 for messages
// that carry one byte.
MidiEvent MidiEvent_Channel(int64_t tick, uint8_t status, uint8_t data1, uint8_t data2)
{
    MidiEvent e;
    e.tick = tick;
    e.status = status;
    e.data[0] = data1;
    e.data[1] = data2;
    return e;
}

// bytes is the bare payload: the writer adds the FF, the type and the length.
MidiEvent MidiEvent_Meta(int64_t tick, uint8_t meta, const std::string& bytes)
{
    MidiEvent e;
    e.tick = tick;
    e.status = 0xFF;
    e.meta = meta;
    e.bytes = bytes;
    return e;
}
