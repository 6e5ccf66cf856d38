// The dialing directory "dialsift.fon" for the Telix program.
//
// Layout (integers little-endian):
//   header, 64 bytes at offset 0:
//     0  4  1A 29 2B 2E (identifier 0x2E2B291A)
//     4  2  01 00 (version 1)
//     6  2  entry count
//     8  1  "0"
//     9 55  spaces
//   entries, 86 bytes each, from offset 64:
//     0 25  name: BoardName[0..25) trimmed of spaces at both ends, NUL-filled
//    25 17  "EEE-NNNN" from digits 4-10, then 9 NULs
//    42 44  fixed: 06 00 08 01, 12 x 00, 6 x 00, 00 00, 01, "Z", 00, 00 00, 01,
//           14 x 00
// A file of N entries is exactly 64 + 86 * N bytes; no end-of-file byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dialsift {

class FileSystem;
class OutputFile;

inline constexpr size_t kDialHeaderSize = 64;
inline constexpr size_t kDialEntrySize = 86;

// True when start (the first kDialHeaderSize bytes of a file, or all of a
// shorter one) begins as a dialing directory written by DialDirectory does:
// its header, whatever the count, or the zero bytes that hold the header's
// place until a run ends. A shorter file must be the start of one of these;
// an empty one is.
bool BeginsAsDialDirectory(std::string_view start);

// The 64 header bytes for a count.
std::string DialHeaderBytes(int16_t count);
// The 86 entry bytes for a 40-character BoardName and ten digits.
std::string DialEntryBytes(std::string_view board_name, std::string_view ten_digits);

class DialDirectory {
 public:
  // Creates or empties "dialsift.fon" in the current directory and writes 64
  // zero bytes where the header will go: the write position is 64.
  // Stops the run on failure ("File already open" when the listing is it).
  // Claim and Begin, one after the other.
  static std::unique_ptr<DialDirectory> Open(FileSystem& files);
  // Opens and locks "dialsift.fon" without changing it (see
  // FileSystem::ClaimForWriting): "File already exists" when it does not begin
  // as a dialing directory. Begin then empties it and writes the zeros.
  static std::unique_ptr<DialDirectory> Claim(FileSystem& files);
  void Begin();

  // Takes a file claimed for writing (Begin follows) or one already
  // positioned at offset 64.
  explicit DialDirectory(std::unique_ptr<OutputFile> file);
  ~DialDirectory();

  // One entry at the write position, which moves on by 86.
  // Write failures ("Disk full", ...) stop the run.
  void AppendDialEntry(std::string_view board_name, std::string_view ten_digits);
  // The header with its count over the first 64 bytes. Leaves the write
  // position at 64, so it is the last write before Close.
  void WriteDialHeader(int16_t count);
  // Flushes and closes; a failure stops the run. Closing twice does nothing.
  void Close();
  // The number of entries appended so far.
  int16_t entries() const { return entries_; }

 private:
  std::unique_ptr<OutputFile> file_;
  int16_t entries_ = 0;
};

}  // namespace dialsift
