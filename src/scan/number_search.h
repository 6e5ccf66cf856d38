// The steps of the number matcher that look at one line alone: the header-line
// test (NAME and SYSOP in either case), the first occurrence of the area code,
// the window of up to 13 characters from there (cut at the line end), exactly
// ten digits in it, a local exchange. Whether a number is new, and what is
// listed, is the matcher's. A whole file is searched a read buffer at a time:
// only the lines around a hit are looked at, with the same result as looking
// at every line. The search holds no state, so files may be searched at the
// same time.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/block_reader.h"
#include "scan/text_search.h"

namespace dialsift {

class ExchangeTable;

// A line the search found, its text looked up only when asked for (most
// lines with a local number repeat one already listed).
class FoundLine {
 public:
  explicit FoundLine(std::string_view text) : text_(text) {}
  FoundLine(const BlockReader& reader, const BlockReader::Line& line)
      : reader_(&reader), line_(line) {}
  // The line as read, without its line end.
  std::string_view Text() const { return reader_ ? reader_->Text(line_) : text_; }

 private:
  const BlockReader* reader_ = nullptr;
  BlockReader::Line line_{};
  std::string_view text_;
};

// What the search finds, in line order; for one line, a header line first.
class SearchResults {
 public:
  virtual ~SearchResults() = default;
  // A line holding NAME and SYSOP; name_column is the 1-based position of
  // its first NAME.
  virtual void HeaderLine(int16_t name_column) = 0;
  // A line (as read) whose area code starts a window of exactly ten digits
  // with a local exchange.
  virtual void CandidateLine(const FoundLine& line, std::string_view ten_digits) = 0;
  // A read buffer of the file has been searched.
  virtual void BlockSearched() {}
  // True when every later line with this number is dropped whatever it holds
  // (the number is in the table of numbers seen, or the table is full and the
  // number has been counted as left out).
  virtual bool NumberSeen(std::string_view /*ten_digits*/) const { return false; }
};

class NumberSearch {
 public:
  // header_lines: the header-line test runs (smart mode only needs it).
  NumberSearch(std::string_view areacode, const ExchangeTable& exchanges, bool header_lines);

  // Searches one line as read.
  void SearchLine(std::string_view line, SearchResults& results) const;
  // Searches the rest of the file; false when the reader was cancelled
  // before the file's end.
  bool SearchFile(BlockReader& reader, SearchResults& results) const;

 private:
  // The window is the up-to-13 bytes from the area code to the line's end;
  // readable bytes from its start may be read (at least the window's).
  void CheckWindow(std::string_view window, size_t readable, const FoundLine& line,
                   SearchResults& results) const;

  TextSearch areacode_;
  TextSearch name_;
  TextSearch sysop_;
  const ExchangeTable& exchanges_;
  bool header_lines_;
};

}  // namespace dialsift
