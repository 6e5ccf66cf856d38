// The five parameters of a run and how they are cut from the parameter text,
// asked for at the keyboard and checked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialsift {

class Console;
class Environment;
class Keyboard;

struct RunParameters {
  std::string areacode;
  std::string locallist;    // exchange list file name
  std::string sourcefiles;  // source file pattern
  std::string outputfile;   // listing file name, upper-cased
  std::string smartmode;    // mode text, trimmed and upper-cased
  // The three file names as the user gave them, the case kept: the files are
  // opened and named in messages by these (an existing file is found whatever
  // its case), and a listing that does not exist yet is created under its
  // spelling. What the screen shows and the skip of the listing's name use
  // the upper-cased fields.
  std::string typed_locallist;
  std::string typed_sourcefiles;
  std::string typed_outputfile;
  // The words of the mode text as the command line gave them (TELIX among
  // them); none for a configuration file's text, which no shell expanded.
  std::vector<std::string> mode_words;
  bool from_command_line = false;  // not from dialsift.cfg
  // The word that holds TELIX inside a longer word ("hotelix.txt"), as given,
  // when no word is TELIX itself: the Telix flag came from it. Empty otherwise.
  std::string telix_inside;
  bool empty_answer = false;  // an answer to [INPUT] was empty
  int16_t smartFlag = 0;      // 1: smart mode (the mode text begins with S or Y)
  int16_t telixFlag = 0;      // 1: TELIX somewhere in the parameter text

  bool SmartMode() const { return smartFlag == 1; }
  bool WritesDialDirectory() const { return telixFlag == 1; }
};

inline constexpr std::string_view kInputMarker = "[INPUT]";

// The command tail from its first non-space byte up to the first CR or NUL,
// upper-cased and trimmed; empty when it holds only spaces.
std::string ReadCommandLineText(const Environment& environment);
// The same text with its letters as typed.
std::string CommandLineTextAsTyped(const Environment& environment);

// The command line's words as the host split them, up to the first CR or NUL
// (which ends the text, as on the PC); a word of spaces alone is none. Empty
// when the command line holds nothing else.
std::vector<std::string> CommandLineWords(const Environment& environment);

// The parameters of the command line's words, each word one parameter: the
// four positional ones, each taken only when a word follows it (with four
// words the fourth is the mode text, as on the PC), the mode text the words
// after them joined with single spaces, trimmed and upper-cased, and the
// Telix flag from all the words. Words without a space inside give exactly
// the parameters of their text cut at spaces.
RunParameters CutCommandLineWords(const std::vector<std::string>& words);

// Cuts one space-separated parameter from the front of text (text shortened).
std::string CutOneParameter(std::string& text);

// The four positional parameters, the mode text and both flags of the
// (upper-cased) parameter text.
RunParameters CutParameters(std::string text);
// The parameters of the parameter text as typed: those of its upper-cased
// form, and the typed names as they are in typed_text.
RunParameters CutTypedParameters(const std::string& typed_text);

enum class PromptOutcome { kAnswered, kBreak };

// Asks for each parameter given as "[INPUT]", in order; then upper-cases
// outputfile (the typed names keep the answers as typed). kBreak when Ctrl-C
// ended an answer.
PromptOutcome PromptForMarkedParameters(RunParameters& parameters, Console& console,
                                        Keyboard& keyboard);

// True when the area code reads as a non-zero number and the three file names
// are not empty. Stops the run with "Overflow" for a too large area code.
bool ValidateParameters(const RunParameters& parameters);

// True when no parameter at all was given (the parameter text was empty).
bool NoParametersGiven(const RunParameters& parameters);

// Why ValidateParameters finds the parameters unusable, as one sentence for
// standard error ("the area code \"ABC\" is not a number"); empty when they
// are usable. When NoParametersGiven, the caller says where it looked.
std::string UsageReason(const RunParameters& parameters);

// A note for standard error when the area code holds anything but digits
// ("303,720"): such a code is searched for as that very text. Empty otherwise.
std::string AreaCodeWarning(const RunParameters& parameters);

}  // namespace dialsift
