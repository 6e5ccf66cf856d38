#include "scan/source_walk.h"

#include <deque>
#include <exception>
#include <memory>
#include <optional>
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

// The files listed, one after the other; the destination is left out, and
// each file left out is noted in skipped.
class ListedFiles {
 public:
  ListedFiles(FileSystem& files, std::string_view pattern, std::string_view destination,
              std::vector<std::string>& skipped)
      : files_(files),
        destination_(destination),
        skipped_(skipped),
        name_(files.FindFirst(pattern, kFindAt)) {
    SkipDestination();
  }
  // The current file's name; empty when none is left.
  const std::string& name() const { return name_; }
  std::unique_ptr<InputFile> Open() { return files_.OpenFound(kOpenAt, kReadAt); }
  void Next() {
    name_ = files_.FindNext();
    SkipDestination();
  }

 private:
  void SkipDestination() {
    while (!name_.empty() && name_ == destination_) {
      skipped_.push_back(files_.FoundPath());
      name_ = files_.FindNext();
    }
  }

  FileSystem& files_;
  std::string_view destination_;
  std::vector<std::string>& skipped_;
  std::string name_;
};

// One file at a time on this thread.
size_t WalkInTurn(ListedFiles& listed, LineReader& source, NumberMatcher& matcher) {
  size_t files_read = 0;
  for (; !listed.name().empty(); listed.Next()) {
    source.Close();
    source.Open(listed.Open());
    ++files_read;
    matcher.StartSourceFile(listed.name());
    matcher.MatchSourceFile(source);
  }
  return files_read;
}

// Files opened ahead of the one being applied, at most this many per worker.
constexpr size_t kAheadPerWorker = 4;

// The walk itself; gives the number of files read.
size_t WalkFiles(FileSystem& files, ListedFiles& listed, NumberMatcher& matcher, size_t workers,
                 uint64_t parallel_bytes_per_file);

}  // namespace

WalkResult WalkSourceFiles(FileSystem& files, std::string_view pattern,
                           std::string_view destination, NumberMatcher& matcher, size_t workers,
                           uint64_t parallel_bytes_per_file) {
  WalkResult result;
  ListedFiles listed(files, pattern, destination, result.skipped);
  result.files_matched = files.FoundCount();
  result.files_read = WalkFiles(files, listed, matcher, workers, parallel_bytes_per_file);
  return result;
}

namespace {

size_t WalkFiles(FileSystem& files, ListedFiles& listed, NumberMatcher& matcher, size_t workers,
                 uint64_t parallel_bytes_per_file) {
  LineReader source(kReadAt);  // one buffer for every file read on this thread
  const bool small_files = files.FoundBytes() < parallel_bytes_per_file * files.FoundCount();
  if (workers <= 1 || small_files || listed.name().empty()) {
    return WalkInTurn(listed, source, matcher);
  }

  // The first file is opened as a walk in turn would; a single file is read
  // on this thread, and so is every file when no worker thread can start.
  std::unique_ptr<InputFile> first = listed.Open();
  std::string first_name = listed.name();
  listed.Next();
  std::optional<ParallelSearch> search;
  if (!listed.name().empty()) search.emplace(matcher.search(), workers, kReadAt);
  if (!search || !search->Running()) {
    source.Open(std::move(first));
    matcher.StartSourceFile(first_name);
    matcher.MatchSourceFile(source);
    return 1 + WalkInTurn(listed, source, matcher);
  }

  // Files are opened in turn here, ahead of the one whose results are being
  // applied (at most kAheadPerWorker per worker); a file that cannot be
  // opened stops the run once every file before it is applied, as it would
  // in turn.
  struct Opened {
    std::string name;
    std::exception_ptr stop;  // the open failed
  };
  std::deque<Opened> ahead;
  search->Add(std::move(first));
  ahead.push_back(Opened{first_name, nullptr});
  bool opening = true;
  size_t files_read = 0;
  while (!ahead.empty()) {
    while (opening && !listed.name().empty() && ahead.size() < workers * kAheadPerWorker) {
      Opened next{listed.name(), nullptr};
      try {
        search->Add(listed.Open());
        listed.Next();
      } catch (const ErrorStop& stop) {
        // Out of file handles while files opened ahead hold some: in turn
        // none of those would be open, so try again once one is done.
        if (stop.message() == msg::kTooManyFiles && !ahead.empty()) break;
        next.stop = std::current_exception();
        opening = false;
      }
      ahead.push_back(std::move(next));
    }
    Opened current = std::move(ahead.front());
    ahead.pop_front();
    if (current.stop) std::rethrow_exception(current.stop);
    ++files_read;
    matcher.StartSourceFile(current.name);
    search->DeliverNext(matcher);
  }
  return files_read;
}

}  // namespace

}  // namespace dialsift
