// The user's local exchanges: the non-empty lines of the exchange list file,
// unchanged and in file order, at most 1000. Fixed once the file is loaded:
// the parallel scan's workers look exchanges up while they search, so nothing
// may change the table after that.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialsift {

class FileSystem;

class ExchangeTable {
 public:
  static constexpr size_t kCapacity = 1000;

  // Stores one entry; false when the table is full.
  bool Add(std::string_view entry);
  // True when an entry equals the exchange exactly. Only an exchange of three
  // digits can be local: an entry that is not exactly three digits never
  // matches (the matcher asks with three digits only).
  bool IsLocalExchange(std::string_view exchange) const {
    int value = ThreeDigitValue(exchange);
    return value >= 0 && local_.test(static_cast<size_t>(value));
  }
  // The same for the value 0 to 999 of three digits.
  bool IsLocalExchange(int value) const { return local_.test(static_cast<size_t>(value)); }
  // The value 0 to 999 of three digits; -1 for any other text.
  static int ThreeDigitValue(std::string_view text) {
    if (text.size() != 3) return -1;
    int value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return -1;
      value = value * 10 + (c - '0');
    }
    return value;
  }

  int16_t ExchangeCount() const { return static_cast<int16_t>(entries_.size()); }
  const std::vector<std::string>& entries() const { return entries_; }

  // The entries that are not three digits, which can never match: the first
  // kUnusableShown of them with their line numbers in the file, and how many
  // there are in all. Noted by the loading.
  static constexpr size_t kUnusableShown = 3;
  struct UnusableLine {
    size_t line_number;
    std::string text;
  };
  const std::vector<UnusableLine>& unusable_lines() const { return unusable_; }
  size_t unusable_count() const { return unusable_count_; }
  void NoteUnusable(size_t line_number, std::string_view text);

 private:
  // The entries as stored: every non-empty line, unchanged, in file order.
  std::vector<std::string> entries_;
  // One bit per three-digit exchange 000 to 999 that some entry equals.
  std::bitset<1000> local_;
  std::vector<UnusableLine> unusable_;
  size_t unusable_count_ = 0;
};

// What the test of the exchange list file found: a file with at least one
// byte (usable), none of that name, an empty file, or an entry that is no
// regular file (a FIFO, a device: nothing to take a length of).
enum class ExchangeListState { kUsable, kMissing, kEmpty, kNotAFile };
struct ExchangeListCheck {
  ExchangeListState state;
  std::string path;  // the file as the host has it; empty when missing
  bool usable() const { return state == ExchangeListState::kUsable; }
};

// Tests the exchange list file. Never creates or deletes a file; a bad name
// stops the run.
ExchangeListCheck CheckExchangeListFile(FileSystem& files, std::string_view name);

// Loads the table from the file. Stops the run with "Too many exchanges" on a
// 1001st non-empty line.
ExchangeTable LoadExchangeTable(FileSystem& files, std::string_view name);

}  // namespace dialsift
