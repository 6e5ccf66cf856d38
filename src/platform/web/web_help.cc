/*
 * Answers a request for help from the command tail alone: the whole tail is compared with a short
 * fixed list, and a match hands back a copy of the usage text.
 */
#include "platform/web/web_help.h"

namespace dialsift {
namespace {

// Compared byte for byte, so case counts: -H is no match. --version, which the usage text names,
// is not in this list and yields nothing here.
constexpr std::string_view kHelpWords[] = {"--help", "-h", "-?", "/?"};

// Lines end in CR LF: the page's terminal moves the cursor as told.
constexpr std::string_view kHelp =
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

}  // namespace

// The tail must come without blanks around it, since a single trailing space makes the comparison
// fail. WebEnvironment's constructor drops such spaces and cuts at a CR, so its CommandTail()
// meets this.
std::optional<std::string> WebHelpFor(std::string_view command_tail) {
  for (std::string_view word : kHelpWords) {
    // The result owns its characters, so a caller may keep or change it without touching the
    // constant.
    if (command_tail == word) return std::string(kHelp);
  }
  // An empty tail ends here too, because no listed word is empty, and so does "-h 303", which is
  // compared as a whole.
  return std::nullopt;
}

}  // namespace dialsift
