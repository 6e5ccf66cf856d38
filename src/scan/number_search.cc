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

bool NumberSearch::SearchFile(LineReader& reader, SearchResults& results) const {
  for (std::string_view block; !(block = reader.NextBlock()).empty();) {
    // The next hit of each text at or after the lines taken so far; a line
    // without one is never looked at.
    size_t area = areacode_.Find(block);
    size_t name = header_lines_ ? name_.Find(block) : kNone;
    while (area != kNone || name != kNone) {
      const LineReader::Line line = reader.TakeLineAt(std::min(area, name));
      // The first hit in the line is the first occurrence in it, unless it
      // runs past the line's end (a text holding a line-end byte).
      if (name < line.next) {
        std::string_view text = reader.Text(line);
        const size_t start = static_cast<size_t>(text.data() - block.data());
        if (name + name_.size() <= line.end && sysop_.Find(text) != kNone) {
          results.HeaderLine(static_cast<int16_t>(name - start + 1));
        }
        name = name_.Find(block, line.next);
      }
      if (area < line.next) {
        if (area + areacode_.size() <= line.end) {
          CheckWindow(block.substr(area, std::min(kWindow, line.end - area)),
                      FoundLine(reader, line), results);
        }
        area = areacode_.Find(block, line.next);
      }
    }
    reader.SkipBlock();
    results.BlockSearched();
  }
  return !reader.Cancelled();
}

}  // namespace dialsift
