#include "scan/number_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/line_reader.h"
#include "scan/exchange_table.h"

namespace dialsift {
namespace {

constexpr size_t kWindow = 13;
constexpr size_t kNone = std::string_view::npos;

// One bit per byte of the word that is a digit, the first byte the lowest:
// eight bytes tested at once (the high bit clear, the low seven bits in
// '0' to '9').
uint32_t DigitBits(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  constexpr uint64_t kHighs = 0x8080808080808080u;
  const uint64_t low = word & ~kHighs;
  // The high bit of each byte: at least '0', and not past '9'.
  const uint64_t digits =
      (low + 0x5050505050505050u) & ~(low + 0x4646464646464646u) & ~word & kHighs;
  return static_cast<uint32_t>(((digits >> 7) * 0x0102040810204080u) >> 56);
}

// The bits set in each value of seven bits (the build targets processors
// without a population-count instruction).
constexpr auto kBitsSet = [] {
  std::array<uint8_t, 128> counts{};
  for (size_t i = 1; i < counts.size(); ++i)
    counts[i] = static_cast<uint8_t>(counts[i / 2] + i % 2);
  return counts;
}();

// The bits set in the low 14 of bits (a window's).
int CountBits14(uint32_t bits) { return kBitsSet[bits & 0x7F] + kBitsSet[bits >> 7 & 0x7F]; }

// The digit at the lowest bit of bits, which is then cleared.
int TakeDigit(const char* window, uint32_t& bits) {
  const int at = std::countr_zero(bits);
  bits &= bits - 1;
  return window[at] - '0';
}

// Hands the ten digits of a local number on. Kept out of CheckWindow, which
// every area code found goes through, so that only a local number pays for
// the stack protector's guard of the digits' array.
[[gnu::noinline]] void HandOnNumber(const char* window, uint32_t bits, const FoundLine& line,
                                    SearchResults& results) {
  char digits[10];
  for (char& digit : digits) digit = static_cast<char>('0' + TakeDigit(window, bits));
  results.CandidateLine(line, std::string_view(digits, sizeof digits));
}

}  // namespace

NumberSearch::NumberSearch(std::string_view areacode, const ExchangeTable& exchanges,
                           bool header_lines)
    : areacode_(areacode, true),
      name_("NAME", true),
      sysop_("SYSOP", true),
      exchanges_(exchanges),
      header_lines_(header_lines) {}

void NumberSearch::CheckWindow(std::string_view window, size_t readable, const FoundLine& line,
                               SearchResults& results) const {
  const char* at = window.data();
  uint32_t bits = 0;
  if (readable >= 16) {
    bits = (DigitBits(at) | DigitBits(at + 8) << 8) & ((uint32_t{1} << window.size()) - 1);
  } else {
    for (size_t i = 0; i < window.size(); ++i) bits |= uint32_t{at[i] >= '0' && at[i] <= '9'} << i;
  }
  if (CountBits14(bits) != 10) return;
  // Digits 4 to 6 are the exchange.
  uint32_t exchange_bits = bits;
  for (int skip = 0; skip < 3; ++skip) exchange_bits &= exchange_bits - 1;
  int exchange = TakeDigit(at, exchange_bits) * 100;
  exchange += TakeDigit(at, exchange_bits) * 10;
  exchange += TakeDigit(at, exchange_bits);
  if (!exchanges_.IsLocalExchange(exchange)) return;
  HandOnNumber(at, bits, line, results);
}

void NumberSearch::SearchLine(std::string_view line, SearchResults& results) const {
  if (header_lines_) {
    size_t name = name_.Find(line);
    if (name != kNone && sysop_.Find(line) != kNone) {
      results.HeaderLine(static_cast<int16_t>(name + 1));
    }
  }
  // The window is cut at the end of the line, so a number that ends its line
  // counts.
  size_t at = areacode_.Find(line);
  if (at != kNone) {
    CheckWindow(line.substr(at, kWindow), line.size() - at, FoundLine(line), results);
  }
}

bool NumberSearch::SearchFile(BlockReader& reader, SearchResults& results) const {
  // NULs and Ctrl-Z are found by the pass that marks the area code; the
  // reader deals with them only where that pass finds one.
  reader.LeaveStops();
  for (std::string_view block; !(block = reader.NextBlock()).empty();) {
    // One pass over the block finds the area code and NAME; a line holding
    // neither is never looked at.
    // It marks the line ends too: a line's bounds are found by bit scans.
    TextSearch::Walk walk(areacode_, header_lines_ ? &name_ : nullptr, block, reader.LineEndByte());
    walk.OnStops([](void* context,
                    size_t from) { return static_cast<BlockReader*>(context)->DropStops(from); },
                 &reader);
    auto next_end = [&walk](size_t from) { return walk.NextMarked(from); };
    // The first place of each text in the line is its first occurrence
    // there, unless it runs past the line's end (a text holding a line-end
    // byte).
    auto check_area = [&](size_t area_at, const BlockReader::Line& line) {
      if (area_at + areacode_.size() <= line.end) {
        const std::string_view haystack = walk.haystack();
        CheckWindow(haystack.substr(area_at, std::min(kWindow, line.end - area_at)),
                    haystack.size() - area_at, FoundLine(reader, line), results);
      }
    };
    if (!header_lines_) {
      // Every place is the area code's.
      for (size_t at = walk.Next(0).at; at != kNone;) {
        const BlockReader::Line line = reader.TakeLineAt(at, next_end);
        if (line.next <= at) break;  // its line is not whole (below)
        check_area(at, line);
        at = walk.Next(line.next).at;
      }
    } else {
      for (TextSearch::Walk::Place hit = walk.Next(0); hit.at != kNone;) {
        const BlockReader::Line line = reader.TakeLineAt(hit.at, next_end);
        // NULs dropped on the way to its end may have taken the line end
        // away: the line is not whole in this block, which ends before it.
        if (line.next <= hit.at) break;
        size_t area_at = kNone, name_at = kNone;
        for (; hit.at < line.next; hit = walk.Next(hit.at + 1)) {
          if (area_at == kNone && hit.first) area_at = hit.at;
          if (name_at == kNone && hit.other) name_at = hit.at;
          if (area_at != kNone && name_at != kNone) {
            hit = walk.Next(line.next);
            break;
          }
        }
        if (name_at != kNone && name_at + name_.size() <= line.end) {
          std::string_view text = reader.Text(line);
          if (sysop_.Find(text) != kNone) {
            const size_t start = static_cast<size_t>(text.data() - walk.haystack().data());
            results.HeaderLine(static_cast<int16_t>(name_at - start + 1));
          }
        }
        if (area_at != kNone) check_area(area_at, line);
      }
    }
    reader.SkipBlock();
    results.BlockSearched();
  }
  return !reader.Cancelled();
}

}  // namespace dialsift
