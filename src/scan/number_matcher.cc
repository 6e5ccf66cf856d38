#include "scan/number_matcher.h"

#include "directory/dial_directory.h"
#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "platform/text_rules.h"
#include "scan/area_code_search.h"
#include "scan/exchange_table.h"
#include "scan/seen_number_table.h"
#include "screen/screens.h"
#include "smart/smart_listing.h"

namespace dialsift {
namespace {

constexpr size_t kWindow = 13;

}  // namespace

NumberMatcher::NumberMatcher(std::string_view areacode, const ExchangeTable& exchanges,
                             SeenNumberTable& seen, ListingTargets targets)
    : areacode_(areacode),
      areacode_has_letters_(false),
      exchanges_(exchanges),
      seen_(seen),
      targets_(targets) {
  for (char c : areacode_) areacode_has_letters_ |= IsAsciiLetter(c);
}

void NumberMatcher::MatchSourceLine(LineReader& source) { MatchLine(source.ReadLine()); }

bool NumberMatcher::CollectTenDigits(std::string_view window, char (&digits)[10]) {
  int count = 0;
  for (char c : window) {
    if (c >= '0' && c <= '9') {
      if (count == 10) return false;
      digits[count++] = c;
    }
  }
  return count == 10;
}

void NumberMatcher::MatchLine(std::string_view line) {
  bool upper_ready = false;
  // The header state only steers the smart-mode board name, so normal mode
  // skips the test.
  if (targets_.smart) {
    UpperCaseInto(line, upper_);
    upper_ready = true;
    size_t name = upper_.find("NAME");
    if (name != std::string::npos && upper_.find("SYSOP") != std::string::npos) {
      header_line_seen_ = true;
      name_column_ = static_cast<int16_t>(name + 1);
    }
  }
  // Upper-casing changes letters only, so an area code without letters is
  // found at the same place in the line as read.
  if (areacode_has_letters_ && !upper_ready) {
    UpperCaseInto(line, upper_);
    upper_ready = true;
  }
  size_t at = FindFirstOccurrence(upper_ready ? std::string_view(upper_) : line, areacode_);
  if (at == std::string_view::npos) return;

  // The window is cut at the end of the line, so a number that ends its line
  // counts.
  char digits[10];
  if (!CollectTenDigits(line.substr(at, kWindow), digits)) return;
  std::string_view ten_digits(digits, 10);
  if (!exchanges_.IsLocalExchange(ten_digits.substr(3, 3))) return;

  uint64_t number = 0;
  for (char d : ten_digits) number = number * 10 + static_cast<uint64_t>(d - '0');
  double value = static_cast<double>(number);
  if (seen_.Contains(value)) return;
  if (!seen_.Add(value)) {
    seen_.NoteLeftOut(number);
    return;
  }
  if (!upper_ready) UpperCaseInto(line, upper_);
  ListBoard(upper_, ten_digits);
}

void NumberMatcher::ListBoard(std::string_view upper_line, std::string_view ten_digits) {
  std::string smart_line;
  std::string_view listed = upper_line;
  if (targets_.smart) {
    smart_line = FormatSmartLine(upper_line, header_line_seen_, name_column_, ten_digits);
    listed = smart_line;
    if (targets_.dial != nullptr) {
      targets_.dial->AppendDialEntry(listed.substr(0, 40), ten_digits);
    }
  }
  WriteTextLine(targets_.listing, listed);
  EchoLine(targets_.screen, listed);
}

}  // namespace dialsift
