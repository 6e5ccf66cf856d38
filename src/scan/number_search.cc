#include "scan/number_search.h"

#include <algorithm>

#include "platform/line_reader.h"
#include "scan/exchange_table.h"

namespace dialsift {
namespace {

constexpr size_t kWindow = 13;
constexpr size_t kNone = std::string_view::npos;

}  // namespace

NumberSearch::NumberSearch(std::string_view areacode, const ExchangeTable& exchanges,
                           bool header_lines)
    : areacode_(areacode, true),
      name_("NAME", true),
      sysop_("SYSOP", true),
      exchanges_(exchanges),
      header_lines_(header_lines) {}

void NumberSearch::CheckWindow(std::string_view window, const FoundLine& line,
                               SearchResults& results) const {
  char digits[kWindow];
  size_t count = 0;
  for (char c : window) {
    digits[count] = c;
    count += c >= '0' && c <= '9';
  }
  if (count != 10) return;
  std::string_view ten_digits(digits, 10);
  if (!exchanges_.IsLocalExchange(ten_digits.substr(3, 3))) return;
  results.CandidateLine(line, ten_digits);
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
  if (at != kNone) CheckWindow(line.substr(at, kWindow), FoundLine(line), results);
}

bool NumberSearch::SearchFile(BlockReader& reader, SearchResults& results) const {
  const TextSearch* name = header_lines_ ? &name_ : nullptr;
  for (std::string_view block; !(block = reader.NextBlock()).empty();) {
    // One pass over the block finds the area code and NAME; a line without
    // either is never looked at.
    size_t hit = areacode_.FindEither(block, 0, name);
    while (hit != kNone) {
      const BlockReader::Line line = reader.TakeLineAt(hit);
      // The first hit of each text in the line is its first occurrence there,
      // unless it runs past the line's end (a text holding a line-end byte).
      size_t area_at = kNone, name_at = kNone;
      for (; hit < line.next; hit = areacode_.FindEither(block, hit + 1, name)) {
        if (area_at == kNone && areacode_.At(block, hit)) area_at = hit;
        if (name != nullptr && name_at == kNone && name_.At(block, hit)) name_at = hit;
        if (area_at != kNone && (name == nullptr || name_at != kNone)) {
          hit = areacode_.FindEither(block, line.next, name);
          break;
        }
      }
      if (name_at != kNone && name_at + name_.size() <= line.end) {
        std::string_view text = reader.Text(line);
        if (sysop_.Find(text) != kNone) {
          const size_t start = static_cast<size_t>(text.data() - block.data());
          results.HeaderLine(static_cast<int16_t>(name_at - start + 1));
        }
      }
      if (area_at != kNone && area_at + areacode_.size() <= line.end) {
        CheckWindow(block.substr(area_at, std::min(kWindow, line.end - area_at)),
                    FoundLine(reader, line), results);
      }
    }
    reader.SkipBlock();
    results.BlockSearched();
  }
  return !reader.Cancelled();
}

}  // namespace dialsift
