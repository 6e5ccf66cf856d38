// The line on standard error that gives the cause of a stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialsift {

class ErrorStop;
class ExchangeTable;
class Host;

// "dialsift: <message>: <file>: <the host's reason>", the parts the stop
// does not have left out; the stop's note instead of the reason when it has
// one, and for "File already exists" without one a hint. Control bytes of a
// file name are shown as \xNN, never written raw. With a host, the file as
// its users write it, the reason in its words and the hint that fits it;
// without one, as on POSIX.
std::string DiagnosticLine(const ErrorStop& stop, const Host* host = nullptr);

// Why "File already exists" left a file as it was: an unquoted pattern the
// shell expanded (so a list was taken as the listing), or a file that is not
// the program's.
std::string_view NotAListingHint(bool shell_expanded);

// "dialsift: no file matches <pattern>".
std::string NoFileMatchesLine(std::string_view pattern);

// "dialsift: <text>": a line of the program's own.
std::string ProgramLine(std::string_view text);

// Text as a line on standard error may hold it: control bytes as \xNN, and
// with all_bytes also every byte from 0x80 on (file contents, which are not
// UTF-8 text).
std::string ShownText(std::string_view text, bool all_bytes = false);

// "dialsift: skipped <file>: it has the listing's name".
std::string SkippedLine(std::string_view file);

// The pattern matched files, but each was skipped: none was read.
std::string NoneReadLine(std::string_view pattern, size_t matched);

// The exchange list lines that can never match: the first few with their line
// numbers and how many there are ("dialsift: LOCAL.TXT line 2: \"555 \" is not
// three digits and matches nothing").
std::string UnusableExchangesLine(std::string_view file, const ExchangeTable& table);

// The files written unlocked, as the file system cannot lock them: "dialsift:
// OUT.TXT was written unlocked: ...".
std::string UnlockedLine(const std::vector<std::string>& files);

// "dialsift: <n> further local boards were left out: the table holds 1000".
std::string LeftOutLine(uint64_t left_out);

}  // namespace dialsift
