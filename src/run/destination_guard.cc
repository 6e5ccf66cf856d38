/*
 * Protects an existing file from being overwritten by comparing its opening bytes with those of a
 * listing. It must run before the destination is created, while the old content is still there to
 * read.
 */
#include "run/destination_guard.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "scan/listing.h"

namespace dialsift {

void GuardDestination(FileSystem& files, std::string_view name, CodeAddress at) {
  const std::optional<uint64_t> length = files.FileLength(name, at);
  if (!length || *length == 0) return;  // none yet, or empty (or a FIFO, a device)
  std::unique_ptr<InputFile> file = files.OpenForReading(name, at);
  std::string start(static_cast<size_t>(std::min<uint64_t>(*length, kListingStartSize)), '\0');
  size_t got = 0;
  // Read may give fewer bytes than asked for, so the loop goes on until the buffer is full or
  // nothing more comes.
  while (got < start.size()) {
    const size_t n = file->Read(start.data() + got, start.size() - got);
    if (n == 0) break;
    got += n;
  }
  // Cuts off the zero filling when the file ended early, so that only bytes read are judged.
  start.resize(got);
  if (!BeginsAsListing(start)) throw ErrorStop(msg::kFileAlreadyExists, at, name);
}

}  // namespace dialsift
