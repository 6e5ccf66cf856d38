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

// The value 0 to 999 of three digits; -1 for any other text.
int ThreeDigitValue(std::string_view text) {
  if (text.size() != 3) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

bool ExchangeTable::Add(std::string_view entry) {
  if (entries_.size() >= kCapacity) return false;
  entries_.emplace_back(entry);
  if (int value = ThreeDigitValue(entry); value >= 0) local_.set(static_cast<size_t>(value));
  return true;
}

bool ExchangeTable::IsLocalExchange(std::string_view exchange) const {
  int value = ThreeDigitValue(exchange);
  return value >= 0 && local_.test(static_cast<size_t>(value));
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
    if (!table.Add(line)) throw ErrorStop(msg::kTooManyExchanges, kTooManyAt, name, 0);
  }
  return table;
}

}  // namespace dialsift
