// The program's bytes on Windows and the system's UTF-16: the one place
// where text crosses between them. The program's bytes are the console's
// OEM code page (437 on a US system); every call that takes or gives text
// uses the wide API and converts here.
#pragma once

#include <string>
#include <string_view>

namespace dialsift {

// The console's output code page, or the system's OEM code page without a
// console (or when the console's is UTF-8, which is no single-byte page).
unsigned WindowsCodePage();

// The bytes as UTF-16, every byte one character.
std::wstring WideFromBytes(std::string_view bytes, unsigned code_page);
// The UTF-16 text as bytes of the code page, "?" for a character it lacks.
std::string BytesFromWide(std::wstring_view wide, unsigned code_page);

// UTF-8 (the screen's text, the key names) and UTF-16; a malformed byte
// becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view wide);

// Text for a redirected standard output or error: the screen's UTF-8 text,
// whose characters are the code page 437 glyphs of the program's bytes, as
// those bytes again (the code page's text, whichever code page it is), "?"
// for a glyph of a control byte; each LF as CR LF (a CR LF already there is
// kept).
std::string RedirectedText(std::string_view utf8, bool& last_was_cr);

// The character the code page shows for the byte whose code page 437 glyph
// is given; the glyph itself for the glyphs of the control bytes, and on
// code page 437.
char16_t GlyphInCodePage(char16_t glyph437, unsigned code_page);

}  // namespace dialsift
