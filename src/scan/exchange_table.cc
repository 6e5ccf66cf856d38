/*
 * Tests the exchange list file and loads it into a table held in two forms: the lines as text in
 * file order, and one bit per three-digit value, which is what a lookup tests. Loading offers each
 * non-empty line to Add first and then notes the ones that can never match.
 */
#include "scan/exchange_table.h"

#include <memory>
#include <optional>
#include <string>

#include "platform/error_stop.h"
#include "platform/file_system.h"
#include "platform/line_reader.h"

namespace dialsift {
namespace {

constexpr CodeAddress kCheckAt = CodeAddress::Named("scan.exchange-check");
constexpr CodeAddress kOpenAt = CodeAddress::Named("scan.exchange-open");
constexpr CodeAddress kReadAt = CodeAddress::Named("scan.exchange-read");
constexpr CodeAddress kTooManyAt = CodeAddress::Named("scan.exchange-too-many");

}  // namespace

bool ExchangeTable::Add(std::string_view entry) {
  if (entries_.size() >= kCapacity) return false;
  entries_.emplace_back(entry);
  // "042" sets bit 42; "42" gives -1 and sets none, yet still takes one of the 1000 places, as a
  // repeated exchange does.
  if (int value = ThreeDigitValue(entry); value >= 0) local_.set(static_cast<size_t>(value));
  return true;
}

void ExchangeTable::NoteUnusable(size_t line_number, std::string_view text) {
  if (unusable_.size() < kUnusableShown) unusable_.push_back({line_number, std::string(text)});
  // Counted even when the text is no longer kept, so the total stays right past the third.
  ++unusable_count_;
}

ExchangeListCheck CheckExchangeListFile(FileSystem& files, std::string_view name) {
  std::optional<FileSystem::Examined> file = files.Examine(name, kCheckAt);
  if (!file) return {ExchangeListState::kMissing, {}};
  if (file->kind != HostKind::kFile) return {ExchangeListState::kNotAFile, file->path};
  if (file->size == 0) return {ExchangeListState::kEmpty, file->path};
  return {ExchangeListState::kUsable, file->path};
}

ExchangeTable LoadExchangeTable(FileSystem& files, std::string_view name) {
  ExchangeTable table;
  std::unique_ptr<InputFile> file = files.OpenForReading(name, kOpenAt, kReadAt);
  // Copied now, because the move into the reader leaves file null and the error below still needs
  // the name.
  const std::string shown = file->name();  // the file as the host has it
  LineReader reader(std::move(file), kReadAt);
  size_t line_number = 0;
  while (!reader.AtEnd()) {
    std::string_view line = reader.ReadLine();
    // Counted before the empty-line test, so that noted line numbers agree with the file.
    ++line_number;
    if (line.empty()) continue;
    if (!table.Add(line)) throw ErrorStop(msg::kTooManyExchanges, kTooManyAt, shown);
    if (ExchangeTable::ThreeDigitValue(line) < 0) table.NoteUnusable(line_number, line);
  }
  return table;
}

}  // namespace dialsift
