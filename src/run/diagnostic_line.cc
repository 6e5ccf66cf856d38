/*
 * Builds the one-line messages of the program as strings and leaves the writing to the caller. The
 * lines start with kProgram and carry no newline at the end. Names and file contents go through
 * AppendShown, which turns control bytes into visible text, so a strange file name cannot break a
 * line in two.
 */
#include "run/diagnostic_line.h"

#include "platform/error_stop.h"
#include "platform/host.h"
#include "platform/host_error.h"
#include "scan/exchange_table.h"

namespace dialsift {
namespace {

constexpr std::string_view kProgram = "dialsift: ";
constexpr std::string_view kNotAListingHint =
    "not a listing; quote the source file pattern so that the shell does not expand it";
// Where no shell expands the pattern, the file is simply not the program's.
constexpr std::string_view kNotAListingLeftHint =
    "not a listing of this program, so it is left as it is; give the listing another name";

// Appends to line in place. Bytes from 0x80 on pass unchanged by default, which keeps UTF-8 names
// readable.
void AppendShown(std::string& line, std::string_view text, bool all_bytes = false) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : text) {
    // Where char is signed, a byte such as 0xEF would be negative and pass the test for control
    // bytes below 0x20; the cast prevents that.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || (all_bytes && byte >= 0x80)) {
      line += "\\x";
      // High half first, then low half: byte 0x1B becomes \x1B.
      line += kHex[byte >> 4];
      line += kHex[byte & 0xF];
    } else {
      line += c;
    }
  }
}

}  // namespace

std::string_view NotAListingHint(bool shell_expanded) {
  return shell_expanded ? kNotAListingHint : kNotAListingLeftHint;
}

std::string DiagnosticLine(const ErrorStop& stop, const Host* host) {
  std::string line(kProgram);
  line += stop.message();
  if (!stop.file().empty()) {
    line += ": ";
    AppendShown(line, host != nullptr ? host->Shown(stop.file()) : stop.file());
  }
  // The first match wins: the stop's own note, then the hint for an existing file, then the host's
  // reason. The note is added as it is, so whoever builds it must already have made its file names
  // showable, as ShownText does.
  if (!stop.note().empty()) {
    line += ": ";
    line += stop.note();
  } else if (stop.message() == msg::kFileAlreadyExists) {
    line += ": ";
    line += NotAListingHint(host == nullptr || host->ShellExpandsWildcards());
  } else if (HostError error = stop.host_error()) {
    // A code of 0 means that only the kind of error is known; the host then supplies its own code
    // for that kind before the reason is worded.
    if (host != nullptr && error.code == 0) error.code = host->CodeOfKind(error.kind);
    line += ": ";
    line += HostErrorReason(error);
  }
  return line;
}

std::string NoFileMatchesLine(std::string_view pattern) {
  std::string line(kProgram);
  line += "no file matches ";
  AppendShown(line, pattern);
  return line;
}

std::string ProgramLine(std::string_view text) { return std::string(kProgram) + std::string(text); }

std::string ShownText(std::string_view text, bool all_bytes) {
  std::string shown;
  AppendShown(shown, text, all_bytes);
  return shown;
}

std::string SkippedLine(std::string_view file) {
  std::string line(kProgram);
  line += "skipped ";
  AppendShown(line, file);
  line += ": it has the listing's name";
  return line;
}

std::string NoneReadLine(std::string_view pattern, size_t matched) {
  std::string line(kProgram);
  line += "no file was read: ";
  line += matched == 1 ? "the one file that matches " : "every file that matches ";
  AppendShown(line, pattern);
  line += " has the listing's name";
  return line;
}

std::string UnusableExchangesLine(std::string_view file, const ExchangeTable& table) {
  const auto& lines = table.unusable_lines();
  std::string line(kProgram);
  AppendShown(line, file);
  for (size_t i = 0; i < lines.size(); ++i) {
    line += i == 0 ? " line " : ", line ";
    line += std::to_string(lines[i].line_number);
    line += ": \"";
    AppendShown(line, lines[i].text, true);
    line += '"';
    if (lines[i].line_number == 1 && lines[i].text.starts_with("\xEF\xBB\xBF")) {
      line += " (a UTF-8 byte-order mark)";
    }
  }
  // The table may keep fewer lines than it counted, so the wording follows the full count, and the
  // total is added only when some lines are not shown.
  const size_t count = table.unusable_count();
  line += count == 1 ? " is not three digits and matches nothing"
                     : " are not three digits and match nothing";
  if (count > lines.size()) line += " (" + std::to_string(count) + " such lines in all)";
  return line;
}

std::string UnlockedLine(const std::vector<std::string>& files) {
  std::string line(kProgram);
  for (size_t i = 0; i < files.size(); ++i) {
    // Three names read "a, b and c": the second is not the last and gets a comma, the third gets
    // "and".
    if (i > 0) line += i + 1 < files.size() ? ", " : " and ";
    AppendShown(line, files[i]);
  }
  line += files.size() == 1 ? " was" : " were";
  line +=
      " written unlocked: the file system cannot lock files, so another run could have "
      "written to ";
  line += files.size() == 1 ? "it" : "them";
  line += " at the same time";
  return line;
}

std::string LeftOutLine(uint64_t left_out) {
  return std::string(kProgram) + std::to_string(left_out) +
         (left_out == 1 ? " further local board was left out"
                        : " further local boards were left out") +
         ": the table holds 1000";
}

}  // namespace dialsift
