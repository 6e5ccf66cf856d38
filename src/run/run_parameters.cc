/*
 * Turns the words of the command line, or the text of a configuration file, into one
 * RunParameters, then asks for marked fields and judges the result. Words go through
 * CutCommandLineWords; configuration text goes through CutTypedParameters, which cuts an
 * upper-cased and an as-typed copy in step. PromptForMarkedParameters has to run before
 * UsageReason, because a file name still holding the marker is not empty and would pass as given.
 * UsageReason relies on where the cutters put a last word, so the two must change together.
 */
#include "run/run_parameters.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/environment.h"
#include "platform/text_rules.h"
#include "run/diagnostic_line.h"
#include "run/numeric_value.h"
#include "screen/console.h"
#include "screen/keyboard.h"

namespace dialsift {

std::string ReadCommandLineText(const Environment& environment) {
  return UpperCased(CommandLineTextAsTyped(environment));
}

std::string CommandLineTextAsTyped(const Environment& environment) {
  std::string tail = environment.CommandTail();
  size_t start = tail.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  // The explicit length 2 keeps the NUL in the search set; a plain literal would end before it.
  size_t end = tail.find_first_of(std::string_view("\r\0", 2), start);
  std::string text = tail.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return std::string(TrimSpaces(text));
}

std::vector<std::string> CommandLineWords(const Environment& environment) {
  std::vector<std::string> words;
  for (std::string& word : environment.Arguments()) {
    const size_t end = word.find_first_of(std::string_view("\r\0", 2));
    const bool ends_text = end != std::string::npos;
    if (ends_text) word.erase(end);
    // Tested after the cut, so a word that begins with CR adds nothing. {"303", "A\rB", "C"} gives
    // {"303", "A"}.
    if (word.find_first_not_of(' ') != std::string::npos) words.push_back(std::move(word));
    if (ends_text) break;
  }
  return words;
}

namespace {

// The word that holds TELIX inside it when none is TELIX itself.
std::string TelixInside(const std::vector<std::string>& words) {
  const std::string* inside = nullptr;
  for (const std::string& word : words) {
    const std::string upper = UpperCased(word);
    // An exact TELIX in a later word still wins over an earlier partial match: {"hotelix.txt",
    // "telix"} gives an empty result.
    if (upper == "TELIX") return {};
    if (inside == nullptr && upper.find("TELIX") != std::string::npos) inside = &word;
  }
  return inside != nullptr ? *inside : std::string();
}

}  // namespace

RunParameters CutCommandLineWords(const std::vector<std::string>& words) {
  RunParameters parameters;
  parameters.from_command_line = true;
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  // The spaces put between the words keep "TE" and "LIX" from forming a match across two words.
  parameters.telixFlag = UpperCased(joined).find("TELIX") != std::string::npos ? 1 : 0;
  parameters.telix_inside = TelixInside(words);
  // A parameter is a word followed by another, as the PC cut at a space.
  const size_t cut = words.empty() ? 0 : std::min<size_t>(4, words.size() - 1);
  // The area code has no typed spelling to keep, hence the null in its place; both arrays follow
  // the positional order.
  std::string* typed[4] = {nullptr, &parameters.typed_locallist, &parameters.typed_sourcefiles,
                           &parameters.typed_outputfile};
  std::string* upper[4] = {&parameters.areacode, &parameters.locallist, &parameters.sourcefiles,
                           &parameters.outputfile};
  for (size_t i = 0; i < cut; ++i) {
    if (typed[i] != nullptr) *typed[i] = words[i];
    *upper[i] = UpperCased(words[i]);
  }
  std::string mode;
  // Starts at cut, so the last word always lands here. With four words cut is 3: outputfile stays
  // empty and the fourth word is the mode text.
  for (size_t i = cut; i < words.size(); ++i) {
    mode += (i == cut ? "" : " ") + words[i];
    parameters.mode_words.push_back(words[i]);
  }
  parameters.smartmode = UpperCased(TrimSpaces(mode));
  const char first = parameters.smartmode.empty() ? '\0' : parameters.smartmode[0];
  parameters.smartFlag = first == 'Y' || first == 'S' ? 1 : 0;
  return parameters;
}

// Without a space in text nothing is cut and the word stays for the mode text: "303 LIST" gives
// "303", then an empty parameter with "LIST" left over. A leading space also gives an empty
// parameter, but that space is removed, so the next call gets the word behind it.
std::string CutOneParameter(std::string& text) {
  size_t space = text.find(' ');
  std::string parameter = space == std::string::npos
                              ? std::string()
                              : std::string(TrimSpaces(text.substr(0, space + 1)));
  text.erase(0, parameter.size());
  // When only spaces remain the search gives npos, and the minimum turns that into erasing all of
  // text.
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  return parameter;
}

RunParameters CutParameters(std::string text) {
  RunParameters parameters;
  // Looked for before the cuts below, which shorten text.
  parameters.telixFlag = text.find("TELIX") != std::string::npos ? 1 : 0;
  parameters.areacode = CutOneParameter(text);
  parameters.locallist = CutOneParameter(text);
  parameters.sourcefiles = CutOneParameter(text);
  parameters.outputfile = CutOneParameter(text);
  parameters.smartmode = UpperCased(TrimSpaces(text));
  char first = parameters.smartmode.empty() ? '\0' : parameters.smartmode[0];
  parameters.smartFlag = first == 'Y' || first == 'S' ? 1 : 0;
  return parameters;
}

RunParameters CutTypedParameters(const std::string& typed_text) {
  RunParameters parameters = CutParameters(UpperCased(typed_text));
  // Upper-casing moves no space, so the typed text cuts at the same places.
  std::string typed = typed_text;
  // The area code is cut and dropped, only to bring the typed copy to the exchange list's name.
  CutOneParameter(typed);
  parameters.typed_locallist = CutOneParameter(typed);
  parameters.typed_sourcefiles = CutOneParameter(typed);
  parameters.typed_outputfile = CutOneParameter(typed);
  std::vector<std::string> words;
  for (size_t at = 0; at < typed_text.size();) {
    const size_t end = std::min(typed_text.find(' ', at), typed_text.size());
    // Two spaces in a row give end == at, which adds no empty word.
    if (end > at) words.push_back(typed_text.substr(at, end - at));
    at = end + 1;
  }
  parameters.telix_inside = TelixInside(words);
  return parameters;
}

PromptOutcome PromptForMarkedParameters(RunParameters& parameters, Console& console,
                                        Keyboard& keyboard) {
  struct Prompt {
    std::string* field;
    std::string* typed;  // the name as typed, for the three file names
    std::string_view text;
  };
  const std::array<Prompt, 4> prompts{{
      {&parameters.areacode, nullptr, "Enter the Area Code : "},
      {&parameters.locallist, &parameters.typed_locallist, "Enter the local prefix filename : "},
      {&parameters.sourcefiles, &parameters.typed_sourcefiles, "Enter the Source filename : "},
      {&parameters.outputfile, &parameters.typed_outputfile, "Enter the Destination filename : "},
  }};
  for (const Prompt& prompt : prompts) {
    // Only a field that is the marker and nothing else is asked for. The cutters have upper-cased
    // the fields, so "[input]" counts too.
    if (*prompt.field != kInputMarker) continue;
    console.WriteText(prompt.text);
    KeyboardLine answer = keyboard.ReadLine();
    if (answer.broken) return PromptOutcome::kBreak;
    // The typed copy and the test for emptiness must come before answer.text is moved into the
    // field.
    if (prompt.typed != nullptr) *prompt.typed = answer.text;
    if (answer.text.empty()) parameters.empty_answer = true;
    *prompt.field = std::move(answer.text);
  }
  // Parameters made without their typed names (tests) name the files as cut.
  for (const Prompt& prompt : prompts) {
    if (prompt.typed != nullptr && prompt.typed->empty()) *prompt.typed = *prompt.field;
  }
  UpperCase(parameters.outputfile);
  return PromptOutcome::kAnswered;
}

bool ValidateParameters(const RunParameters& parameters) {
  // The area code is read first, so one beyond the double range stops the run even when a file
  // name is empty.
  return NumericValue(parameters.areacode) != 0 && !parameters.locallist.empty() &&
         !parameters.sourcefiles.empty() && !parameters.outputfile.empty();
}

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The texts of the positional parameters, in order.
constexpr std::string_view kParameterNames[4] = {"the area code", "the exchange list's name",
                                                 "the source file pattern", "the listing's name"};

}  // namespace

bool NoParametersGiven(const RunParameters& parameters) {
  // The mode text must be tested as well: a single word on the command line is stored there, with
  // all four positional fields empty.
  return parameters.areacode.empty() && parameters.locallist.empty() &&
         parameters.sourcefiles.empty() && parameters.outputfile.empty() &&
         parameters.smartmode.empty();
}

std::string UsageReason(const RunParameters& parameters) {
  if (ValidateParameters(parameters)) return {};
  if (NoParametersGiven(parameters)) return "no parameters were given";
  const std::string* fields[4] = {&parameters.areacode, &parameters.locallist,
                                  &parameters.sourcefiles, &parameters.outputfile};
  size_t given = 0;  // the positional parameters before the first empty one
  while (given < 4 && !fields[given]->empty()) ++given;
  const bool rest_empty =
      std::all_of(fields + given, fields + 4, [](const std::string* f) { return f->empty(); });
  if (given < 4 && rest_empty && !parameters.empty_answer) {
    // Too few words. On the command line the last of them was taken as the
    // mode word; a configuration file ends its last word with a space, so
    // there the words given are the first parameters and the mode is empty.
    const bool last_is_mode = !parameters.smartmode.empty();
    if (last_is_mode && given == 3) {
      return "the mode word is missing: give S or N after the listing's name";
    }
    // A mode text here is really the word meant for position given, so that name is not missing.
    // "303 LIST" on the command line has given 1 and LIST as mode: the list starts at the source
    // file pattern, ends with the mode word, and says to give them after the exchange list's name.
    std::vector<std::string_view> missing(kParameterNames + given + (last_is_mode ? 1 : 0),
                                          kParameterNames + 4);
    if (last_is_mode) missing.push_back("the mode word");
    std::string reason;
    for (size_t i = 0; i < missing.size(); ++i) {
      if (i > 0) reason += i + 1 < missing.size() ? ", " : " and ";
      reason += missing[i];
    }
    reason +=
        missing.size() == 1 ? " is missing: give it after " : " are missing: give them after ";
    // given - 1 cannot go below zero: with given 0 and no mode text, NoParametersGiven has already
    // returned above.
    reason += kParameterNames[last_is_mode ? given : given - 1];
    return reason;
  }
  // Configuration text that begins with a space comes here: its first cut is empty and the area
  // code slides into locallist.
  if (given == 0) {
    return "the area code is empty (in dialsift.cfg it stands in the first column of the first "
           "line)";
  }
  if (given < 4) return std::string(kParameterNames[given]) + " is empty";
  // Only the area code's reading is left.
  const std::string& code = parameters.areacode;
  const size_t start = code.find_first_not_of(" \t\n");
  // Tells text that could begin a number, such as "000", from text that could not, such as "ABC".
  const bool numeric_start =
      start != std::string::npos &&
      std::string_view("0123456789+-.&").find(code[start]) != std::string_view::npos;
  return "the area code \"" + ShownText(code) +
         (numeric_start ? "\" reads as 0" : "\" is not a number");
}

std::string AreaCodeWarning(const RunParameters& parameters) {
  // A code like "303,720" passes validation, since its reading stops at the comma with 303; this
  // note is what tells the user about it.
  if (AllDigits(parameters.areacode)) return {};
  return "the area code \"" + ShownText(parameters.areacode) +
         "\" is not digits alone: only lines holding that very text can match";
}

}  // namespace dialsift
