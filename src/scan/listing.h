// The listing: the listing file, its echo on the screen and, for the boards
// found in smart mode with TELIX, the dialing directory. Everything a run
// lists goes through here, and so does how a listing begins, which decides
// whether an existing file may be replaced by a new listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "directory/dial_directory.h"
#include "platform/error_stop.h"

namespace dialsift {

class Console;
class FileSystem;
class OutputFile;

// The bytes that decide whether a file is a listing.
inline constexpr size_t kListingStartSize = 80;

// True when start (the first kListingStartSize bytes of a file, or all of a
// shorter one) begins as a listing written by Listing does: the rule of a
// normal run's first section header (80 '=') or a smart run's header (a CR
// and "Dialsift Version "). A shorter file must be the start of one of these;
// an empty one is.
bool BeginsAsListing(std::string_view start);

class Listing {
 public:
  // Opens the listing file name (an existing file only when it begins as a
  // listing: "File already exists" otherwise) and, with telix, the dialing
  // directory; both are claimed (locked) before either is created or
  // emptied, so a run that finds one held by another run, or not a file it
  // may replace, creates and changes nothing. Then begins the listing (Begin).
  // at: the code address of every stop on the way.
  static std::unique_ptr<Listing> Create(FileSystem& files, std::string_view name, CodeAddress at,
                                         Console& screen, bool telix, bool smart,
                                         std::string_view version);

  // file: the listing file, empty; dial: the dialing directory positioned
  // behind its header, or none (no TELIX).
  Listing(std::unique_ptr<OutputFile> file, Console& screen, std::unique_ptr<DialDirectory> dial,
          bool smart);
  ~Listing();
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;

  // The top of the listing: in smart mode the run header with the version
  // text (to the file only); nothing in normal mode.
  void Begin(std::string_view version);
  // A source file about to be read: in normal mode its three section-header
  // lines (80 '=', "SOURCE FILE - " and the name, 80 '-'), to the file (a
  // control byte of the name as '?'), then to the screen; nothing in smart
  // mode.
  void BeginSourceFile(std::string_view name);
  // A new board, its line upper-cased: listed as it stands in normal mode; in
  // smart mode as the smart line (name_column may move), after its directory
  // entry when there is a directory. Written to the file, then echoed.
  void ListBoard(std::string_view upper_line, std::string_view ten_digits, bool header_line_seen,
                 int16_t& name_column);
  // The end of a complete run: the directory header with the number of its
  // entries, then both files closed. A failure stops the run.
  void End();

  bool smart() const { return smart_; }

 private:
  std::unique_ptr<OutputFile> file_;
  Console& screen_;
  std::unique_ptr<DialDirectory> dial_;
  bool smart_;
  std::string smart_line_;
};

}  // namespace dialsift
