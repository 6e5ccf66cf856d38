// A whole run in memory: an in-memory host with the current directory /work,
// an environment, a plain screen recorded as text and a redirected keyboard.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/console_device.h"
#include "platform/diagnostic_device.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/keyboard_device.h"
#include "platform/stop_signals.h"
#include "screen/plain_console.h"
#include "screen/redirected_keyboard.h"
#include "support/memory_console_device.h"
#include "support/memory_diagnostic_device.h"
#include "support/memory_environment.h"
#include "support/memory_host.h"
#include "support/memory_keyboard_device.h"
#include "support/memory_stop_signals.h"

namespace dialsift {

struct RunWorld {
  RunWorld();
  ~RunWorld();

  // Runs with the command tail as main would, error stop included; gives the
  // exit status.
  int Run(const std::string& tail);
  // A file of the current directory (or an absolute host path).
  std::optional<std::string> File(const std::string& name) const;
  void Add(const std::string& name, const std::string& bytes);

  MemoryHost host;
  MemoryStopSignals signals;
  FileSystem files{host, &signals};
  MemoryEnvironment environment;
  MemoryConsoleDevice screen_device;
  PlainConsole console{screen_device};
  MemoryKeyboardDevice keys;
  RedirectedKeyboard keyboard{keys, console};
  MemoryDiagnosticDevice diagnostics;  // the standard error
  bool interactive = false;
  // Source files read at the same time. 1: in turn, so that the host's
  // operations come in one order (the fault sweep counts on it).
  size_t scan_workers = 1;
  // Called right before and after the run's steps (not the error stop).
  std::function<void()> on_run_start;
  std::function<void()> on_run_end;
};

}  // namespace dialsift
