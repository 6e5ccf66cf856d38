// Source files read and searched by worker threads ahead of the walk, their
// results handed back one file at a time in the order the files were added,
// so that whoever applies them sees exactly what a search in turn would give.
// The workers only read and search the files given to them: they never touch
// the screen, the listing, the dialing directory or the run's tables. Memory
// stays bounded: each file's results wait in a short queue that its worker
// does not run ahead of.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/error_stop.h"
#include "scan/settled_numbers.h"

namespace dialsift {

class InputFile;
class NumberSearch;
class SearchResults;

class ParallelSearch {
 public:
  // workers: the threads that read and search (at least 1; fewer when the
  // host cannot start them). read_at: the code address of "Line too long".
  ParallelSearch(const NumberSearch& search, size_t workers, CodeAddress read_at);
  // Stops the workers at their next read buffer; files not searched are closed.
  ~ParallelSearch();
  ParallelSearch(const ParallelSearch&) = delete;
  ParallelSearch& operator=(const ParallelSearch&) = delete;

  // False when not a single worker thread could start.
  bool Running() const { return !threads_.empty(); }
  // Queues a file to be read and searched.
  void Add(std::unique_ptr<InputFile> file);
  // Hands the results of the oldest file added to results, in line order, as
  // its worker finds them; then rethrows the stop its reading or searching
  // ended with, if any (a read failure, "Line too long", a signal).
  void DeliverNext(SearchResults& results);

 private:
  struct Job;
  class Recorder;

  void Work();

  const NumberSearch& search_;
  const size_t workers_;
  const CodeAddress read_at_;
  std::mutex mutex_;
  std::condition_variable work_ready_;     // a job to start, or stop
  std::condition_variable result_ready_;   // results of the oldest job
  std::deque<std::unique_ptr<Job>> jobs_;  // in the order added
  std::atomic<bool> stopping_ = false;
  SettledLog seen_;  // numbers the workers drop lines with
  std::vector<std::thread> threads_;
};

}  // namespace dialsift
