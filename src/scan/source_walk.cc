#include "scan/source_walk.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "scan/number_matcher.h"
#include "scan/parallel_search.h"

namespace dialsift {
namespace {

constexpr CodeAddress kFindAt = CodeAddress::Named("scan.walk-find");
constexpr CodeAddress kOpenAt = CodeAddress::Named("scan.walk-open");
constexpr CodeAddress kReadAt = CodeAddress::Named("scan.walk-read");

// A file to read: its place in the lookup and its name as listed.
struct Listed {
  size_t index;
  std::string name;
};

// The files listed, in order; the destination is left out, and each file
// left out is noted in skipped.
std::vector<Listed> ListFiles(FileSystem& files, std::string_view pattern,
                              std::string_view destination, std::vector<std::string>& skipped) {
  std::vector<Listed> listed;
  for (std::string name = files.FindFirst(pattern, kFindAt); !name.empty();
       name = files.FindNext()) {
    if (name == destination) {
      skipped.push_back(files.FoundPath());
    } else {
      listed.push_back(Listed{files.FoundIndex(), std::move(name)});
    }
  }
  return listed;
}

// The files from `next` on, one at a time on this thread.
size_t WalkInTurn(const FileSystem& files, const std::vector<Listed>& listed, size_t next,
                  NumberMatcher& matcher) {
  if (next >= listed.size()) return 0;
  LineReader source(kReadAt);  // one buffer for every file read on this thread
  size_t files_read = 0;
  for (; next < listed.size(); ++next) {
    source.Close();
    source.Open(files.OpenListed(listed[next].index, kOpenAt, kReadAt));
    ++files_read;
    matcher.StartSourceFile(listed[next].name);
    matcher.MatchSourceFile(source);
  }
  return files_read;
}

// Files handed to the workers ahead of the one being applied, per worker:
// room for two batches each.
constexpr size_t kMaxBatchFiles = 32;
constexpr size_t kAheadPerWorker = 2 * kMaxBatchFiles;
// A batch holds at most about this many bytes where the listing gives sizes.
constexpr uint64_t kMaxBatchBytes = 1024 * 1024;

// The files read by the workers, their results applied here in walk order.
// Gives the files read and, through next, the first file not read: all of
// them, unless the workers could not start or ran out of file handles (a walk
// in turn then reads the rest, holding none but its own).
size_t WalkInParallel(const FileSystem& files, const std::vector<Listed>& listed,
                      NumberMatcher& matcher, size_t workers, size_t& next) {
  next = 0;
  auto search =
      std::make_unique<ParallelSearch>(files, matcher.search(), workers, kOpenAt, kReadAt);
  if (!search->Running()) return 0;
  workers = search->Workers();
  size_t files_read = 0;
  size_t queued = 0;
  const size_t ahead = workers * kAheadPerWorker;
  std::vector<std::vector<size_t>> batches;
  while (next < listed.size()) {
    // Refilled in bulk once half of what is ahead has been applied.
    if (queued < listed.size() && queued - next <= ahead / 2) {
      batches.clear();
      while (queued < listed.size() && queued - next < ahead) {
        // Smaller batches toward the end keep every worker busy to the last.
        const size_t files_in_batch =
            std::clamp<size_t>((listed.size() - queued) / (4 * workers), 1, kMaxBatchFiles);
        std::vector<size_t>& batch = batches.emplace_back();
        uint64_t bytes = 0;
        while (queued < listed.size() && batch.size() < files_in_batch && bytes < kMaxBatchBytes) {
          bytes += files.FoundSize(listed[queued].index).value_or(0);
          batch.push_back(listed[queued++].index);
        }
      }
      search->AddBatches(batches);
    }
    switch (search->AwaitOpen()) {
      case ParallelSearch::Opened::kOutOfHandles:
        return files_read;
      case ParallelSearch::Opened::kOpen:
        ++files_read;
        matcher.StartSourceFile(listed[next].name);
        break;
      case ParallelSearch::Opened::kFailed:
        break;
    }
    search->DeliverNext(matcher);  // the stop of a failed open, or of the reading
    ++next;
  }
  return files_read;
}

}  // namespace

WalkResult WalkSourceFiles(FileSystem& files, std::string_view pattern,
                           std::string_view destination, NumberMatcher& matcher, size_t workers) {
  WalkResult result;
  const std::vector<Listed> listed = ListFiles(files, pattern, destination, result.skipped);
  result.files_matched = files.FoundCount();
  size_t next = 0;
  if (workers > 1 && listed.size() > 1) {
    result.files_read = WalkInParallel(files, listed, matcher, workers, next);
  }
  result.files_read += WalkInTurn(files, listed, next, matcher);
  return result;
}

}  // namespace dialsift
