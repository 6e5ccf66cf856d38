#include "run/destination_guard.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace dialsift {
namespace {

const std::string kNormalStart(80, '=');
constexpr std::string_view kSmartStart = "\rDialsift Version";

bool StartsAs(std::string_view start, std::string_view listing) {
  const size_t length = std::min(start.size(), listing.size());
  return start.substr(0, length) == listing.substr(0, length);
}

}  // namespace

bool BeginsAsListing(std::string_view start) {
  return StartsAs(start, kNormalStart) || StartsAs(start, kSmartStart);
}

void GuardDestination(FileSystem& files, std::string_view name, CodeAddress at) {
  const std::optional<uint64_t> length = files.FileLength(name, at);
  if (!length || *length == 0) return;  // none yet, or empty (or a FIFO, a device)
  std::unique_ptr<InputFile> file = files.OpenForReading(name, at);
  std::string start(static_cast<size_t>(std::min<uint64_t>(*length, kListingStartSize)), '\0');
  size_t got = 0;
  while (got < start.size()) {
    const size_t n = file->Read(start.data() + got, start.size() - got);
    if (n == 0) break;
    got += n;
  }
  start.resize(got);
  if (!BeginsAsListing(start)) throw ErrorStop(msg::kFileAlreadyExists, at, name);
}

}  // namespace dialsift
