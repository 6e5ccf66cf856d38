// Source files opened, read and searched by worker threads ahead of the walk,
// a batch of files at a time per worker, their results handed back one file
// at a time in the order the files were added, so that whoever applies them
// sees exactly what a search in turn would give. The workers only open, read
// and search the files given to them: they never touch the screen, the
// listing, the dialing directory or the run's tables. Memory stays bounded:
// each file's results wait in a short queue that its worker does not run
// ahead of, and all files' together are capped too.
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

#include "platform/block_reader.h"
#include "platform/error_stop.h"
#include "scan/settled_numbers.h"

namespace dialsift {

class FileSystem;
class InputFile;
class NumberSearch;
class SearchResults;

class ParallelSearch {
 public:
  // files: the lookup whose listed files are read (FileSystem::OpenListed).
  // workers: the threads that open, read and search (fewer when the host
  // cannot start them or give them their buffers). open_at, read_at: the
  // code addresses of the stops of opening and reading.
  ParallelSearch(const FileSystem& files, const NumberSearch& search, size_t workers,
                 CodeAddress open_at, CodeAddress read_at);
  // Starts the workers: once the first files are queued, so that each
  // starts on them at once.
  void Start();
  // Stops the workers at their next read; files not searched are closed.
  ~ParallelSearch();
  ParallelSearch(const ParallelSearch&) = delete;
  ParallelSearch& operator=(const ParallelSearch&) = delete;

  // False when not a single worker thread could start (or none was started).
  bool Running() const { return !threads_.empty(); }
  size_t Workers() const { return threads_.size(); }
  // Queues batches of listed files (their indices in the lookup): the files
  // of a batch are opened, read and searched one after the other by one
  // worker.
  void AddBatches(const std::vector<std::vector<size_t>>& batches);
  // Every file is queued: the workers end once they find no batch left.
  void NoMoreBatches();
  // How many batches no worker has started yet.
  size_t BatchesNotStarted() const { return batches_not_started_.load(std::memory_order_relaxed); }

  enum class Opened {
    kOpen,
    kFailed,  // DeliverNext gives the open's stop
    // The worker found no file handle free ("Too many files"), or its memory
    // ran out, before anything of the file was handed over: a walk in turn,
    // with the workers' handles and memory given back, may still read it.
    kShortOfResources,
  };
  // Waits until the oldest file queued is open, or its open has failed.
  Opened AwaitOpen();
  // A file the walk has opened itself, to be read and searched as one.
  void AddOpened(size_t listed, std::unique_ptr<InputFile> file);
  // A file the walk could not open: its stop, in its place.
  void AddFailedOpen(std::exception_ptr stop, bool short_of_resources);
  // A large file the walk has opened, split into pieces of about piece_bytes
  // searched by several workers at once, its results handed back piece by
  // piece in file order; form: the line ends its first bytes decide. Gives
  // the number of pieces (each a file for AwaitOpen and DeliverNext, the
  // first opened already).
  size_t AddPieces(std::shared_ptr<const InputFile> file, LineReader::LineEnds form,
                   uint64_t piece_bytes);

  // Hands the results of the oldest file (or piece) queued to results, in
  // line order, as its worker finds them; then rethrows the stop its
  // opening, reading or searching ended with, if any (a read failure, "Line
  // too long", a signal). True when a Ctrl-Z ended the file there.
  bool DeliverNext(SearchResults& results);
  // The same, dropping the results and the stop (the pieces after a Ctrl-Z).
  void DiscardNext();

 private:
  struct Job;
  struct Staged;
  struct RoomWait;
  class Recorder;

  void Work(BlockReader& reader, SettledSet& settled);
  // Waits, before a worker starts on job, until the results waiting in all
  // are below their cap or job is the one being applied; false when the
  // search is stopping.
  bool WaitToStart(const Job& job, std::vector<Staged>& staged);
  // Opens, reads and searches one file, its results staged; false when the
  // search is stopping.
  bool Search(Job& job, BlockReader& reader, Recorder& recorder, std::vector<Staged>& staged);
  // The same for a piece of a file.
  bool SearchPiece(Job& job, BlockReader& reader, Recorder& recorder, std::vector<Staged>& staged);
  // Hands the staged results over to the applying thread.
  void Publish(std::vector<Staged>& staged);
  // Queues one job as a batch of its own.
  void Queue(std::unique_ptr<Job> job);
  bool Deliver(SearchResults* results);
  // Whether the worker of job may go on: the job's own results are below
  // their cap (own_cap: when they are to grow), and all jobs' are (or job is
  // the one being applied); true when the search is stopping.
  bool HasRoom(const Job& job, bool own_cap) const;
  // The job's worker waits here until HasRoom holds; false when the search
  // is stopping.
  bool AwaitRoom(std::unique_lock<std::mutex>& lock, const Job& job, bool own_cap);
  // Wakes the workers waiting for room that now have it (mutex_ held).
  void WakeRoomWaiters();
  // Counts results applied or added, setting or clearing full_ (mutex_ held).
  void AddWaiting(Job& job, size_t bytes);
  void RemoveWaiting(Job& job, size_t bytes);
  // The applying thread waits here until ready() holds.
  template <typename Ready>
  void AwaitResults(std::unique_lock<std::mutex>& lock, Ready ready);

  const FileSystem& files_;
  const NumberSearch& search_;
  const CodeAddress open_at_;
  const CodeAddress read_at_;
  std::mutex mutex_;
  std::condition_variable work_ready_;           // a batch to start, or stop
  std::condition_variable result_ready_;         // the oldest job opened, or results of it
  std::deque<std::unique_ptr<Job>> jobs_;        // in the order added
  std::deque<std::vector<Job*>> batches_;        // not started yet
  bool all_dealt_ = false;                       // no batch is added after those
  std::atomic<size_t> batches_not_started_ = 0;  // batches_.size(), to read without mutex_
  size_t waiting_bytes_ = 0;                     // results not applied, of all jobs
  // Set when waiting_bytes_ reaches its cap and cleared only once it is
  // well below it again, so that the workers held back are woken together
  // once per stretch of results applied, not once per batch.
  bool full_ = false;
  // Who waits, so that nobody is woken in vain (a wake is a system call).
  size_t idle_workers_ = 0;
  size_t live_workers_ = 0;            // started and not ended by a failure
  std::vector<RoomWait*> room_waits_;  // each worker waiting for room, on its own
  // The job the applying thread waits for, if it waits: only results of it
  // wake the thread.
  const Job* awaited_ = nullptr;
  std::atomic<bool> stopping_ = false;
  SettledLog seen_;          // numbers the workers drop lines with
  ClaimedNumbers claimed_;   // and those an earlier file keeps a line of
  uint64_t next_order_ = 0;  // the next job's order
  // Each worker's own: its read buffer and its copy of the settled numbers,
  // had before any thread starts.
  std::vector<std::unique_ptr<BlockReader>> readers_;
  std::vector<std::unique_ptr<SettledSet>> settled_sets_;
  std::vector<std::thread> threads_;
};

}  // namespace dialsift
