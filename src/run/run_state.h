// Everything one run shares: the host services, the parameters and the files
// held open for writing. Created in main and passed explicitly.
#pragma once

#include <memory>

#include "run/run_parameters.h"

namespace dialsift {

class Console;
class DialDirectory;
class Environment;
class FileSystem;
class Keyboard;
class OutputFile;

struct RunState {
  RunState(FileSystem& files, Environment& environment, Console& console, Keyboard& keyboard,
           bool interactive);
  ~RunState();

  FileSystem& files;
  Environment& environment;
  Console& console;
  Keyboard& keyboard;
  bool interactive;  // neither standard input nor standard output redirected

  RunParameters parameters;
  std::unique_ptr<OutputFile> listing;
  std::unique_ptr<DialDirectory> dial;
};

}  // namespace dialsift
