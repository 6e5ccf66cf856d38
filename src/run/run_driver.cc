#include "run/run_driver.h"

#include <memory>
#include <new>
#include <optional>
#include <string>

#include "platform/diagnostic_device.h"
#include "platform/environment.h"
#include "platform/error_stop.h"
#include "platform/file_system.h"
#include "platform/stop_signals.h"
#include "run/config_search.h"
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

std::string ExchangeListReason(const ExchangeListCheck& check, std::string_view name) {
  switch (check.state) {
    case ExchangeListState::kMissing:
      return ShownText(name) + ": no such file";
    case ExchangeListState::kEmpty:
      return ShownText(check.path) + " is empty";
    case ExchangeListState::kNotAFile:
      return ShownText(check.path) + " is not a regular file: a pipe or a device has no length";
    case ExchangeListState::kUsable:
      break;
  }
  return {};
}

// What standard error says at the end of a run: the lists skipped, a run that
// read none, and the warnings, at most one line each.
void WriteRunNotes(RunState& state, const WalkResult& walk, const ExchangeTable& exchanges,
                   std::string_view exchange_file, const SeenNumberTable& seen) {
  const RunParameters& parameters = state.parameters;
  for (const std::string& skipped : walk.skipped) WriteDiagnostic(state, SkippedLine(skipped));
  if (walk.files_matched == 0) {
    WriteDiagnostic(state, NoFileMatchesLine(parameters.sourcefiles));
  } else if (walk.files_read == 0) {
    WriteDiagnostic(state, NoneReadLine(parameters.sourcefiles, walk.files_matched));
  }
  if (exchanges.unusable_count() > 0) {
    WriteDiagnostic(state, UnusableExchangesLine(exchange_file, exchanges));
  }
  if (std::string warning = AreaCodeWarning(parameters); !warning.empty()) {
    WriteDiagnostic(state, ProgramLine(warning));
  }
  if (seen.LeftOut() > 0) WriteDiagnostic(state, LeftOutLine(seen.LeftOut()));
}

// The steps of a run, in order.
int RunSteps(RunState& state) {
  const std::string path_list = BuildPathList(state.environment);
  ClearStartScreen(state.console);

  // Cut as typed, so that the listing keeps the spelling the user gave it.
  std::string text = CommandLineTextAsTyped(state.environment);
  std::optional<std::string> config;
  if (text.empty()) {
    config = FindConfigFile(state.files, path_list);
    if (config) text = ReadConfigFileAsTyped(state.files, *config);
  }
  state.parameters = CutTypedParameters(text);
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

  const ExchangeListCheck check = CheckExchangeListFile(state.files, parameters.locallist);
  if (!check.usable())
    return ShowUsageAndEnd(state, ExchangeListReason(check, parameters.locallist));
  const ExchangeTable exchanges = LoadExchangeTable(state.files, parameters.locallist);

  // From the first file written on, a signal ends the run only once what was
  // found so far is written out.
  state.signals.Hold();
  // Under the spelling the user gave: an existing file is found whatever its
  // case, a new one is created as typed.
  state.listing =
      Listing::Create(state.files, parameters.typed_outputfile, kListingAt, state.console,
                      parameters.WritesDialDirectory(), parameters.SmartMode(), kVersionText);

  // Off the stack, as every large table: the run keeps to a small stack.
  const auto seen =
      std::make_unique<SeenNumberTable>(LocalNumberBits::For(parameters.areacode, exchanges));
  NumberMatcher matcher(parameters.areacode, exchanges, *seen, *state.listing);
  const WalkResult walk = WalkSourceFiles(state.files, parameters.sourcefiles,
                                          parameters.outputfile, matcher, state.scan_workers);
  const int status = EndOfRun(state, *seen);
  WriteRunNotes(state, walk, exchanges, check.path, *seen);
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
  WriteDiagnostic(state, DiagnosticLine(stop));
  return 255;
}

}  // namespace dialsift
