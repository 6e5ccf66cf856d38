#include "scan/exchange_table.h"

#include <optional>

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
  if (int value = ThreeDigitValue(entry); value >= 0) local_.set(static_cast<size_t>(value));
  return true;
}

bool CheckExchangeListFile(FileSystem& files, std::string_view name) {
  std::optional<uint64_t> length = files.FileLength(name, kCheckAt);
  return length.has_value() && *length > 0;
}

ExchangeTable LoadExchangeTable(FileSystem& files, std::string_view name) {
  ExchangeTable table;
  LineReader reader(files.OpenForReading(name, kOpenAt, kReadAt), kReadAt);
  while (!reader.AtEnd()) {
    std::string_view line = reader.ReadLine();
    if (line.empty()) continue;
    if (!table.Add(line)) throw ErrorStop(msg::kTooManyExchanges, kTooManyAt, name);
  }
  return table;
}

}  // namespace dialsift
