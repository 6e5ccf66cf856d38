/*
 * Decides, from the parsed parameters and what is on disk, whether a run may go on, and words the
 * notes that explain a refusal. The two checks either return silently or throw an ErrorStop with
 * kFileAlreadyExists and a note; they only look up and read files. The two text functions touch no
 * file and build their wording from RunParameters alone.
 */
#include "run/destination_guard.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "directory/dial_directory.h"
#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/text_rules.h"
#include "run/diagnostic_line.h"
#include "run/run_parameters.h"

namespace dialsift {
namespace {

constexpr CodeAddress kModeWordsAt = CodeAddress::Named("run.mode-words");
constexpr CodeAddress kDialGuardAt = CodeAddress::Named("run.dial-guard");
constexpr std::string_view kDialName = "dialsift.fon";

// Kept in upper case, because IsModeWord upper-cases the word before it searches here. TELIX is
// matched through IsTelix instead.
constexpr std::string_view kModeWords[] = {"S", "SMART", "Y", "YES", "N", "NO", "NORMAL"};

bool IsTelix(std::string_view word) { return UpperCased(word) == "TELIX"; }

bool IsModeWord(std::string_view word) {
  const std::string upper = UpperCased(word);
  return IsTelix(upper) ||
         std::find(std::begin(kModeWords), std::end(kModeWords), upper) != std::end(kModeWords);
}

std::string Quoted(std::string_view text) { return "\"" + ShownText(text) + "\""; }

constexpr std::string_view kUnquoted =
    ": an unquoted pattern the shell expanded, or a name with a space left unquoted; quote "
    "it (nothing was changed)";
// Where no shell expands a pattern (cmd.exe, PowerShell), only the name is
// left.
constexpr std::string_view kUnquotedName =
    ": a name with a space left without its double quotes; put it in double quotes (nothing "
    "was changed)";

}  // namespace

void CheckModeWords(const RunParameters& parameters, FileSystem& files) {
  if (!parameters.from_command_line) return;
  // The words of the mode text, a quoted one with spaces cut there too.
  std::vector<std::string_view> words;
  // The views point into parameters.mode_words, so nothing is copied. The arguments "S TELIX" and
  // "b.lst" give the words S and b.lst, which is one too many.
  for (std::string_view argument : parameters.mode_words) {
    while (!argument.empty()) {
      // With no space left, find gives npos; the cap at size() takes the whole rest as the last
      // word.
      const size_t end = std::min(argument.find(' '), argument.size());
      const std::string_view word = argument.substr(0, end);
      // Two spaces in a row give an empty word, which does not count. TELIX may stand anywhere, so
      // it is dropped before the counting.
      if (!word.empty() && !IsTelix(word)) words.push_back(word);
      // Steps over the space as well. The cap matters for the last word, as remove_prefix past the
      // end is undefined.
      argument.remove_prefix(std::min(end + 1, argument.size()));
    }
  }
  std::string note;
  if (words.size() > 1) {
    std::string rest;
    // Joined from the arguments as passed, TELIX included, so that the note shows what was typed.
    for (const std::string& word : parameters.mode_words) rest += (rest.empty() ? "" : " ") + word;
    note = "taken as the listing, but more than the mode word follows it (" + Quoted(rest) + ")";
  } else if (words.size() == 1 && !IsModeWord(words[0]) && files.EntryKind(words[0])) {
    note = "taken as the listing, but the word after it, " + Quoted(words[0]) +
           ", names a file and is no mode word";
  } else {
    // Reached with no word, with one mode word, even if a file has that name, or with one unknown
    // word that names nothing on disk.
    return;
  }
  note += files.host().ShellExpandsWildcards() ? kUnquoted : kUnquotedName;
  throw ErrorStop(msg::kFileAlreadyExists, kModeWordsAt, parameters.typed_outputfile)
      .WithNote(note);
}

void CheckDialDirectory(const RunParameters& parameters, FileSystem& files,
                        std::string_view listing, CodeAddress listing_at) {
  if (!parameters.WritesDialDirectory()) return;
  const std::optional<FileSystem::Examined> dial = files.Examine(kDialName, kDialGuardAt);
  if (!dial || dial->kind == HostKind::kStream) return;
  if (dial->kind == HostKind::kFile) {
    // Judged by the bytes it holds, whatever size it reports.
    std::unique_ptr<InputFile> file = files.OpenForReading(kDialName, kDialGuardAt);
    std::string start(kDialHeaderSize, '\0');
    size_t got = 0;
    // One Read may give fewer bytes than asked for, so it is repeated until the header is full or
    // 0 marks the end.
    while (got < start.size()) {
      const size_t n = file->Read(start.data() + got, start.size() - got);
      if (n == 0) break;
      got += n;
    }
    file->Close();
    // Cuts off the zero padding, so that a short file is judged by its own bytes only.
    start.resize(got);
    if (BeginsAsDialDirectory(start)) return;
  }
  // The listing itself: its claim stops with "File already open".
  const std::optional<FileSystem::Examined> named = files.Examine(listing, listing_at);
  // Compared by device and inode, not by name, so another spelling of the same file is recognised.
  if (named && named->device == dial->device && named->inode == dial->inode) return;
  std::string note = "not a dialing directory of this program, so it is left as it is";
  if (!parameters.telix_inside.empty()) {
    note += "; TELIX inside " + Quoted(parameters.telix_inside) + " asked for one";
  }
  throw ErrorStop(msg::kFileAlreadyExists, kDialGuardAt, dial->path).WithNote(note);
}

std::string ListingRefusedNote(const RunParameters& parameters, bool shell_expands) {
  // A pattern the shell left as it was holds its wildcards; one it expanded
  // became names without them, of one directory and in sorted order.
  const std::string& source = parameters.typed_sourcefiles;
  const std::string& listing = parameters.typed_outputfile;
  const auto directory = [](std::string_view name) {
    const size_t end = name.find_last_of("/\\");
    return end == std::string_view::npos ? std::string_view() : name.substr(0, end);
  };
  // A guess from the shape of the names, as an expansion leaves no other trace. "lists/a.lst"
  // before "lists/b.lst" counts as expanded; "b.lst" before "a.lst" does not.
  const bool expanded = shell_expands && parameters.from_command_line &&
                        source.find_first_of("*?") == std::string::npos &&
                        directory(source) == directory(listing) &&
                        UpperCased(source) < UpperCased(listing);
  return std::string(NotAListingHint(expanded));
}

std::string TelixInsideLine(const RunParameters& parameters) {
  if (parameters.telix_inside.empty() || !parameters.WritesDialDirectory()) return {};
  return ProgramLine(Quoted(parameters.telix_inside) +
                     " holds TELIX, so the dialing directory dialsift.fon was written too");
}

}  // namespace dialsift
