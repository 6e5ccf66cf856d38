// The five parameters of a run and how they are cut from the parameter text,
// asked for at the keyboard and checked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
  // The listing file name as the user typed it, the case kept: a listing that
  // does not exist yet is created under this spelling. Everything shown or
  // compared uses outputfile.
  std::string typed_outputfile;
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

// Cuts one space-separated parameter from the front of text (text shortened).
std::string CutOneParameter(std::string& text);

// The four positional parameters, the mode text and both flags of the
// (upper-cased) parameter text.
RunParameters CutParameters(std::string text);
// The parameters of the parameter text as typed: those of its upper-cased
// form, and typed_outputfile as it is in typed_text.
RunParameters CutTypedParameters(const std::string& typed_text);

enum class PromptOutcome { kAnswered, kBreak };

// Asks for each parameter given as "[INPUT]", in order; then upper-cases
// outputfile (typed_outputfile keeps the answer as typed). kBreak when Ctrl-C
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
