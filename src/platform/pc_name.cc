/*
 * Splits a typed file name into drive, root flag, directory parts and last part, and stops the run
 * on a name it refuses. Checks run from the whole name inwards: length, drive, characters, then
 * wildcards part by part. Nothing is looked up among the files here; ".." stays in the directory
 * list for ResolveDirectory to take. The name comparison at the end serves the lookups in
 * host_path.cc.
 */
#include "platform/pc_name.h"

#include "platform/host.h"
#include "platform/host_error.h"
#include "platform/text_rules.h"

namespace dialsift {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsWildcard(char c) { return c == '*' || c == '?'; }

bool IsBadCharacter(char c) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused as
  // control characters.
  if (static_cast<unsigned char>(c) < 0x20) return true;
  switch (c) {
    case '"':
    case '+':
    case ',':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

PcName ParsePcName(std::string_view name, NameUse use, const Host& host, CodeAddress at) {
  if (name.empty()) throw ErrorStop(msg::kBadFileName, at, name);
  if (name.size() > host.MaxPath()) {
    throw ErrorStop(msg::kBadFileName, at, name, HostError{HostErrorKind::kNameTooLong});
  }
  PcName parsed;
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':' && IsAsciiLetter(rest[0])) {
    parsed.drive = UpperCaseByte(rest[0]);
    if (HostError error = host.CheckDrive(parsed.drive)) {
      // A drive the host merely lacks has no reason of its own to show.
      throw ErrorStop(HostErrorMessage(error, HostErrorPlace::kDirectory), at, name,
                      error.code != 0 ? error : HostError{});
    }
    rest.remove_prefix(2);
  }
  // The drive's colon is already gone, so a colon found here is a second one, as in "C:A:B".
  for (char c : rest) {
    if (IsBadCharacter(c)) throw ErrorStop(msg::kBadFileName, at, name);
  }
  if (parsed.drive == 0 && rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1]) &&
      host.NetworkNamesRefused()) {
    throw ErrorStop(msg::kBadFileName, at, name);
  }

  parsed.from_root = !rest.empty() && IsSeparator(rest.front());
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Running to i == size() also stores the piece after the final separator, even an empty one, so
  // back() below is valid: "\A\B.LST" gives "", "A", "B.LST".
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || IsSeparator(rest[i])) {
      parts.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }
  std::string_view last = parts.back();
  parts.pop_back();
  for (std::string_view part : parts) {
    for (char c : part) {
      if (IsWildcard(c)) throw ErrorStop(msg::kBadFileName, at, name);
    }
    if (part.empty() || part == ".") continue;  // doubled separator, "."
    parsed.directories.emplace_back(part);
  }
  // A final ".." names a directory: "A\.." leaves directories A, ".." and an empty last.
  if (last == "." || last == "..") {
    if (last == "..") parsed.directories.emplace_back(last);
    last = {};
  }
  if (use == NameUse::kOneFile) {
    for (char c : last) {
      if (IsWildcard(c)) throw ErrorStop(msg::kBadFileName, at, name);
    }
  }
  parsed.last = std::string(last);
  return parsed;
}

bool IsPcComponent(std::string_view host_name) {
  for (char c : host_name) {
    if (IsBadCharacter(c) || IsWildcard(c) || IsSeparator(c)) return false;
  }
  return !host_name.empty();
}

std::string UpperCaseName(std::string_view name) { return UpperCased(name); }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperCaseByte(a[i]) != UpperCaseByte(b[i])) return false;
  }
  return true;
}

}  // namespace dialsift
