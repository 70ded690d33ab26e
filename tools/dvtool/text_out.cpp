/*
 * Checks UTF-8 one sequence at a time and prints text through that check. The lead byte sets the
 * sequence length and the bounds of the second byte; the writer then advances by the length
 * returned, or by one byte when it is 0.
 */
#include "tools/dvtool/text_out.h"

size_t TextOut_Utf8Length(const unsigned char* s, size_t length)
{
    unsigned char c = s[0];
    if (c < 0x80) return 1;
    size_t need;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        need = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 3;
        if (c == 0xE0) low = 0xA0;   // overlong
        if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 4;
        if (c == 0xF0) low = 0x90;   // overlong
        if (c == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // The length test runs first so that no byte past the end is read: E2 82 with two bytes left
    // needs 3 and gives 0.
    if (length < need || s[1] < low || s[1] > high) return 0;
    for (size_t i = 2; i < need; i++) {
        if (s[i] < 0x80 || s[i] > 0xBF) return 0;
    }
    return need;
}

void TextOut_WriteSafe(FILE* file, const char* text, size_t length)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;) {
        size_t n = TextOut_Utf8Length(s + i, length - i);
        // A malformed byte is escaped alone, so valid text right after it survives: C3 41 prints
        // as \xC3 and then A.
        if (n == 0 || (n == 1 && (s[i] < 0x20 || s[i] == 0x7F))) {
            std::fprintf(file, "\\x%02X", s[i]);
            i++;
        } else if (s[i] == '\\') {
            std::fputs("\\\\", file);
            i++;
        } else {
            std::fwrite(s + i, 1, n, file);
            i += n;
        }
    }
}
