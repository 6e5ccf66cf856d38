#include "scan/source_walk.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/block_reader.h"
#include "platform/file_system.h"
#include "scan/number_matcher.h"
#include "scan/parallel_search.h"

namespace dialsift {
namespace {

constexpr CodeAddress kFindAt = CodeAddress::Named("scan.walk-find");
constexpr CodeAddress kOpenAt = CodeAddress::Named("scan.walk-open");
constexpr CodeAddress kReadAt = CodeAddress::Named("scan.walk-read");

// A file to read: its place in the lookup and its size when known.
struct Listed {
  size_t index;
  std::optional<uint64_t> size;
};

// The files listed, in order; the destination is left out, and each file
// left out is noted in skipped.
std::vector<Listed> ListFiles(FileSystem& files, std::string_view pattern,
                              std::string_view destination, std::vector<std::string>& skipped) {
  std::vector<Listed> listed;
  std::string name = files.FindFirst(pattern, kFindAt);
  listed.reserve(files.FoundCount());  // one block, not the garbage of its growth
  for (; !name.empty(); name = files.FindNext()) {
    if (name == destination) {
      skipped.push_back(files.FoundPath());
    } else {
      listed.push_back(Listed{files.FoundIndex(), std::nullopt});
    }
  }
  return listed;
}

// The files from `next` on, one at a time on this thread.
size_t WalkInTurn(const FileSystem& files, const std::vector<Listed>& listed, size_t next,
                  NumberMatcher& matcher) {
  if (next >= listed.size()) return 0;
  BlockReader source(kReadAt);  // one buffer for every file read on this thread
  size_t files_read = 0;
  for (; next < listed.size(); ++next) {
    source.Close();
    source.Open(files.OpenListed(listed[next].index, kOpenAt, kReadAt));
    ++files_read;
    matcher.StartSourceFile(files.FoundName(listed[next].index));
    matcher.MatchSourceFile(source);
  }
  return files_read;
}

// Files handed to the workers ahead of the one being applied, per worker:
// room for two batches each, and up to eight while the workers are near the
// end of the batches dealt (the first files of a collection hold most of
// what is found, and take longest to apply).
constexpr size_t kMaxBatchFiles = 32;
constexpr size_t kAheadPerWorker = 2 * kMaxBatchFiles;
constexpr size_t kMostAheadPerWorker = 8 * kMaxBatchFiles;
// A batch holds at most about this many bytes where the listing gives sizes.
constexpr uint64_t kMaxBatchBytes = 1024 * 1024;

// Where the listing gives no sizes, the walk asks for them when there are at
// most this many files: to give a large one a batch of its own, and to read a
// few small ones in turn. (Any large file is split by the worker that opens
// it, by the size its open reports.)
constexpr size_t kFewFiles = 16;
// Files of fewer bytes than this in all are read in turn: starting the
// workers would cost more than it gains.
constexpr uint64_t kParallelBytes = 512 * 1024;

// The files read by the workers, their results applied here in walk order.
// Gives the files read and, through next, the first file not read: all of
// them, unless the workers could not start or ran out of file handles (a walk
// in turn then reads the rest, holding none but its own).
size_t WalkInParallel(const FileSystem& files, const std::vector<Listed>& listed,
                      NumberMatcher& matcher, size_t workers, uint64_t piece_bytes, size_t& next) {
  next = 0;
  auto search = std::make_unique<ParallelSearch>(files, matcher.search(), workers, kOpenAt, kReadAt,
                                                 piece_bytes, matcher.local_numbers());
  bool started = false;
  bool all_dealt = false;
  size_t files_read = 0;
  size_t queued_up_to = 0;
  std::deque<size_t> queued;  // the files handed to the workers and not applied
  const size_t ahead = workers * kAheadPerWorker;
  const size_t most_ahead = workers * kMostAheadPerWorker;
  std::vector<std::vector<size_t>> batches;
  while (next < listed.size()) {
    // Refilled in bulk once half of what is ahead has been applied, or when
    // fewer batches wait to be started than there are workers.
    if (queued_up_to < listed.size() &&
        (queued.size() <= ahead / 2 ||
         (queued.size() + ahead / 2 <= most_ahead && search->BatchesNotStarted() < workers))) {
      const size_t fill_to = std::max(ahead, queued.size() + ahead / 2);
      batches.clear();
      while (queued_up_to < listed.size() && queued.size() < fill_to) {
        const std::optional<uint64_t> size = listed[queued_up_to].size;
        if (size && *size >= 2 * piece_bytes) {
          // A batch of its own: its worker splits it.
          queued.push_back(queued_up_to);
          batches.push_back({listed[queued_up_to++].index});
          continue;
        }
        // Smaller batches toward the end keep every worker busy to the last.
        const size_t files_in_batch =
            std::clamp<size_t>((listed.size() - queued_up_to) / (4 * workers), 1, kMaxBatchFiles);
        std::vector<size_t>& batch = batches.emplace_back();
        uint64_t bytes = 0;
        while (queued_up_to < listed.size() && batch.size() < files_in_batch &&
               bytes < kMaxBatchBytes) {
          const std::optional<uint64_t> file_size = listed[queued_up_to].size;
          if (file_size && *file_size >= 2 * piece_bytes) break;  // split, not batched
          bytes += file_size.value_or(0);
          queued.push_back(queued_up_to);
          batch.push_back(listed[queued_up_to++].index);
        }
        if (batch.empty()) batches.pop_back();
      }
      search->AddBatches(batches);
    }
    if (queued_up_to == listed.size() && !all_dealt) {
      all_dealt = true;
      search->NoMoreBatches();
    }
    if (!started) {
      // The workers start on the first files dealt; without any, a walk in
      // turn reads them all.
      started = true;
      search->Start();
      if (!search->Running()) return 0;
    }
    next = queued.front();
    queued.pop_front();
    switch (search->AwaitOpen()) {
      case ParallelSearch::Opened::kShortOfResources:
        return files_read;
      case ParallelSearch::Opened::kOpen:
        ++files_read;
        matcher.StartSourceFile(files.FoundName(listed[next].index));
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
                           std::string_view destination, NumberMatcher& matcher, size_t workers,
                           uint64_t piece_bytes) {
  WalkResult result;
  std::vector<Listed> listed = ListFiles(files, pattern, destination, result.skipped);
  result.files_matched = files.FoundCount();
  size_t next = 0;
  // A single file is worth the workers when it is large enough to split.
  // Sizes as the listing gives them, or, for a few files, as the host does.
  bool all_known = true;
  bool one_to_split = false;
  uint64_t bytes = 0;
  for (Listed& file : listed) {
    file.size =
        listed.size() <= kFewFiles ? files.ListedSize(file.index) : files.FoundSize(file.index);
    all_known = all_known && file.size.has_value();
    bytes += file.size.value_or(0);
    one_to_split = one_to_split || file.size.value_or(0) >= 2 * piece_bytes;
  }
  const bool small = all_known && bytes < kParallelBytes && !one_to_split;
  const bool one_small = listed.size() == 1 && listed[0].size.value_or(0) < 2 * piece_bytes;
  if (workers > 1 && !listed.empty() && !small && !one_small) {
    result.files_read = WalkInParallel(files, listed, matcher, workers, piece_bytes, next);
  }
  result.files_read += WalkInTurn(files, listed, next, matcher);
  return result;
}

}  // namespace dialsift
