// PC-form file names ("C:\LISTS\A.LST", "lists/a.lst", "..\OUT.TXT") split into
// the components that FileSystem resolves on the host, after the PC's checks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_stop.h"

namespace dialsift {

// What a name stands for: one file, or a wildcard pattern (wildcards allowed
// in the last component only).
enum class NameUse { kOneFile, kPattern };

struct PcName {
  // The drive letter given, upper-cased; 0 when the name has no drive.
  char drive = 0;
  // Starts at the PC root ("\X", "C:\X"); otherwise at the current directory.
  bool from_root = false;
  // The components before the last: "." and empty ones dropped, ".." kept.
  std::vector<std::string> directories;
  // The last component; empty when the name ends in a separator, is a drive
  // alone, or ends in "." or ".." (the name then stands for the directory).
  std::string last;
};

class Host;

// Splits and checks a name. Stops with "Device unavailable" for a drive the
// host does not have (or the host's message for a drive it cannot use),
// "Bad file name" for an empty name or one longer than the host takes, a
// control character or one of " + , : ; < = > [ ] | after the drive, a
// misplaced wildcard, or a network name on a host that refuses them.
PcName ParsePcName(std::string_view name, NameUse use, const Host& host, CodeAddress at);

// True when a host name can be given back to ParsePcName as one component
// (no character the checks reject, no wildcard, no separator).
bool IsPcComponent(std::string_view host_name);

// The name with a-z turned into A-Z and every other byte kept.
std::string UpperCaseName(std::string_view name);

// True when the names are equal once a-z and A-Z are folded together.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace dialsift
