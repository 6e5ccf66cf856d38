// Everything one run shares: the host services, the parameters and the files
// held open for writing. Created in main and passed explicitly.
#pragma once

#include <cstddef>
#include <memory>

#include "run/run_parameters.h"

namespace dialsift {

class Console;
class DiagnosticDevice;
class Environment;
class FileSystem;
class Keyboard;
class Listing;
class StopSignals;

struct RunState {
  RunState(FileSystem& files, Environment& environment, Console& console, Keyboard& keyboard,
           bool interactive, StopSignals& signals, DiagnosticDevice& diagnostics);
  ~RunState();

  FileSystem& files;
  Environment& environment;
  Console& console;
  Keyboard& keyboard;
  bool interactive;               // neither standard input nor standard output redirected
  StopSignals& signals;           // held while the run's files are written
  DiagnosticDevice& diagnostics;  // the standard error
  // Source files read and searched at the same time; 1 reads them in turn
  // (in-memory runs and fault sweeps, whose host counts operations in order).
  size_t scan_workers = 1;

  RunParameters parameters;
  std::unique_ptr<Listing> listing;  // from the first file written on
};

}  // namespace dialsift
