// Where a listed line goes: the listing file, the echo window and, for boards
// found in smart mode with TELIX, the dialing directory.
#pragma once

namespace dialsift {

class Console;
class DialDirectory;
class OutputFile;

struct ListingTargets {
  OutputFile& listing;
  Console& screen;
  DialDirectory* dial = nullptr;  // set when TELIX was asked for
  bool smart = false;
};

}  // namespace dialsift
