/*
 * Writes indented JSON straight to a FILE, keeping only a stack of open levels and a flag for a
 * key still waiting for its value. Every key, value and opening bracket first goes through
 * BeforeItem, which alone decides on commas, spaces and line breaks. Begin pushes a level and End
 * pops it. Nothing checks the nesting, so callers must pair the calls themselves.
 */
#include "tools/dvtool/json_writer.h"
#include "tools/dvtool/text_out.h"

#include <charconv>
#include <cmath>
#include <cstring>

void Json_Start(JsonWriter* w, FILE* file)
{
    w->file = file;
    w->levels.clear();
    w->after_key = false;
}

void Json_Finish(JsonWriter* w) { std::fputc('\n', w->file); }

// Two spaces for each open level, so the stack must already have the right depth when this is
// called.
static void Indent(JsonWriter* w)
{
    std::fputc('\n', w->file);
    for (size_t i = 0; i < w->levels.size(); i++) std::fputs("  ", w->file);
}

// What goes before any value or key: the separator from the previous item and the line break.
static void BeforeItem(JsonWriter* w)
{
    // The key has already written the separator and counted the item, so its value follows on the
    // same line and only clears the flag.
    if (w->after_key) {
        w->after_key = false;
        return;
    }
    // The outermost value has no level around it and needs no separator.
    if (w->levels.empty()) return;
    JsonWriter::Level& level = w->levels.back();
    // The count is raised here, so the first item gets no comma. In an inline array, 1 and 2 come
    // out as [1, 2]; in other levels each item starts a new line.
    if (level.items++ > 0) std::fputc(',', w->file);
    if (level.inline_items) {
        if (level.items > 1) std::fputc(' ', w->file);
    } else {
        Indent(w);
    }
}

static void Begin(JsonWriter* w, char open, bool is_array, bool inline_items)
{
    // Runs before the push, because the bracket is an item of the enclosing level.
    BeforeItem(w);
    std::fputc(open, w->file);
    w->levels.push_back({is_array, inline_items, 0});
}

static void End(JsonWriter* w, char close)
{
    // A copy, since pop_back destroys the element. Popping before Indent puts the closing bracket
    // at the depth of the line that opened it; an empty level closes at once, as {} or [].
    JsonWriter::Level level = w->levels.back();
    w->levels.pop_back();
    if (level.items > 0 && !level.inline_items) Indent(w);
    std::fputc(close, w->file);
}

void Json_BeginObject(JsonWriter* w) { Begin(w, '{', false, false); }
void Json_EndObject(JsonWriter* w) { End(w, '}'); }
void Json_BeginArray(JsonWriter* w, bool inline_items) { Begin(w, '[', true, inline_items); }
void Json_EndArray(JsonWriter* w) { End(w, ']'); }

static void WriteQuoted(FILE* file, const char* text, size_t length)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::fputc('"', file);
    for (size_t i = 0; i < length;) {
        size_t n = TextOut_Utf8Length(s + i, length - i);
        if (n == 0) {
            std::fputs("\\ufffd", file);
            i++;
            continue;
        }
        unsigned char c = s[i];
        if (c == '"' || c == '\\') {
            std::fputc('\\', file);
            std::fputc(c, file);
        } else if (c == '\n') {
            std::fputs("\\n", file);
        } else if (c == '\r') {
            std::fputs("\\r", file);
        } else if (c == '\t') {
            std::fputs("\\t", file);
        } else if (c < 0x20 || c == 0x7F) {
            std::fprintf(file, "\\u%04x", c);
        } else {
            std::fwrite(s + i, 1, n, file);
        }
        // n is 1 for all the escaped characters, as they are ASCII; a longer sequence is copied
        // whole.
        i += n;
    }
    std::fputc('"', file);
}

void Json_Key(JsonWriter* w, const char* key)
{
    BeforeItem(w);
    WriteQuoted(w->file, key, std::strlen(key));
    std::fputs(": ", w->file);
    w->after_key = true;
}

void Json_String(JsonWriter* w, const char* text, size_t length)
{
    // Json_Null calls BeforeItem itself, so this must return before the call below, or the item
    // would be counted and separated twice.
    if (!text) return Json_Null(w);
    BeforeItem(w);
    WriteQuoted(w->file, text, length);
}

void Json_Int(JsonWriter* w, int64_t value)
{
    BeforeItem(w);
    std::fprintf(w->file, "%lld", static_cast<long long>(value));
}

// Shared by the float and double versions. The type matters: 0.1f gives "0.1" as a float, but
// would give a long row of digits if widened to double first.
template <typename T>
static void FormatShortest(char* buffer, size_t size, T value)
{
    if (std::isnan(value)) {
        std::snprintf(buffer, size, "nan");
    } else if (std::isinf(value)) {
        std::snprintf(buffer, size, value < 0 ? "-inf" : "inf");
    } else {
        // to_chars adds no terminator, so one byte is held back for it.
        auto result = std::to_chars(buffer, buffer + size - 1, value);
        *result.ptr = '\0';
    }
}

void Json_FormatFloat(char* buffer, size_t size, float value) { FormatShortest(buffer, size, value); }
void Json_FormatDouble(char* buffer, size_t size, double value) { FormatShortest(buffer, size, value); }

template <typename T>
static void WriteNumber(JsonWriter* w, T value)
{
    // JSON has no NaN or infinity. The check comes before BeforeItem because Json_Null does that
    // step itself.
    if (!std::isfinite(value)) return Json_Null(w);
    char buffer[48];
    FormatShortest(buffer, sizeof buffer, value);
    BeforeItem(w);
    std::fputs(buffer, w->file);
}

void Json_Float(JsonWriter* w, float value) { WriteNumber(w, value); }
void Json_Double(JsonWriter* w, double value) { WriteNumber(w, value); }

void Json_Fixed(JsonWriter* w, double value, int32_t decimals)
{
    if (!std::isfinite(value)) return Json_Null(w);
    BeforeItem(w);
    std::fprintf(w->file, "%.*f", static_cast<int>(decimals), value);
}

void Json_Bool(JsonWriter* w, bool value)
{
    BeforeItem(w);
    std::fputs(value ? "true" : "false", w->file);
}

void Json_Null(JsonWriter* w)
{
    BeforeItem(w);
    std::fputs("null", w->file);
}
