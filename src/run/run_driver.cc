#include "run/run_driver.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/diagnostic_device.h"
#include "platform/environment.h"
#include "platform/error_stop.h"
#include "platform/file_system.h"
#include "platform/stop_signals.h"
#include "run/config_search.h"
#include "run/destination_guard.h"
#include "run/diagnostic_line.h"
#include "run/run_state.h"
#include "run/version.h"
#include "scan/exchange_table.h"
#include "scan/listing.h"
#include "scan/number_matcher.h"
#include "scan/seen_number_table.h"
#include "scan/source_walk.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "screen/screens.h"

namespace dialsift {
namespace {

constexpr CodeAddress kListingAt = CodeAddress::Named("run.listing-create");
constexpr CodeAddress kOutOfMemoryAt = CodeAddress::Named("run.out-of-memory");

// A line on standard error, once the screen is finished.
void WriteDiagnostic(RunState& state, std::string_view line) {
  state.console.LeaveScreen();
  state.diagnostics.WriteLine(line);
}

// The usage screen, then why on standard error.
int ShowUsageAndEnd(RunState& state, std::string_view reason) {
  ShowUsage(state.console);
  state.files.CloseAll();
  WriteDiagnostic(state, ProgramLine(reason));
  return 0;
}

int EndOfRun(RunState& state, const SeenNumberTable& seen) {
  ShowBoardCount(state.console, kVersionText, seen.BoardsFound());
  if (seen.LeftOut() > 0) ShowLeftOut(state.console, seen.LeftOut());
  state.listing->End();
  state.signals.Release();
  ShowEndOfRun(state.console);
  return 0;
}

std::string ExchangeListReason(const ExchangeListCheck& check, std::string_view name,
                               const Host& host) {
  const std::string shown_path = host.Shown(check.path);
  switch (check.state) {
    case ExchangeListState::kMissing:
      return ShownText(name) + ": no such file";
    case ExchangeListState::kEmpty:
      return ShownText(shown_path) + " is empty";
    case ExchangeListState::kNotAFile:
      return ShownText(shown_path) + " is not a regular file: a pipe or a device has no length";
    case ExchangeListState::kUsable:
      break;
  }
  return {};
}

// Where the file system could not lock the listing or the directory, once.
void WriteUnlockedNote(RunState& state) {
  if (!state.files.Unlocked().empty()) {
    WriteDiagnostic(state, UnlockedLine(state.files.Unlocked()));
  }
}

// What standard error says at the end of a run: the lists skipped, a run that
// read none, and the warnings, at most one line each.
// pattern: the source pattern as the walk took it.
void WriteRunNotes(RunState& state, const WalkResult& walk, const ExchangeTable& exchanges,
                   std::string_view exchange_file, const SeenNumberTable& seen,
                   std::string_view pattern) {
  const RunParameters& parameters = state.parameters;
  const Host& host = state.files.host();
  for (const std::string& skipped : walk.skipped) {
    WriteDiagnostic(state, SkippedLine(host.Shown(skipped)));
  }
  if (walk.files_matched == 0) {
    std::string line = NoFileMatchesLine(parameters.typed_sourcefiles);
    if (state.files.EntryKind(pattern) == HostKind::kDirectory) {
      // A pattern without a wildcard matches that one name, and a folder is
      // never read: its files are what the user meant.
      // The separator the pattern uses; with none, the host's own.
      const bool back = pattern.find('\\') != std::string_view::npos;
      const bool forward = pattern.find('/') != std::string_view::npos;
      const char separator = back && !forward   ? '\\'
                             : forward && !back ? '/'
                                                : host.Shown("/").front();
      std::string all = parameters.typed_sourcefiles;
      if (all.back() != separator) all += separator;
      line += ": it is a folder; give " + ShownText(all + "*") + " to read its files";
    }
    WriteDiagnostic(state, line);
  } else if (walk.files_read == 0) {
    WriteDiagnostic(state, NoneReadLine(parameters.typed_sourcefiles, walk.files_matched));
  }
  if (std::string line = TelixInsideLine(parameters); !line.empty()) {
    WriteDiagnostic(state, line);
  }
  if (exchanges.unusable_count() > 0) {
    WriteDiagnostic(state,
                    UnusableExchangesLine(host.Shown(std::string(exchange_file)), exchanges));
  }
  if (std::string warning = AreaCodeWarning(parameters); !warning.empty()) {
    WriteDiagnostic(state, ProgramLine(warning));
  }
  if (seen.LeftOut() > 0) WriteDiagnostic(state, LeftOutLine(seen.LeftOut()));
  WriteUnlockedNote(state);
}

// The steps of a run, in order.
int RunSteps(RunState& state) {
  const std::string path_list = BuildPathList(state.environment);
  ClearStartScreen(state.console);

  // Each word of the command line is one parameter, as the shell split it;
  // the configuration file's text is cut at its spaces. Both as typed, so
  // that the files are named in the spelling the user gave them.
  const std::vector<std::string> words = CommandLineWords(state.environment);
  std::optional<std::string> config;
  if (words.empty()) {
    std::string text;
    config = FindConfigFile(state.files, path_list);
    if (config) text = ReadConfigFileAsTyped(state.files, *config);
    state.parameters = CutTypedParameters(text);
  } else {
    state.parameters = CutCommandLineWords(words);
  }
  RunParameters& parameters = state.parameters;
  if (PromptForMarkedParameters(parameters, state.console, state.keyboard) ==
      PromptOutcome::kBreak) {
    state.files.CloseAll();
    if (state.interactive) state.keyboard.WaitForKey();
    return 0;
  }
  if (std::string reason = UsageReason(parameters); !reason.empty()) {
    if (NoParametersGiven(parameters)) {
      reason = config ? ShownText(*config) + " holds no parameters"
                      : "no parameters on the command line, and no dialsift.cfg was found";
    }
    return ShowUsageAndEnd(state, reason);
  }

  DrawBanner(state.console, kVersionText);
  DrawStatusLine(state.console, parameters.SmartMode());
  CheckModeWords(parameters, state.files);

  // The names as the user gave them, a leading ~ the home folder where the
  // host has that rule: an existing file is found whatever its case, a new
  // listing is created as typed.
  const std::string home = state.environment.Variable("HOME");
  const std::string exchange_file = state.files.WithHomeFolder(parameters.typed_locallist, home);
  const std::string pattern = state.files.WithHomeFolder(parameters.typed_sourcefiles, home);
  const std::string listing_file = state.files.WithHomeFolder(parameters.typed_outputfile, home);

  const ExchangeListCheck check = CheckExchangeListFile(state.files, exchange_file);
  if (!check.usable())
    return ShowUsageAndEnd(
        state, ExchangeListReason(check, parameters.typed_locallist, state.files.host()));
  const ExchangeTable exchanges = LoadExchangeTable(state.files, exchange_file);

  CheckDialDirectory(parameters, state.files, listing_file, kListingAt);
  // From the first file written on, a signal ends the run only once what was
  // found so far is written out.
  state.signals.Hold();
  state.listing =
      Listing::Create(state.files, listing_file, kListingAt, state.console,
                      parameters.WritesDialDirectory(), parameters.SmartMode(), kVersionText);

  // Off the stack, as every large table: the run keeps to a small stack.
  const auto seen =
      std::make_unique<SeenNumberTable>(LocalNumberBits::For(parameters.areacode, exchanges));
  NumberMatcher matcher(parameters.areacode, exchanges, *seen, *state.listing);
  const WalkResult walk =
      WalkSourceFiles(state.files, pattern, parameters.outputfile, matcher, state.scan_workers);
  const int status = EndOfRun(state, *seen);
  WriteRunNotes(state, walk, exchanges, check.path, *seen, pattern);
  return status;
}

}  // namespace

int Run(RunState& state) {
  try {
    return RunSteps(state);
  } catch (const std::bad_alloc&) {
    // Memory the run needs could not be had: the files written so far are
    // kept, as at any error stop. Thrown once the stack has unwound, so what
    // the steps held is free again.
    throw ErrorStop(msg::kOutOfMemory, kOutOfMemoryAt);
  }
}

int EndWithErrorStop(RunState& state, const ErrorStop& stop) {
  if (stop.signal_number() != 0) {
    state.files.CloseAll();
    state.signals.Release();
    WriteUnlockedNote(state);
    return 128 + stop.signal_number();
  }
  state.console.LineEnd();
  state.console.WriteText(stop.ReportLine());
  state.console.LineEnd();
  state.files.CloseAll();
  state.signals.Release();
  // A signal that came meanwhile ends the program without the key wait.
  if (state.interactive && state.signals.Pending() == 0) {
    state.keyboard.WaitForKey();
  }
  const Host* host = &state.files.host();
  if (stop.message() == msg::kFileAlreadyExists && stop.note().empty()) {
    // The listing's claim refused it: say why as this run's words suggest.
    ErrorStop noted = stop;
    WriteDiagnostic(state, DiagnosticLine(noted.WithNote(ListingRefusedNote(
                                              state.parameters, host->ShellExpandsWildcards())),
                                          host));
  } else {
    WriteDiagnostic(state, DiagnosticLine(stop, host));
  }
  WriteUnlockedNote(state);
  return 255;
}

}  // namespace dialsift
