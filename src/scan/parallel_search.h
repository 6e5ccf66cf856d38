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
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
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
  // code addresses of the stops of opening and reading. piece_bytes: a file
  // of at least two of them is split into pieces of that size, searched by
  // several workers at once. local: the bits the workers set for the numbers
  // they find once the seen-number table is full (none: they hand over the
  // lines of those numbers too).
  ParallelSearch(const FileSystem& files, const NumberSearch& search, size_t workers,
                 CodeAddress open_at, CodeAddress read_at, uint64_t piece_bytes,
                 LocalNumberBits* local);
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
  // worker. A file the worker finds large (by the size its open reports) is
  // split into pieces there, made one at a time as workers take them.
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

  // Hands the results of the oldest file queued to results, in line order,
  // as its workers find them (a split file piece by piece, up to a Ctrl-Z);
  // then rethrows the stop its opening, reading or searching ended with, if
  // any (a read failure, "Line too long", a signal).
  void DeliverNext(SearchResults& results);

 private:
  struct Job;
  struct Split;
  struct Staged;
  struct RoomWait;
  class Recorder;
  class Applier;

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
  // Where the first line of a piece starts; nothing when none does.
  std::optional<uint64_t> PieceStart(const Job& piece) const;
  // The piece's bytes from start, to be read as a file of their own.
  std::unique_ptr<InputFile> PieceFile(const Job& piece, uint64_t start) const;
  // How far from a bound its line start is looked for.
  size_t Window() const;
  // Makes job a file read in pieces (mutex_ held).
  void MakeSplit(Job& job, std::unique_ptr<InputFile> file, LineReader::LineEnds form);
  // Makes the next piece of the split job (mutex_ held).
  Job& MakePiece(Job& job);
  // No more pieces of the split job are made (mutex_ held).
  void EndSplit(Job& job);
  // Whether a worker may take a batch now (mutex_ held); drops the entries
  // of split files whose pieces are all made.
  bool BatchReady();
  // Hands the staged results over to the applying thread.
  void Publish(std::vector<Staged>& staged);
  // Applies the results of one job (a file, or a piece) as they come, up to
  // its end (results: nullptr to drop them).
  void ApplyJob(std::unique_lock<std::mutex>& lock, Job& job, SearchResults* results);
  // Applies a split file's pieces in file order, up to a Ctrl-Z; reads a
  // piece on this thread when no worker has taken it.
  void ApplySplit(std::unique_lock<std::mutex>& lock, Job& job, SearchResults& results);
  // The job whose results are being applied (a file, or a piece of the
  // oldest file), or nullptr (mutex_ held).
  const Job* Applying() const;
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
  // The applying thread waits here for job until ready() holds.
  template <typename Ready>
  void AwaitResults(std::unique_lock<std::mutex>& lock, const Job& job, Ready ready);

  const FileSystem& files_;
  const NumberSearch& search_;
  const CodeAddress open_at_;
  const CodeAddress read_at_;
  const uint64_t piece_bytes_;
  LocalNumberBits* const local_;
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
  size_t file_workers_ = 0;            // those with a batch of files (not a piece)
  std::vector<RoomWait*> room_waits_;  // each worker waiting for room, on its own
  // The job the applying thread waits for, if it waits: only results of it
  // wake the thread.
  const Job* awaited_ = nullptr;
  std::atomic<bool> stopping_ = false;
  SettledLog seen_;          // numbers the workers drop lines with
  ClaimedNumbers claimed_;   // and those an earlier file keeps a line of
  uint64_t next_order_ = 0;  // the next job's order
  // The jobs after the one at this place (Job::Place) find only numbers that
  // are counted as left out (the seen-number table was full when it was applied): their
  // workers set those numbers' bits in local_ and hand over no line of them.
  std::atomic<uint64_t> counting_after_ = UINT64_MAX;
  // Each worker's own: its read buffer and its copy of the settled numbers,
  // had before any thread starts.
  std::vector<std::unique_ptr<BlockReader>> readers_;
  std::vector<std::unique_ptr<SettledSet>> settled_sets_;
  std::unique_ptr<BlockReader> own_reader_;  // the applying thread's, for a piece
  std::vector<std::thread> threads_;
};

}  // namespace dialsift
