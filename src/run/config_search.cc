#include "run/config_search.h"

#include <memory>

#include "platform/environment.h"
#include "platform/error_stop.h"
#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/line_reader.h"
#include "platform/text_rules.h"

namespace dialsift {
namespace {

constexpr CodeAddress kProbeAt = CodeAddress::Named("run.config-probe");
constexpr CodeAddress kOpenAt = CodeAddress::Named("run.config-open");
constexpr CodeAddress kReadAt = CodeAddress::Named("run.config-read");
constexpr CodeAddress kTooLongAt = CodeAddress::Named("run.config-too-long");
// The longest parameter text a configuration file may give: every line and
// the space after it, joined.
constexpr size_t kMaxText = 32767;

}  // namespace

std::string BuildPathList(const Environment& environment) {
  return ".;" + environment.Variable("PATH");
}

std::string NextPathElement(std::string& path_list) {
  std::string element;
  size_t semicolon = path_list.find(';');
  if (semicolon != std::string::npos) {
    element = path_list.substr(0, semicolon + 1);
    path_list.erase(0, semicolon + 1);
  } else {
    // The last entry has no ';', so the swap hands it over and leaves the list empty.
    element.swap(path_list);
  }
  if (!element.empty() && (element.back() == ';' || element.back() == '\\')) element.pop_back();
  return element;
}

namespace {

// Whether the probe finds the file. An entry that cannot be searched is a
// miss, as a missing directory is: a network name where the host takes none,
// a drive that is missing or not ready.
bool ProbeFinds(FileSystem& files, const std::string& element, const std::string& probe) {
  const Host& host = files.host();
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (host.NetworkNamesRefused() && element.size() >= 2 && separator(element[0]) &&
      separator(element[1])) {
    return false;
  }
  if (element.size() >= 2 && element[1] == ':' && IsAsciiLetter(element[0]) &&
      host.CheckDrive(UpperCaseByte(element[0]))) {
    return false;
  }
  return !files.FindFirst(probe, kProbeAt).empty();
}

}  // namespace

std::optional<std::string> FindConfigFile(FileSystem& files, std::string path_list) {
  std::string element;
  do {
    element = NextPathElement(path_list);
    std::string probe = element + "\\dialsift.cfg";
    if (ProbeFinds(files, element, probe)) return probe;
  } while (!element.empty() || !path_list.empty());
  return std::nullopt;
}

std::string ReadConfigFile(FileSystem& files, std::string_view path) {
  return UpperCased(ReadConfigFileAsTyped(files, path));
}

std::string ReadConfigFileAsTyped(FileSystem& files, std::string_view path) {
  std::string text;
  std::unique_ptr<InputFile> file = files.OpenForReading(path, kOpenAt, kReadAt);
  // Copied before the move below, which leaves file null.
  const std::string shown = file->name();  // the file as the host has it
  LineReader reader(std::move(file), kReadAt);
  while (!reader.AtEnd()) {
    std::string_view line = reader.ReadLine();
    // Checked before appending and counting the space: after 32760 characters a line of 6 still
    // fits, one of 7 stops the run.
    if (text.size() + line.size() + 1 > kMaxText) {
      throw ErrorStop(msg::kConfigTooLong, kTooLongAt, shown);
    }
    text.append(line);
    text.push_back(' ');
  }
  return text;
}

}  // namespace dialsift
