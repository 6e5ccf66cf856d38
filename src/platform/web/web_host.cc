#include "platform/web/web_host.h"

#include <unistd.h>

#include <algorithm>

namespace dialsift {

WebHost::WebHost() : PosixHost(kDriveRoot) {
  if (chdir(kDriveRoot) != 0) {
    // Without its drive the program finds no file: every name is "not found".
  }
}

std::string WebHost::Shown(const std::string& path) const {
  std::string shown = path;
  std::replace(shown.begin(), shown.end(), '/', '\\');
  if (!shown.empty() && shown.front() == '\\') shown.insert(0, "C:");
  return shown;
}

}  // namespace dialsift
