// The wildcard matcher against a plain recursive reference of its rules, and
// the PC-name check: what it accepts is split into clean components, what it
// refuses stops the run with its own message, and a name that passes as a PC
// component is accepted as a one-file name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/error_stop.h"
#include "platform/pc_name.h"
#include "platform/wildcard_match.h"
#include "support/memory_host.h"

namespace dialsift {
namespace {

constexpr CodeAddress kAt = CodeAddress::Named("fuzz.wildcard");

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// '*' any run of characters, '?' exactly one, a-z and A-Z alike: a table of
// "the pattern from i matches the name from j".
bool ReferenceGlob(std::string_view pattern, std::string_view name) {
  const size_t p = pattern.size(), n = name.size();
  std::vector<std::vector<bool>> match(p + 1, std::vector<bool>(n + 1, false));
  match[p][n] = true;
  for (size_t i = p; i-- > 0;) {
    for (size_t j = n + 1; j-- > 0;) {
      if (pattern[i] == '*') {
        match[i][j] = match[i + 1][j] || (j < n && match[i][j + 1]);
      } else if (j < n && (pattern[i] == '?' || Fold(pattern[i]) == Fold(name[j]))) {
        match[i][j] = match[i + 1][j + 1];
      }
    }
  }
  return match[0][0];
}

// An empty pattern matches every name; a pattern ending in ".*" or "." also
// matches a name without a dot that the rest of the pattern matches.
bool ReferenceMatch(std::string_view pattern, std::string_view name) {
  if (pattern.empty() || ReferenceGlob(pattern, name)) return true;
  if (name.find('.') != std::string_view::npos) return false;
  if (pattern.ends_with(".*")) return ReferenceGlob(pattern.substr(0, pattern.size() - 2), name);
  if (pattern.ends_with('.')) return ReferenceGlob(pattern.substr(0, pattern.size() - 1), name);
  return false;
}

bool IsRefused(char c) {
  return static_cast<unsigned char>(c) < 0x20 ||
         std::string_view("\"+,:;<=>[]|").find(c) != std::string_view::npos;
}

void CheckComponent(std::string_view part, bool wildcards_allowed) {
  for (char c : part) {
    FUZZ_CHECK(c != '\\' && c != '/' && !IsRefused(c));
    if (!wildcards_allowed) FUZZ_CHECK(c != '*' && c != '?');
  }
}

void CheckPcName(std::string_view name, NameUse use, const Host& host) {
  try {
    const PcName parsed = ParsePcName(name, use, host, kAt);
    for (const std::string& part : parsed.directories) {
      FUZZ_CHECK(!part.empty() && part != ".");
      CheckComponent(part, false);
    }
    CheckComponent(parsed.last, use == NameUse::kPattern);
  } catch (const ErrorStop& stop) {
    FUZZ_CHECK(stop.message() == msg::kBadFileName || stop.message() == msg::kDeviceUnavailable);
  }
}

}  // namespace
}  // namespace dialsift

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dialsift;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The pattern, a NUL, the name (both kept short for the reference's table).
  const size_t cut = input.find('\0');
  const std::string_view pattern = input.substr(0, std::min<size_t>(cut, 128));
  const std::string_view name =
      cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1, 256);
  FUZZ_CHECK(WildcardMatch(pattern, name) == ReferenceMatch(pattern, name));
  FUZZ_CHECK(WildcardMatch(pattern, UpperCaseName(name)) == WildcardMatch(pattern, name));
  FUZZ_CHECK(SameNameIgnoringCase(name, UpperCaseName(name)));

  const MemoryHost host;  // drive C: alone, paths of up to 4096 bytes
  CheckPcName(input, NameUse::kOneFile, host);
  CheckPcName(input, NameUse::kPattern, host);
  if (IsPcComponent(name) && name != "." && name != "..") {
    FUZZ_CHECK(ParsePcName(name, NameUse::kOneFile, host, kAt).last == name);
    FUZZ_CHECK(WildcardMatch(name, name));
  }
  return 0;
}
