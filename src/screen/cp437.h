// Code page 437: every byte's glyph, written in UTF-8, so that no byte of a
// list file ever reaches the output raw.
#pragma once

#include <string>
#include <string_view>

namespace dialsift {

// The UTF-8 form of the glyph code page 437 shows for the byte (0x01 is ☺,
// 0x1B is ←, 0xE1 is ß; 0x00 and 0xFF show as blanks).
std::string_view Cp437Glyph(unsigned char byte);

// The same glyph as one UTF-16 code unit (every glyph lies in the Basic
// Multilingual Plane), for a console drawn as cells.
char16_t Cp437CodePoint(unsigned char byte);

// Appends the glyphs of the bytes to out.
void AppendCp437(std::string& out, std::string_view bytes);

}  // namespace dialsift
