/*
 * Turns code page 437 bytes into Unicode through one constant table indexed by byte value, whose
 * entries hold the glyphs in UTF-8. The UTF-8 lookup hands out a table entry as it stands, the
 * UTF-16 form is decoded from the same entry, and the string form copies plain ASCII through and
 * takes the other glyphs from the table. A changed entry therefore shows in the cell form and the
 * UTF-8 form alike, as long as it stays one character of at most three bytes.
 */
#include "screen/cp437.h"

#include <array>

namespace dialsift {
namespace {

// The glyphs of bytes 0x00 to 0xFF in UTF-8. The control range shows the
// symbols the PC's character generator draws for it.
// clang-format off
constexpr std::array<std::string_view, 256> kGlyphs = {
    "\x20", "\xE2\x98\xBA", "\xE2\x98\xBB", "\xE2\x99\xA5", "\xE2\x99\xA6", "\xE2\x99\xA3", "\xE2\x99\xA0", "\xE2\x80\xA2",  // 00  ☺☻♥♦♣♠•
    "\xE2\x97\x98", "\xE2\x97\x8B", "\xE2\x97\x99", "\xE2\x99\x82", "\xE2\x99\x80", "\xE2\x99\xAA", "\xE2\x99\xAB", "\xE2\x98\xBC",  // 08 ◘○◙♂♀♪♫☼
    "\xE2\x96\xBA", "\xE2\x97\x84", "\xE2\x86\x95", "\xE2\x80\xBC", "\xC2\xB6", "\xC2\xA7", "\xE2\x96\xAC", "\xE2\x86\xA8",  // 10 ►◄↕‼¶§▬↨
    "\xE2\x86\x91", "\xE2\x86\x93", "\xE2\x86\x92", "\xE2\x86\x90", "\xE2\x88\x9F", "\xE2\x86\x94", "\xE2\x96\xB2", "\xE2\x96\xBC",  // 18 ↑↓→←∟↔▲▼
    " ", "!", "\"", "#", "$", "%", "&", "'",  // 20  !"#$%&'
    "(", ")", "*", "+", ",", "-", ".", "/",  // 28 ()*+,-./
    "0", "1", "2", "3", "4", "5", "6", "7",  // 30 01234567
    "8", "9", ":", ";", "<", "=", ">", "?",  // 38 89:;<=>?
    "@", "A", "B", "C", "D", "E", "F", "G",  // 40 @ABCDEFG
    "H", "I", "J", "K", "L", "M", "N", "O",  // 48 HIJKLMNO
    "P", "Q", "R", "S", "T", "U", "V", "W",  // 50 PQRSTUVW
    "X", "Y", "Z", "[", "\\", "]", "^", "_",  // 58 XYZ[\]^_
    "`", "a", "b", "c", "d", "e", "f", "g",  // 60 `abcdefg
    "h", "i", "j", "k", "l", "m", "n", "o",  // 68 hijklmno
    "p", "q", "r", "s", "t", "u", "v", "w",  // 70 pqrstuvw
    "x", "y", "z", "{", "|", "}", "~", "\xE2\x8C\x82",  // 78 xyz{|}~⌂
    "\xC3\x87", "\xC3\xBC", "\xC3\xA9", "\xC3\xA2", "\xC3\xA4", "\xC3\xA0", "\xC3\xA5", "\xC3\xA7",  // 80 Çüéâäàåç
    "\xC3\xAA", "\xC3\xAB", "\xC3\xA8", "\xC3\xAF", "\xC3\xAE", "\xC3\xAC", "\xC3\x84", "\xC3\x85",  // 88 êëèïîìÄÅ
    "\xC3\x89", "\xC3\xA6", "\xC3\x86", "\xC3\xB4", "\xC3\xB6", "\xC3\xB2", "\xC3\xBB", "\xC3\xB9",  // 90 ÉæÆôöòûù
    "\xC3\xBF", "\xC3\x96", "\xC3\x9C", "\xC2\xA2", "\xC2\xA3", "\xC2\xA5", "\xE2\x82\xA7", "\xC6\x92",  // 98 ÿÖÜ¢£¥₧ƒ
    "\xC3\xA1", "\xC3\xAD", "\xC3\xB3", "\xC3\xBA", "\xC3\xB1", "\xC3\x91", "\xC2\xAA", "\xC2\xBA",  // A0 áíóúñÑªº
    "\xC2\xBF", "\xE2\x8C\x90", "\xC2\xAC", "\xC2\xBD", "\xC2\xBC", "\xC2\xA1", "\xC2\xAB", "\xC2\xBB",  // A8 ¿⌐¬½¼¡«»
    "\xE2\x96\x91", "\xE2\x96\x92", "\xE2\x96\x93", "\xE2\x94\x82", "\xE2\x94\xA4", "\xE2\x95\xA1", "\xE2\x95\xA2", "\xE2\x95\x96",  // B0 ░▒▓│┤╡╢╖
    "\xE2\x95\x95", "\xE2\x95\xA3", "\xE2\x95\x91", "\xE2\x95\x97", "\xE2\x95\x9D", "\xE2\x95\x9C", "\xE2\x95\x9B", "\xE2\x94\x90",  // B8 ╕╣║╗╝╜╛┐
    "\xE2\x94\x94", "\xE2\x94\xB4", "\xE2\x94\xAC", "\xE2\x94\x9C", "\xE2\x94\x80", "\xE2\x94\xBC", "\xE2\x95\x9E", "\xE2\x95\x9F",  // C0 └┴┬├─┼╞╟
    "\xE2\x95\x9A", "\xE2\x95\x94", "\xE2\x95\xA9", "\xE2\x95\xA6", "\xE2\x95\xA0", "\xE2\x95\x90", "\xE2\x95\xAC", "\xE2\x95\xA7",  // C8 ╚╔╩╦╠═╬╧
    "\xE2\x95\xA8", "\xE2\x95\xA4", "\xE2\x95\xA5", "\xE2\x95\x99", "\xE2\x95\x98", "\xE2\x95\x92", "\xE2\x95\x93", "\xE2\x95\xAB",  // D0 ╨╤╥╙╘╒╓╫
    "\xE2\x95\xAA", "\xE2\x94\x98", "\xE2\x94\x8C", "\xE2\x96\x88", "\xE2\x96\x84", "\xE2\x96\x8C", "\xE2\x96\x90", "\xE2\x96\x80",  // D8 ╪┘┌█▄▌▐▀
    "\xCE\xB1", "\xC3\x9F", "\xCE\x93", "\xCF\x80", "\xCE\xA3", "\xCF\x83", "\xC2\xB5", "\xCF\x84",  // E0 αßΓπΣσµτ
    "\xCE\xA6", "\xCE\x98", "\xCE\xA9", "\xCE\xB4", "\xE2\x88\x9E", "\xCF\x86", "\xCE\xB5", "\xE2\x88\xA9",  // E8 ΦΘΩδ∞φε∩
    "\xE2\x89\xA1", "\xC2\xB1", "\xE2\x89\xA5", "\xE2\x89\xA4", "\xE2\x8C\xA0", "\xE2\x8C\xA1", "\xC3\xB7", "\xE2\x89\x88",  // F0 ≡±≥≤⌠⌡÷≈
    "\xC2\xB0", "\xE2\x88\x99", "\xC2\xB7", "\xE2\x88\x9A", "\xE2\x81\xBF", "\xC2\xB2", "\xE2\x96\xA0", "\xC2\xA0",  // F8 °∙·√ⁿ²■ 
};
// clang-format on

}  // namespace

// The view refers to a string literal, so it stays valid for the whole run; an unsigned char
// cannot index past the 256 entries.
std::string_view Cp437Glyph(unsigned char byte) { return kGlyphs[byte]; }

char16_t Cp437CodePoint(unsigned char byte) {
  // Every glyph is one character of one to three UTF-8 bytes.
  std::string_view glyph = kGlyphs[byte];
  // Where char is signed, 0xE2 would widen to 0xFFE2; the mask keeps the byte's own value.
  const auto unit = [&](size_t i) { return static_cast<char16_t>(glyph[i] & 0xFF); };
  switch (glyph.size()) {
    case 1:
      return unit(0);
    case 2:
      // Five bits of the lead byte, then six of the next: 0xE1 is stored as C3 9F, giving 0x03 <<
      // 6 | 0x1F = 0xDF.
      return static_cast<char16_t>((unit(0) & 0x1F) << 6 | (unit(1) & 0x3F));
    default:
      // Four bits, then six and six, which just fill 16 bits: 0x01 is stored as E2 98 BA, giving
      // 0x2000 | 0x600 | 0x3A = 0x263A.
      return static_cast<char16_t>((unit(0) & 0x0F) << 12 | (unit(1) & 0x3F) << 6 |
                                   (unit(2) & 0x3F));
  }
}

// What out already holds is kept. The bytes must not be a view into out, as appending may move its
// storage.
void AppendCp437(std::string& out, std::string_view bytes) {
  size_t run = 0;  // start of the current run of plain ASCII bytes
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    // 0x7F is ASCII too but has a glyph of its own, so it ends a run like the control bytes and
    // those from 0x80 up.
    if (byte >= 0x20 && byte < 0x7F) continue;
    // The run goes out before the glyph to keep the order: for 41 01 42, "A" is appended at i = 1,
    // then the glyph, and run becomes 2, leaving "B" for the end. Between two adjacent glyph bytes
    // the run is empty.
    out.append(bytes.substr(run, i - run));
    out.append(kGlyphs[byte]);
    run = i + 1;
  }
  // After a glyph in last place, or with no bytes at all, run equals the size, which substr
  // accepts and answers with an empty view.
  out.append(bytes.substr(run));
}

}  // namespace dialsift
