/*
 * Turns the search's finds into listed boards. MatchSourceFile and MatchLine pass this object to
 * the search, which calls back HeaderLine and CandidateLine in line order. StartSourceFile has to
 * come before each file, or the header state of the last one carries over.
 */
#include "scan/number_matcher.h"

#include "platform/block_reader.h"
#include "platform/text_rules.h"
#include "scan/listing.h"
#include "scan/seen_number_table.h"

namespace dialsift {

// The header state only steers the smart-mode board name, so normal mode
// skips the header-line test.
NumberMatcher::NumberMatcher(std::string_view areacode, const ExchangeTable& exchanges,
                             SeenNumberTable& seen, Listing& listing)
    : search_(areacode, exchanges, listing.smart()), seen_(seen), listing_(listing) {}

LocalNumberBits* NumberMatcher::local_numbers() const { return seen_.local_numbers(); }

void NumberMatcher::StartSourceFile(std::string_view name) {
  listing_.BeginSourceFile(name);
  StartSourceFile();
}

void NumberMatcher::MatchSourceFile(BlockReader& source) { search_.SearchFile(source, *this); }

void NumberMatcher::MatchLine(std::string_view line) { search_.SearchLine(line, *this); }

void NumberMatcher::HeaderLine(int16_t name_column) {
  header_line_seen_ = true;
  name_column_ = name_column;
}

namespace {

// Ten digits stay below 2^64, and the fixed length keeps leading zeros unambiguous: 0125550199
// gives 125550199.
uint64_t NumberValue(std::string_view ten_digits) {
  uint64_t number = 0;
  for (char d : ten_digits) number = number * 10 + static_cast<uint64_t>(d - '0');
  return number;
}

}  // namespace

bool NumberMatcher::NumberSeen(std::string_view ten_digits) const {
  return seen_.Settled(NumberValue(ten_digits));
}

void NumberMatcher::CandidateLine(const FoundLine& line, std::string_view ten_digits) {
  const uint64_t number = NumberValue(ten_digits);
  // Tested before Contains: once the table is full nothing more is listed, and even a number
  // already listed goes to NoteLeftOut.
  if (seen_.Full()) {
    seen_.NoteLeftOut(number);
    return;
  }
  // Exact, as ten digits stay below 2^53.
  const double value = static_cast<double>(number);
  if (seen_.Contains(value) || !seen_.Add(value)) return;
  // Only a listed line is upper-cased.
  UpperCaseInto(line.Text(), upper_);
  // name_column_ goes by reference, so a move made in smart mode holds for later boards.
  listing_.ListBoard(upper_, ten_digits, header_line_seen_, name_column_);
}

}  // namespace dialsift
