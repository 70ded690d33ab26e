/*
 * Writes each value either as a JSON item or as an indented text line, chosen once in
 * Report_Start. Every value passes through Label first, which writes the key and counts the item
 * in the innermost open level; the value follows at once. Sections and lists push a level and pop
 * it again, and that stack decides whether JSON needs a key and whether a list turned out empty.
 * Begin and end calls must therefore pair up, between one Report_Start and one Report_Finish.
 */
#include "tools/dvtool/report.h"
#include "tools/dvtool/text_out.h"

#include <cstring>

// Clears the depth and the levels, so a Report can be used again for another output.
void Report_Start(Report* r, FILE* file, bool json)
{
    r->json = json;
    r->file = file;
    r->depth = 0;
    r->levels.clear();
    if (json) {
        Json_Start(&r->writer, file);
        Json_BeginObject(&r->writer);
    }
}

void Report_Finish(Report* r)
{
    if (r->json) {
        Json_EndObject(&r->writer);
        Json_Finish(&r->writer);
    }
    std::fflush(r->file);
}

// Only the innermost level counts: a section inside a list has keys again. With no level open the
// answer is false, as the top of a JSON report is an object.
static bool InList(const Report* r) { return !r->levels.empty() && r->levels.back().is_list; }

// JSON: the key, unless the value is a list item. Text: the indented label and ": ".
static void Label(Report* r, const char* key, bool opens_level)
{
    // Runs before Begin pushes its own level, so a nested section counts as one item of its
    // parent. The top level keeps no count.
    if (!r->levels.empty()) r->levels.back().items++;
    if (r->json) {
        if (!InList(r)) Json_Key(&r->writer, key);
        return;
    }
    for (int32_t i = 0; i < r->depth; i++) std::fputs("  ", r->file);
    // Turns "clocks_per_beat" into "clocks per beat"; JSON gets the key unchanged.
    for (const char* c = key; *c; c++) std::fputc(*c == '_' ? ' ' : *c, r->file);
    std::fputs(opens_level ? ":\n" : ": ", r->file);
}

static void Begin(Report* r, const char* key, bool is_list)
{
    Label(r, key, true);
    if (r->json) {
        if (is_list) Json_BeginArray(&r->writer, false);
        else Json_BeginObject(&r->writer);
    }
    r->depth++;
    r->levels.push_back({is_list, 0});
}

// Needs an open level, since back() on an empty vector is undefined. What to close is read from
// the stack, so ending a list with Report_EndSection would still close a list.
static void End(Report* r)
{
    Report::Level level = r->levels.back();
    r->levels.pop_back();
    bool is_list = level.is_list;
    // Printed before the depth is lowered, so "(none)" is indented like the items it stands for.
    // JSON shows the empty array by itself.
    if (!r->json && is_list && level.items == 0) {
        for (int32_t i = 0; i < r->depth; i++) std::fputs("  ", r->file);
        std::fputs("(none)\n", r->file);
    }
    r->depth--;
    if (r->json) {
        if (is_list) Json_EndArray(&r->writer);
        else Json_EndObject(&r->writer);
    }
}

void Report_BeginSection(Report* r, const char* key) { Begin(r, key, false); }
void Report_EndSection(Report* r) { End(r); }
void Report_BeginList(Report* r, const char* key) { Begin(r, key, true); }
void Report_EndList(Report* r) { End(r); }

void Report_Int(Report* r, const char* key, int64_t value)
{
    Label(r, key, false);
    if (r->json) Json_Int(&r->writer, value);
    else std::fprintf(r->file, "%lld\n", static_cast<long long>(value));
}

void Report_Key(Report* r, const char* key, int32_t value)
{
    Label(r, key, false);
    // At least four digits: 24576 prints as 0x6000. A negative value is shown as its unsigned
    // 32-bit form, so -1 prints as 0xFFFFFFFF.
    if (r->json) Json_Int(&r->writer, value);
    else std::fprintf(r->file, "0x%04X\n", static_cast<unsigned>(value));
}

void Report_Float(Report* r, const char* key, float value)
{
    Label(r, key, false);
    if (r->json) {
        Json_Float(&r->writer, value);
    } else {
        char buffer[48];
        // Takes the JSON writer's own formatter for the text form instead of a printf format.
        Json_FormatFloat(buffer, sizeof buffer, value);
        std::fprintf(r->file, "%s\n", buffer);
    }
}

void Report_Fixed(Report* r, const char* key, double value, int32_t decimals)
{
    Label(r, key, false);
    if (r->json) Json_Fixed(&r->writer, value, decimals);
    else std::fprintf(r->file, "%.*f\n", static_cast<int>(decimals), value);
}

void Report_Bool(Report* r, const char* key, bool value)
{
    Label(r, key, false);
    if (r->json) Json_Bool(&r->writer, value);
    else std::fputs(value ? "yes\n" : "no\n", r->file);
}

void Report_Text(Report* r, const char* key, const char* text, size_t length)
{
    Label(r, key, false);
    if (r->json) {
        Json_String(&r->writer, text, length);
        return;
    }
    // Null is tested before the length, so a missing text and an empty one stay distinct. The
    // bytes are passed on with their length and need no terminating zero.
    if (!text) std::fputs("(none)", r->file);
    else if (length == 0) std::fputs("(empty)", r->file);
    else TextOut_WriteSafe(r->file, text, length);
    std::fputc('\n', r->file);
}

// The word must not be null, because strlen reads it before Report_Text could test it.
void Report_Word(Report* r, const char* key, const char* word) { Report_Text(r, key, word, std::strlen(word)); }

void Report_Flags(Report* r, const char* key, int32_t flags, const char* const* names, int32_t name_count)
{
    Label(r, key, false);
    if (r->json) Json_BeginArray(&r->writer, true);
    bool any = false;
    for (int32_t bit = 0; bit < 32; bit++) {
        // Shifted as unsigned, so bit 31 of a negative value is tested like the others.
        if (!(static_cast<uint32_t>(flags) >> bit & 1u)) continue;
        char unknown[16];
        std::snprintf(unknown, sizeof unknown, "bit%d", static_cast<int>(bit));
        // Bits without a name are still shown: flags 5 with two names give names[0] and "bit2".
        const char* name = bit < name_count ? names[bit] : unknown;
        if (r->json) Json_String(&r->writer, name, std::strlen(name));
        else std::fprintf(r->file, any ? " %s" : "%s", name);
        any = true;
    }
    if (r->json) Json_EndArray(&r->writer);
    else std::fputs(any ? "\n" : "-\n", r->file);
}

// The pairs go straight to the writer, so the whole list of points counts as one item of the open
// level. No points give an empty array in JSON and "-" in the text form.
void Report_Points(Report* r, const char* key, const Point32* points, int32_t count)
{
    Label(r, key, false);
    if (r->json) {
        Json_BeginArray(&r->writer, true);
        for (int32_t i = 0; i < count; i++) {
            Json_BeginArray(&r->writer, true);
            Json_Int(&r->writer, points[i].x);
            Json_Int(&r->writer, points[i].y);
            Json_EndArray(&r->writer);
        }
        Json_EndArray(&r->writer);
        return;
    }
    for (int32_t i = 0; i < count; i++) {
        std::fprintf(r->file, i ? " (%d, %d)" : "(%d, %d)", static_cast<int>(points[i].x),
                     static_cast<int>(points[i].y));
    }
    std::fputs(count ? "\n" : "-\n", r->file);
}
