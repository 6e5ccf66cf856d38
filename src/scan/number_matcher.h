// Decides for each source line whether it describes a new local board: the
// first occurrence of the area code, exactly ten digits in the 13 characters
// from there (fewer where the line ends first), a local exchange, a number not
// listed before in this run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/listing_targets.h"

namespace dialsift {

class ExchangeTable;
class LineReader;
class SeenNumberTable;

class NumberMatcher {
 public:
  NumberMatcher(std::string_view areacode, const ExchangeTable& exchanges, SeenNumberTable& seen,
                ListingTargets targets);

  // A new source file: no header line seen in it yet.
  void StartSourceFile() { header_line_seen_ = false; }
  // Reads the next line from source and lists it when it is a new local board.
  void MatchSourceLine(LineReader& source);
  // The same for a line already read (as it stands in the file).
  void MatchLine(std::string_view line);

  bool HeaderLineSeen() const { return header_line_seen_; }
  int16_t NameColumn() const { return name_column_; }
  ListingTargets& targets() { return targets_; }

 private:
  // Collects the digits of the window (up to 13 characters); false unless
  // there are exactly ten.
  static bool CollectTenDigits(std::string_view window, char (&digits)[10]);
  void ListBoard(std::string_view upper_line, std::string_view ten_digits);

  std::string areacode_;
  bool areacode_has_letters_;
  const ExchangeTable& exchanges_;
  SeenNumberTable& seen_;
  ListingTargets targets_;
  bool header_line_seen_ = false;
  int16_t name_column_ = 0;
  std::string upper_;  // the upper-cased line, when it is needed
};

}  // namespace dialsift
