// What `dvtool info` prints, written once and shown two ways: as indented "key: value" lines for
// people, or as JSON for programs. Keys are given in JSON form ("clocks_per_beat"); the text form
// shows them with spaces.
//
// Inside a list, the key of a section or value is only the label of the text form ("unit 0");
// JSON writes the item without it.
#pragma once

#include "engine/materials/point32.h"
#include "tools/dvtool/json_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

struct Report {
    bool json = false;
    FILE* file = nullptr;
    JsonWriter writer;
    int32_t depth = 0;                // text form: indentation level
    struct Level {
        bool is_list;
        int32_t items;
    };
    std::vector<Level> levels;  // text form: the open sections and lists
};

// Starts the report; a JSON report opens its top-level object.
void Report_Start(Report* report, FILE* file, bool json);
// Closes the top-level object (JSON) and flushes.
void Report_Finish(Report* report);

void Report_BeginSection(Report* report, const char* key);
void Report_EndSection(Report* report);
void Report_BeginList(Report* report, const char* key);
void Report_EndList(Report* report);

void Report_Int(Report* report, const char* key, int64_t value);
// A key value: a number in JSON, hexadecimal in the text form (keys are 256 steps per semitone).
void Report_Key(Report* report, const char* key, int32_t value);
void Report_Float(Report* report, const char* key, float value);
// A value with a fixed number of decimals.
void Report_Fixed(Report* report, const char* key, double value, int32_t decimals);
void Report_Bool(Report* report, const char* key, bool value);
// `length` bytes of a text from a file; a null text is JSON null and "(none)" in the text form,
// an empty one "" and "(empty)".
void Report_Text(Report* report, const char* key, const char* text, size_t length);
// A text of this program (a zero-terminated constant).
void Report_Word(Report* report, const char* key, const char* word);
// Names of the set bits of a flag set: a list of strings in JSON, words joined by spaces in the
// text form ("-" when none is set). `names[i]` is the name of bit i.
void Report_Flags(Report* report, const char* key, int32_t flags, const char* const* names, int32_t name_count);
// (x, y) pairs: [[x, y], ...] in JSON, "(x, y) ..." on one line in the text form.
void Report_Points(Report* report, const char* key, const Point32* points, int32_t count);
