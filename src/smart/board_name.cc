#include "smart/board_name.h"

#include <algorithm>
#include <limits>

#include "platform/text_rules.h"

namespace dialsift {
namespace {

// The longest-field method looks at no more fields than this: the rest of a
// longer line (one of 300 characters at least) takes no part in the choice.
constexpr size_t kMaxFields = 100;

bool IsDigitOrUpper(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// A double space begins at i (0-based).
bool Marked(std::string_view line, size_t i) {
  return i + 1 < line.size() && line[i] == ' ' && line[i + 1] == ' ';
}

// Header-column method. column is 1-based and lies within the line. Walks left
// over the letters and digits that cover it, then moves one to the right.
std::string_view NameAtColumn(std::string_view line, int16_t& name_column) {
  size_t c = static_cast<size_t>(name_column);
  while (c > 0 && IsDigitOrUpper(line[c - 1])) --c;
  ++c;  // may land just past the end of the line: the name is then empty
  // c is at most one past a line of at most 32767 characters; a column that
  // would pass 32767 stays there, beyond any readable line.
  name_column = static_cast<int16_t>(std::min<size_t>(c, std::numeric_limits<int16_t>::max()));
  std::string_view rest = line.substr(c - 1);
  return rest.substr(0, rest.find("  "));
}

// Longest-field method: the fields are the maximal runs of positions where no
// double space begins; the longest of the first 100 wins, ties to the last. A
// line without a double space is one field.
std::string_view LongestField(std::string_view line) {
  std::string_view best;
  size_t fields = 0;
  size_t i = 0;
  while (i < line.size() && fields < kMaxFields) {
    if (Marked(line, i)) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < line.size() && !Marked(line, i)) ++i;
    ++fields;
    if (i - start >= best.size()) best = line.substr(start, i - start);
  }
  return best;
}

std::string CleanUp(std::string_view raw) {
  raw = raw.substr(0, raw.find(','));
  raw = raw.substr(0, raw.find('('));
  raw.remove_prefix(std::min(raw.find_first_not_of(' '), raw.size()));
  std::string name(raw.substr(0, kBoardNameWidth));
  name.resize(kBoardNameWidth, ' ');
  UpperCase(name);
  return name;
}

}  // namespace

std::string ExtractBoardName(std::string_view line, bool header_line_seen, int16_t& name_column) {
  // A column beyond this line's end (a short line, or one moved there by a
  // longer line) has no character to walk from: this line falls back to the
  // longest field and the column stays for the lines that follow.
  bool column_on_line = name_column >= 1 && static_cast<size_t>(name_column) <= line.size();
  if (header_line_seen && column_on_line) return CleanUp(NameAtColumn(line, name_column));
  return CleanUp(LongestField(line));
}

}  // namespace dialsift
