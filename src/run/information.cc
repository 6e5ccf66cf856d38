/*
 * Answers a command tail that asks for the help text or the version, and gives nothing for any
 * other tail. InformationFor trims the tail, compares it with two short word lists and returns the
 * whole text as one string; it writes nothing itself and keeps no state. The POSIX and Windows
 * help texts are each joined from three pieces around a shared middle, while the web page's text
 * is one constant.
 */
#include "run/information.h"

#include "run/version.h"

namespace dialsift {
namespace {

// Compared byte for byte, so case counts: "-h" asks for help, "-H" does not.
constexpr std::string_view kHelpWords[] = {"--help", "-h", "-?", "/?"};
// The capital matters here too: "-v" is not in the list and is treated like any other tail.
constexpr std::string_view kVersionWords[] = {"--version", "-V"};

// The help texts: the usage lines, the paragraphs both hosts share, then the
// rest for the shell.
constexpr std::string_view kHelpUsage =
    "Usage: dialsift AREACODE LOCALLIST SOURCEFILES OUTPUTFILE MODE [TELIX]\n"
    "       dialsift               (the parameters from dialsift.cfg)\n"
    "       dialsift --help | -h | -? | /?\n"
    "       dialsift --version | -V\n";

// Breaks off in the middle of the OUTPUTFILE entry, after "an existing", because the hosts differ
// from there on. Both kHelpRest and kWindowsRest take the sentence up with "file", so a change to
// the last line here must fit both. The web text has its own copy of these paragraphs, and a
// change of wording has to be made there as well.
constexpr std::string_view kHelpShared =
    "\n"
    "Finds the boards in BBS lists that are a local call: every line whose\n"
    "telephone number carries AREACODE and one of the exchanges of LOCALLIST,\n"
    "each number listed once, written to OUTPUTFILE and shown on the screen.\n"
    "\n"
    "  AREACODE     the area code the numbers must carry, e.g. 303\n"
    "  LOCALLIST    the exchange list: one local exchange (three digits) a line\n"
    "  SOURCEFILES  the BBS lists: a file name or a pattern with * and ?\n"
    "  OUTPUTFILE   the listing, created under the name as typed; an existing\n";

// Starts with the indent of the description column, as it continues the entry that kHelpShared
// leaves open. Several statements here describe rules kept elsewhere and must change with them:
// that only TELIX may follow the mode word is enforced by CheckModeWords, and that an existing
// dialsift.fon is replaced only when it is empty or the program's own is the rule of
// CheckDialDirectory. The status 130 is 128 plus 2, the number of the interrupt signal.
constexpr std::string_view kHelpRest =
    "               file (found whatever its case) is replaced only when it is\n"
    "               empty or holds an earlier listing of this program, any other\n"
    "               file is left as it is and the run stops (File already exists)\n"
    "  MODE         S or Y (SMART, YES): smart mode, a 40-column name and\n"
    "               (AAA) EEE-NNNN per board; N or anything else: normal mode,\n"
    "               the lines as found under a header per list; only TELIX\n"
    "               may follow it\n"
    "  TELIX        anywhere on the line, also inside a name (standard error\n"
    "               then names the word): also write the Telix dialing\n"
    "               directory dialsift.fon in the current directory; an\n"
    "               existing one is replaced only when it is empty or one this\n"
    "               program wrote (else: File already exists)\n"
    "Any of the first four given as [INPUT] is asked for at the keyboard.\n"
    "\n"
    "Each word the shell passes is one parameter. Quote the pattern, [INPUT]\n"
    "and any name with a space, so that the shell passes them on as typed; a\n"
    "leading ~/ is the home folder, quoted too:\n"
    "  dialsift 303 local.txt 'lists/*.lst' out.txt S TELIX\n"
    "  dialsift '[INPUT]' local.txt '~/My Lists/*.lst' 'my out.txt' N\n"
    "Unquoted, a pattern becomes the names it matches, and one of them would be\n"
    "taken as the listing: the run stops (File already exists) before any file\n"
    "is created or changed.\n"
    "\n"
    "Every file the pattern matches is read, whatever its name; a list with the\n"
    "listing's name is skipped. Standard error names each file as it is on disk\n"
    "and says why the usage line was shown, which lists were skipped, and what\n"
    "may lose boards (exchange lines that are not three digits, ...).\n"
    "\n"
    "Exit status: 0 after a run, the usage line or Ctrl-C at a prompt; 1 when\n"
    "this text cannot be written; 255 after an error stop, whose cause is also\n"
    "written to standard error; 128+n after signal n ended the scan (130 for\n"
    "Ctrl-C), the listing kept as far as it was written.\n"
    "The manual: man dialsift\n";

// The version in the GNU form: the name and the version, then the copyright
// and the licence.
constexpr std::string_view kCopyright =
    "Copyright (C) 2026-2027 the DIALSIFT developers\n"
    "License MIT: the MIT licence <https://opensource.org/license/mit>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The same for cmd.exe and PowerShell, which hand every word on as typed.
constexpr std::string_view kWindowsUsage =
    "Usage: DIALSIFT AREACODE LOCALLIST SOURCEFILES OUTPUTFILE MODE [TELIX]\n"
    "       DIALSIFT               (the parameters from DIALSIFT.CFG)\n"
    "       DIALSIFT /? | --version\n";

// Also begins in the middle of the OUTPUTFILE sentence. Backslashes are doubled for the compiler
// only: LISTS\\*.LST is shown with one. The two forms of the Ctrl-C status are the same 32 bits:
// 0xC000013A is 3221225786 unsigned, and less 4294967296 that is -1073741510, the signed form.
constexpr std::string_view kWindowsRest =
    "               file is replaced only when it is empty or holds an earlier\n"
    "               listing of this program, any other file is left as it is\n"
    "               and the run stops (File already exists)\n"
    "  MODE         S or Y (SMART, YES): smart mode, a 40-column name and\n"
    "               (AAA) EEE-NNNN per board; N or anything else: normal mode,\n"
    "               the lines as found under a header per list\n"
    "  TELIX        anywhere on the line: also write the Telix dialing\n"
    "               directory DIALSIFT.FON in the current folder\n"
    "Any of the first four given as [INPUT] is asked for at the keyboard.\n"
    "\n"
    "In cmd.exe and in PowerShell the pattern is typed as it is; a name with a\n"
    "blank goes in double quotes:\n"
    "  DIALSIFT 303 LOCAL.TXT LISTS\\*.LST OUT.TXT S TELIX\n"
    "  DIALSIFT 303 LOCAL.TXT \"C:\\MY LISTS\\*.LST\" \"MY OUT.TXT\" N\n"
    "\n"
    "Every file the pattern matches is read, whatever its name (one named like\n"
    "a device, AUX or NUL.LST, too); a pattern also matches short names, as DIR\n"
    "does. A list with the listing's name is skipped. Standard error names each\n"
    "file as it is on disk and says why the usage line was shown, which lists\n"
    "were skipped, and what may lose boards (exchange lines that are not three\n"
    "digits, ...).\n"
    "\n"
    "Exit status (%ERRORLEVEL% in cmd.exe, $LASTEXITCODE in PowerShell): 0 after\n"
    "a run, the usage line or Ctrl-C at a prompt; 1 when this text cannot be\n"
    "written; 255 after an error stop, whose cause is also written to standard\n"
    "error; -1073741510 (0xC000013A) when Ctrl-C or Ctrl-Break ended the scan,\n"
    "the listing kept as far as it was written.\n"
    "The manual: DIALSIFT.TXT, beside DIALSIFT.EXE\n";

// The same for the page's C:\> prompt, where nothing expands a pattern.
// Lines end in CR LF: the page's terminal moves the cursor as told.
constexpr std::string_view kWebHelp =
    "Usage: DIALSIFT AREACODE LOCALLIST SOURCEFILES OUTPUTFILE MODE [TELIX]\r\n"
    "       DIALSIFT               (the parameters from DIALSIFT.CFG)\r\n"
    "       DIALSIFT --help | --version\r\n"
    "\r\n"
    "Finds the boards in BBS lists that are a local call: every line whose\r\n"
    "telephone number carries AREACODE and one of the exchanges of LOCALLIST,\r\n"
    "each number listed once, written to OUTPUTFILE and shown on the screen.\r\n"
    "\r\n"
    "  AREACODE     the area code the numbers must carry, e.g. 303\r\n"
    "  LOCALLIST    the exchange list: one local exchange (three digits) a line\r\n"
    "  SOURCEFILES  the BBS lists: a file name or a pattern with * and ?\r\n"
    "  OUTPUTFILE   the listing; an existing file is replaced only when it is\r\n"
    "               empty or holds an earlier listing of this program, any other\r\n"
    "               file is left as it is and the run stops (File already exists)\r\n"
    "  MODE         S or Y (SMART, YES): smart mode, a 40-column name and\r\n"
    "               (AAA) EEE-NNNN per board; N or anything else: normal mode,\r\n"
    "               the lines as found under a header per list\r\n"
    "  TELIX        anywhere on the line: also write the Telix dialing\r\n"
    "               directory DIALSIFT.FON on drive C:\r\n"
    "Any of the first four given as [INPUT] is asked for at the keyboard.\r\n"
    "\r\n"
    "The files are those of drive C: in this page: drop or pick them there,\r\n"
    "and download the listing and DIALSIFT.FON afterwards. For example:\r\n"
    "  DIALSIFT 303 LOCAL.TXT *.LST OUT.TXT S TELIX\r\n"
    "  DIALSIFT [INPUT] LOCAL.TXT *.LST OUT.TXT N\r\n"
    "\r\n"
    "Ctrl-C at a prompt ends the run (*Break*); during the scan it ends it with\r\n"
    "the listing kept as far as it was written. DIR, TYPE and DEL show, type\r\n"
    "and remove the files of the drive; nothing leaves this computer.\r\n";

// Takes the array by reference, so its length N is deduced and lists of different lengths need
// neither a count nor an end mark.
template <size_t N>
bool OneOf(std::string_view tail, const std::string_view (&words)[N]) {
  for (std::string_view word : words) {
    // Equal means the same length and the same bytes. "--help 303" is therefore no request for
    // help, and a word with anything added to it does not match.
    if (tail == word) return true;
  }
  return false;
}

}  // namespace

// The tail is a view passed by value, so trimming it below moves only this copy and leaves the
// caller's text as it was. The result is a string of its own and does not depend on the tail.
std::optional<std::string> InformationFor(std::string_view command_tail, HelpWords words) {
  // A shell or cmd.exe may keep the blank before a redirection ("/? >x").
  const size_t first = command_tail.find_first_not_of(" \t");
  // An empty or all-blank tail has no first character to start from, and substr at npos would
  // throw, so it becomes an empty view, which matches no word. Otherwise the last non-blank surely
  // exists: for " /? " first is 1 and the last is 2, so 2 + 1 - 1 = 2 characters are kept, "/?".
  command_tail = first == std::string_view::npos
                     ? std::string_view()
                     : command_tail.substr(first, command_tail.find_last_not_of(" \t") + 1 - first);
  if (OneOf(command_tail, kHelpWords)) {
    // The page's text is a whole of its own: its lines end in CR LF.
    if (words == HelpWords::kWeb) return std::string(kWebHelp);
    // With the web page answered above, two values are left. Whatever is not kWindows gets the
    // POSIX text, so a new value of HelpWords would fall in with it unless it is given a branch
    // here.
    const bool windows = words == HelpWords::kWindows;
    std::string help(windows ? kWindowsUsage : kHelpUsage);
    // The order is fixed: the usage lines come first, and the shared part ends in a half sentence
    // that only the host's own part completes.
    help += kHelpShared;
    help += windows ? kWindowsRest : kHelpRest;
    return help;
  }
  // The answer is the same for each kind of prompt; words plays no part here. The two lists have
  // no word in common, so it does not matter which is tested first.
  if (OneOf(command_tail, kVersionWords)) {
    // The constants are views, and before C++26 no operator+ joins a string and a view, hence the
    // conversions. The newline here ends the version line; kCopyright brings its own line ends.
    return "dialsift " + std::string(kVersionNumber) + "\n" + std::string(kCopyright);
  }
  // The empty tail ends here as well: DIALSIFT typed alone is a run with the parameters from the
  // configuration file, not a request for help.
  return std::nullopt;
}

}  // namespace dialsift
