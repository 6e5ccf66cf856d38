#include "scan/listing.h"

#include <algorithm>

#include "directory/dial_directory.h"
#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"
#include "screen/screens.h"
#include "smart/board_name.h"
#include "smart/smart_listing.h"

namespace dialsift {
namespace {

constexpr size_t kRuleWidth = 80;
const std::string kSectionRule(kRuleWidth, '=');

// Compares only the shorter length: "===" passes against the rule, "==x" does not, and bytes
// beyond the expected beginning are ignored.
bool StartsAs(std::string_view start, std::string_view listing) {
  const size_t length = std::min(start.size(), listing.size());
  return start.substr(0, length) == listing.substr(0, length);
}

}  // namespace

bool BeginsAsListing(std::string_view start) {
  return StartsAs(start, kSectionRule) || StartsAs(start, kSmartRunHeaderStart);
}

std::unique_ptr<Listing> Listing::Create(FileSystem& files, std::string_view name, CodeAddress at,
                                         Console& screen, bool telix, bool smart,
                                         std::string_view version) {
  std::unique_ptr<OutputFile> file =
      files.ClaimForWriting(name, at, {kListingStartSize, BeginsAsListing});
  std::unique_ptr<DialDirectory> dial;
  if (telix) dial = DialDirectory::Claim(files);
  // Both held before either is made or changed: a missing listing is created
  // first, then the directory is created (when missing) and begun.
  file->Create();
  if (dial) dial->Begin();
  file->Empty();
  auto listing = std::make_unique<Listing>(std::move(file), screen, std::move(dial), smart);
  listing->Begin(version);
  return listing;
}

Listing::Listing(std::unique_ptr<OutputFile> file, Console& screen,
                 std::unique_ptr<DialDirectory> dial, bool smart)
    : file_(std::move(file)), screen_(screen), dial_(std::move(dial)), smart_(smart) {}

// Defined here because the header only forward-declares OutputFile, which unique_ptr must see
// whole to delete.
Listing::~Listing() = default;

void Listing::Begin(std::string_view version) {
  if (smart_) file_->Write(SmartRunHeader(version));
}

void Listing::BeginSourceFile(std::string_view name) {
  if (smart_) return;
  const std::string lines[3] = {kSectionRule, "SOURCE FILE - " + std::string(name),
                                std::string(kRuleWidth, '-')};
  // A control byte of a host name (a LF, an ESC) would break the listing's
  // lines or steer what shows it: '?' in the file. The screen draws its
  // glyph.
  std::string named = lines[1];
  for (char& c : named) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  WriteTextLine(*file_, lines[0]);
  WriteTextLine(*file_, named);
  WriteTextLine(*file_, lines[2]);
  for (const std::string& line : lines) EchoLine(screen_, line);
}

void Listing::ListBoard(std::string_view upper_line, std::string_view ten_digits,
                        bool header_line_seen, int16_t& name_column) {
  std::string_view listed = upper_line;
  if (smart_) {
    // The column is the matcher's own, passed by reference, so a move made here also holds for
    // later boards. The result is kept in a member because listed is only a view of it.
    smart_line_ = FormatSmartLine(upper_line, header_line_seen, name_column, ten_digits);
    listed = smart_line_;
    if (dial_) dial_->AppendDialEntry(listed.substr(0, kBoardNameWidth), ten_digits);
  }
  WriteTextLine(*file_, listed);
  EchoLine(screen_, listed);
}

void Listing::End() {
  // The listing goes out first: when it cannot be written in full, the run
  // stops before the directory has its header, as after any other stop.
  file_->Close();
  // The count is the number of entries in the file: the boards found in smart
  // mode, none in normal mode.
  if (dial_) {
    // Entries are added in ListBoard's smart branch alone, so the count is final once the last
    // board is listed.
    dial_->WriteDialHeader(dial_->entries());
    dial_->Close();
  }
}

}  // namespace dialsift
