// Printing text that came from a file: names and comments are bytes, not trusted to be UTF-8 or
// free of terminal control codes.
#pragma once

#include <cstddef>
#include <cstdio>

// Length of the well-formed UTF-8 sequence (1 to 4 bytes) at the start of `text`, or 0 when the
// bytes there are not one (a stray continuation byte, an overlong form, a surrogate, a cut-off
// sequence). `length` is the number of bytes available; it must be at least 1.
size_t TextOut_Utf8Length(const unsigned char* text, size_t length);
// Writes `length` bytes for a human reader: well-formed UTF-8 as it stands, control characters
// and malformed bytes as \xNN escapes, a backslash doubled, so that nothing in a file can move
// the cursor or switch the terminal's state.
void TextOut_WriteSafe(FILE* file, const char* text, size_t length);
