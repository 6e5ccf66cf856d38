#include "run/diagnostic_line.h"

#include "platform/error_stop.h"
#include "platform/host_error.h"

namespace dialsift {
namespace {

constexpr std::string_view kProgram = "dialsift: ";
constexpr std::string_view kNotAListingHint =
    "not a listing; quote the source file pattern so that the shell does not expand it";

void AppendShown(std::string& line, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 0xF];
    } else {
      line += c;
    }
  }
}

}  // namespace

std::string DiagnosticLine(const ErrorStop& stop) {
  std::string line(kProgram);
  line += stop.message();
  if (!stop.file().empty()) {
    line += ": ";
    AppendShown(line, stop.file());
  }
  if (stop.message() == msg::kFileAlreadyExists) {
    line += ": ";
    line += kNotAListingHint;
  } else if (stop.host_error()) {
    line += ": ";
    line += HostErrorReason(stop.host_error());
  }
  return line;
}

std::string NoFileMatchesLine(std::string_view pattern) {
  std::string line(kProgram);
  line += "no file matches ";
  AppendShown(line, pattern);
  return line;
}

}  // namespace dialsift
