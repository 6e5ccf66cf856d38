// Decides for each source line whether it describes a new local board: the
// first occurrence of the area code, exactly ten digits in the 13 characters
// from there (fewer where the line ends first), a local exchange, a number not
// listed before in this run. The steps that look at one line alone are the
// NumberSearch's; this keeps the run's state (the header state, the numbers
// seen) and lists the boards. It runs on the thread that applies the scan's
// results, in walk order: the parallel scan's workers share its search, never
// the matcher itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/number_search.h"

namespace dialsift {

class ExchangeTable;
class BlockReader;
class Listing;
class LocalNumberBits;
class SeenNumberTable;

class NumberMatcher : public SearchResults {
 public:
  NumberMatcher(std::string_view areacode, const ExchangeTable& exchanges, SeenNumberTable& seen,
                Listing& listing);

  // A new source file: no header line seen in it yet.
  void StartSourceFile() { header_line_seen_ = false; }
  // The same, with the file's beginning marked in the listing.
  void StartSourceFile(std::string_view name);
  // Reads the rest of source and lists each new local board.
  void MatchSourceFile(BlockReader& source);
  // The same for one line already read (as it stands in the file).
  void MatchLine(std::string_view line);

  // What the search found, in line order (from this matcher's search or
  // another run of the same search).
  void HeaderLine(int16_t name_column) override;
  void CandidateLine(const FoundLine& line, std::string_view ten_digits) override;
  bool NumberSeen(std::string_view ten_digits) const override;

  const NumberSearch& search() const { return search_; }
  // The bits the numbers left out are counted in, when the table has them.
  LocalNumberBits* local_numbers() const;
  bool HeaderLineSeen() const { return header_line_seen_; }
  int16_t NameColumn() const { return name_column_; }

 private:
  NumberSearch search_;
  SeenNumberTable& seen_;
  Listing& listing_;
  bool header_line_seen_ = false;
  int16_t name_column_ = 0;
  std::string upper_;  // the upper-cased line being listed
};

}  // namespace dialsift
