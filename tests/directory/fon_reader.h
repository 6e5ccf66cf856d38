// An independent reader of Telix dialing-directory bytes, written from the
// record layout alone (it shares no code with the writer). It checks every
// byte the layout fixes and gives back the names and numbers in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace dialsift::fon {

struct Entry {
  std::string name;    // the name field up to its NUL padding
  std::string number;  // "EEE-NNNN"
};

struct Directory {
  uint16_t count = 0;
  std::vector<Entry> entries;
};

// The outcome of a parse: error is empty when the bytes are a sound directory.
struct Parse {
  Directory directory;
  std::string error;
};

inline uint32_t ReadLittleEndian(std::string_view bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

inline std::string ByteError(std::string_view where, size_t offset, char got, unsigned expected) {
  char text[96];
  std::snprintf(text, sizeof text, "%.*s: byte %zu is 0x%02X, expected 0x%02X",
                static_cast<int>(where.size()), where.data(), offset,
                static_cast<unsigned>(static_cast<unsigned char>(got)), expected);
  return text;
}

// A field of text followed by NULs only, up to its width; empty text allowed.
inline bool NulPadded(std::string_view field, std::string& text) {
  size_t end = field.find('\0');
  if (end == std::string_view::npos) end = field.size();
  if (field.find_first_not_of('\0', end) != std::string_view::npos) return false;
  text = std::string(field.substr(0, end));
  return true;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Entry offsets 42 to 85: every byte is zero except these.
struct FixedByte {
  size_t offset;
  unsigned value;
};
inline constexpr FixedByte kEntryNonZero[] = {{42, 0x06}, {44, 0x08},           {45, 0x01},
                                              {66, 0x01}, {67, 0x5A} /* "Z" */, {71, 0x01}};

inline std::string CheckEntry(std::string_view e, size_t index, Entry& out) {
  std::string where = "entry " + std::to_string(index + 1);
  if (!NulPadded(e.substr(0, 25), out.name)) return where + ": name field not NUL-padded";
  if (!out.name.empty() && (out.name.front() == ' ' || out.name.back() == ' ')) {
    return where + ": name field has outer spaces";
  }
  if (!NulPadded(e.substr(25, 17), out.number)) return where + ": number field not NUL-padded";
  const std::string& n = out.number;
  bool shape = n.size() == 8 && n[3] == '-';
  for (size_t i : {0, 1, 2, 4, 5, 6, 7}) shape = shape && i < n.size() && IsDigit(n[i]);
  if (!shape) return where + ": number field is not EEE-NNNN";
  for (size_t offset = 42; offset < 86; ++offset) {
    unsigned expected = 0;
    for (const FixedByte& b : kEntryNonZero) {
      if (b.offset == offset) expected = b.value;
    }
    if (static_cast<unsigned char>(e[offset]) != expected) {
      return ByteError(where, offset, e[offset], expected);
    }
  }
  return {};
}

inline Parse ReadDirectory(std::string_view bytes) {
  Parse parse;
  if (bytes.size() < 64) return {{}, "shorter than the 64-byte header"};
  if ((bytes.size() - 64) % 86 != 0) return {{}, "entries are not whole 86-byte records"};
  if (ReadLittleEndian(bytes, 0, 4) != 0x2E2B291Au) return {{}, "identifier is not 2E2B291A"};
  if (ReadLittleEndian(bytes, 4, 2) != 1) return {{}, "version is not 1"};
  parse.directory.count = static_cast<uint16_t>(ReadLittleEndian(bytes, 6, 2));
  if (bytes[8] != '0') return {{}, ByteError("header", 8, bytes[8], 0x30)};
  for (size_t offset = 9; offset < 64; ++offset) {
    if (bytes[offset] != ' ') return {{}, ByteError("header", offset, bytes[offset], 0x20)};
  }
  size_t entries = (bytes.size() - 64) / 86;
  if (parse.directory.count != entries) {
    return {{},
            "count " + std::to_string(parse.directory.count) + " but " + std::to_string(entries) +
                " entries follow"};
  }
  for (size_t i = 0; i < entries; ++i) {
    Entry entry;
    std::string error = CheckEntry(bytes.substr(64 + 86 * i, 86), i, entry);
    if (!error.empty()) return {{}, error};
    parse.directory.entries.push_back(entry);
  }
  return parse;
}

}  // namespace dialsift::fon
