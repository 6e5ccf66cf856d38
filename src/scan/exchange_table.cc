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

uint32_t Pack(std::string_view three) {
  return static_cast<uint32_t>(static_cast<unsigned char>(three[0])) |
         static_cast<uint32_t>(static_cast<unsigned char>(three[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(three[2])) << 16;
}

}  // namespace

bool ExchangeTable::Add(std::string_view entry) {
  if (entries_.size() >= kCapacity) return false;
  entries_.emplace_back(entry);
  if (entry.size() == 3) three_byte_entries_.push_back(Pack(entry));
  return true;
}

bool ExchangeTable::IsLocalExchange(std::string_view exchange) const {
  if (exchange.size() == 3) {
    uint32_t key = Pack(exchange);
    bool found = false;
    for (uint32_t entry : three_byte_entries_) found |= entry == key;
    return found;
  }
  for (const std::string& entry : entries_) {
    if (entry == exchange) return true;
  }
  return false;
}

bool CheckExchangeListFile(FileSystem& files, std::string_view name) {
  std::optional<uint64_t> length = files.FileLength(name, kCheckAt);
  return length.has_value() && *length > 0;
}

ExchangeTable LoadExchangeTable(FileSystem& files, std::string_view name) {
  ExchangeTable table;
  LineReader reader(files.OpenForReading(name, kOpenAt), kReadAt);
  while (!reader.AtEnd()) {
    std::string_view line = reader.ReadLine();
    if (line.empty()) continue;
    if (!table.Add(line)) throw ErrorStop(msg::kTooManyExchanges, kTooManyAt);
  }
  return table;
}

}  // namespace dialsift
