// A small JSON writer for dvtool's machine-readable output. It keeps the commas, the nesting and
// the indentation; strings are escaped and malformed UTF-8 becomes U+FFFD, numbers that JSON
// cannot hold (NaN, infinities) become null, so the output is always valid JSON.
//
// The caller pairs every Begin with its End and gives a key before each value inside an object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

struct JsonWriter {
    FILE* file = nullptr;
    struct Level {
        bool is_array;
        bool inline_items;  // an array written on one line
        int32_t items;
    };
    std::vector<Level> levels;
    bool after_key = false;  // a key was written; its value comes next
};

// Starts a document on `file`.
void Json_Start(JsonWriter* writer, FILE* file);
// Ends the document with a newline (all levels must be closed).
void Json_Finish(JsonWriter* writer);

void Json_BeginObject(JsonWriter* writer);
void Json_EndObject(JsonWriter* writer);
// `inline_items`: the whole array on one line (short lists of numbers).
void Json_BeginArray(JsonWriter* writer, bool inline_items);
void Json_EndArray(JsonWriter* writer);
// The key of the next value inside an object.
void Json_Key(JsonWriter* writer, const char* key);

// `length` bytes of `text`; a null text writes null.
void Json_String(JsonWriter* writer, const char* text, size_t length);
void Json_Int(JsonWriter* writer, int64_t value);
// The shortest text that reads back as the same float / double.
void Json_Float(JsonWriter* writer, float value);
void Json_Double(JsonWriter* writer, double value);
// A fixed number of decimals (lengths in seconds).
void Json_Fixed(JsonWriter* writer, double value, int32_t decimals);
void Json_Bool(JsonWriter* writer, bool value);
void Json_Null(JsonWriter* writer);

// The shortest round-trip text of a float or double into `buffer` (at least 32 bytes); "nan",
// "inf" or "-inf" for the values that have no number.
void Json_FormatFloat(char* buffer, size_t size, float value);
void Json_FormatDouble(char* buffer, size_t size, double value);
