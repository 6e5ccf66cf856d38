/*
 * Formats a dialing directory as fixed-size byte strings and writes them through an owned
 * OutputFile. The free functions only build or recognise bytes; the class adds the file and the
 * order of calls. Begin reserves the header's place, entries follow it, and WriteDialHeader then
 * fills in the count its caller passes, not entries_ itself. Recognition compares against
 * DialHeaderBytes, so a change to the header also changes which existing files are accepted.
 */
#include "directory/dial_directory.h"

#include "platform/error_stop.h"
#include "platform/file_system.h"
#include "platform/text_rules.h"

namespace dialsift {
namespace {

constexpr size_t kNameWidth = 25;
constexpr size_t kNumberWidth = 17;
constexpr CodeAddress kOpenAt = CodeAddress::Named("directory.open");

void AppendLittleEndian16(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void AppendLittleEndian32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

// Compares only as many bytes as start has, so a file of just 1A 29 2B passes.
bool BeginsAsDialDirectory(std::string_view start) {
  start = start.substr(0, kDialHeaderSize);
  if (start.find_first_not_of('\0') == std::string_view::npos) return true;
  const std::string header = DialHeaderBytes(0);
  for (size_t i = 0; i < start.size(); ++i) {
    if (i == 6 || i == 7) continue;  // the count
    if (start[i] != header[i]) return false;
  }
  return true;
}

std::string DialHeaderBytes(int16_t count) {
  std::string header;
  AppendLittleEndian32(header, 0x2E2B291Au);  // identifier
  AppendLittleEndian16(header, 1);            // version
  AppendLittleEndian16(header, static_cast<uint16_t>(count));
  header += '0';
  header.append(55, ' ');
  return header;
}

// The name is cut to 25 bytes before trimming, so leading spaces use up width. Digits "2125551234"
// give "555-1234"; fewer than six digits make substr throw.
std::string DialEntryBytes(std::string_view board_name, std::string_view ten_digits) {
  std::string entry(TrimSpaces(board_name.substr(0, kNameWidth)));
  entry.resize(kNameWidth, '\0');
  entry += ten_digits.substr(3, 3);
  entry += '-';
  entry += ten_digits.substr(6, 4);
  entry.resize(kNameWidth + kNumberWidth, '\0');
  // The explicit length keeps the embedded NUL, where a plain C string would end.
  entry += std::string_view("\x06\x00\x08\x01", 4);  // offsets 42-45
  entry.append(12 + 6, '\0');                        // 46-63
  AppendLittleEndian16(entry, 0);                    // 64-65
  entry += std::string_view("\x01Z\x00", 3);         // 66-68
  entry.append(2, '\0');                             // 69-70
  entry += '\x01';                                   // 71
  entry.append(14, '\0');                            // 72-85
  return entry;
}

std::unique_ptr<DialDirectory> DialDirectory::Open(FileSystem& files) {
  std::unique_ptr<DialDirectory> dial = Claim(files);
  dial->Begin();
  return dial;
}

std::unique_ptr<DialDirectory> DialDirectory::Claim(FileSystem& files) {
  return std::make_unique<DialDirectory>(
      files.ClaimForWriting("dialsift.fon", kOpenAt, {kDialHeaderSize, BeginsAsDialDirectory}));
}

DialDirectory::DialDirectory(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}

void DialDirectory::Begin() {
  file_->Empty();
  // The header is known only at the end of the run; zeros hold its place.
  file_->Write(std::string(kDialHeaderSize, '\0'));
}

// Defined here because the header only forward-declares OutputFile, which unique_ptr needs
// complete to delete.
DialDirectory::~DialDirectory() = default;

void DialDirectory::AppendDialEntry(std::string_view board_name, std::string_view ten_digits) {
  file_->Write(DialEntryBytes(board_name, ten_digits));
  // Counted after the write, so an entry whose write throws is left out.
  ++entries_;
}

void DialDirectory::WriteDialHeader(int16_t count) {
  // When the header cannot be written, the zeros that held its place stay.
  file_->Overwrite(0, DialHeaderBytes(count), std::string(kDialHeaderSize, '\0'));
}

void DialDirectory::Close() { file_->Close(); }

}  // namespace dialsift
