#include "scan/parallel_search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "platform/block_reader.h"
#include "platform/file_system.h"
#include "scan/number_search.h"

namespace dialsift {
namespace {

// A worker hands over what it found in batches of about this many bytes and
// waits while its file has more than kMaxWaiting of them unapplied, or, for
// any file but the one being applied, once all files have more than
// kMaxAllWaiting, until they are down to kResumeAllWaiting (the file being
// applied always goes on, so the wait ends).
constexpr size_t kBatchBytes = 32 * 1024;
constexpr size_t kMaxWaiting = 512 * 1024;
constexpr size_t kMaxAllWaiting = 1024 * 1024;
constexpr size_t kResumeAllWaiting = kMaxAllWaiting / 2;
// A worker hands over the files it has finished once they found this much.
constexpr size_t kStagedBytes = 32 * 1024;
// How far from a piece's bound its first line start is looked for.
constexpr size_t kWindow = 64 * 1024;
// The first bytes of a large file, where its line ends are looked for.
constexpr size_t kFormBytes = 64 * 1024;
// The pieces of a file made and not applied yet, per worker: pieces are made
// as workers take them, so that what a file's pieces hold stays bounded
// whatever size the file reports.
constexpr size_t kPiecesPerWorker = 8;
// At most this many workers read small files at once: past them the workers
// mostly wait for one another in the host's table of open files (the pieces
// of a large file are read by every worker).
constexpr size_t kMostFileWorkers = 8;
// A worker's read buffer: with many reading at once, small buffers that stay
// in the core's cache read faster.
constexpr size_t kWorkerBuffer = 64 * 1024;
// The numbers a worker remembers having handed over, at most this many (a
// number past them is handed over again, which costs only its line's
// bytes): a table every worker holds, 16 KiB.
constexpr size_t kMaxRemembered = 1024;
static_assert(std::has_single_bit(kMaxRemembered));

// The numbers a worker has handed over: at most kMaxRemembered, in a table
// twice that size that they are cleared from, so that no number costs an
// allocation.
class HandedNumbers {
 public:
  HandedNumbers() : slots_(2 * kMaxRemembered, 0) { used_.reserve(kMaxRemembered); }
  // True when the number is not among those remembered (it is remembered
  // from now on while there is room).
  bool Insert(uint64_t number) {
    const uint64_t key = number + 1;
    // Fibonacci hashing: the product's top bits pick one of the slots.
    constexpr int kShift = 64 - std::countr_zero(2 * kMaxRemembered);
    size_t slot = static_cast<size_t>((key * 0x9E37'79B9'7F4A'7C15) >> kShift);
    for (;; slot = (slot + 1) & (slots_.size() - 1)) {
      if (slots_[slot] == key) return false;
      if (slots_[slot] == 0) break;
    }
    if (used_.size() < kMaxRemembered) {
      slots_[slot] = key;
      used_.push_back(static_cast<uint32_t>(slot));
    }
    return true;
  }
  bool Full() const { return used_.size() == kMaxRemembered; }
  void Clear() {
    for (uint32_t slot : used_) slots_[slot] = 0;
    used_.clear();
  }

 private:
  std::vector<uint64_t> slots_;  // number + 1; 0 is free
  std::vector<uint32_t> used_;   // the slots taken, for Clear
};

struct Found {
  bool header;
  int16_t name_column;
  char ten_digits[10];
  uint32_t line_start;  // the line's bytes in the batch's text
  uint32_t line_size;
};

struct Batch {
  std::string lines;
  std::vector<Found> found;
  // The bits of the numbers a piece found that are counted as left out: set
  // when the piece is applied (the pieces after a Ctrl-Z never are).
  std::vector<uint64_t> left_out;
  bool Empty() const { return found.empty() && left_out.empty(); }
  size_t Bytes() const {
    return lines.size() + found.size() * sizeof(Found) + left_out.size() * sizeof(uint64_t);
  }
  // Gives back the room its growth left unused, before it waits to be
  // applied: what waits is then about what the caps count, not up to twice
  // that.
  void Trim() {
    constexpr size_t kSlack = 4096;
    if (lines.capacity() - lines.size() >= kSlack) lines.shrink_to_fit();
    if ((found.capacity() - found.size()) * sizeof(Found) >= kSlack) found.shrink_to_fit();
    if ((left_out.capacity() - left_out.size()) * sizeof(uint64_t) >= kSlack) {
      left_out.shrink_to_fit();
    }
  }
};

uint64_t NumberValue(std::string_view ten_digits) {
  uint64_t number = 0;
  for (char d : ten_digits) number = number * 10 + static_cast<uint64_t>(d - '0');
  return number;
}

// Out of file handles: a walk in turn, holding only its own, may still open it.
bool IsOutOfHandles(const ErrorStop& stop) {
  return stop.host_error().Is(HostErrorKind::kTooManyFiles);
}

}  // namespace

struct ParallelSearch::Job {
  size_t listed = 0;
  uint64_t order = 0;  // its place among the files, in walk order (a piece: its file's)
  // A file split across the workers: its pieces.
  std::unique_ptr<Split> split;
  // A piece of such a file: the lines that start in [begin, end), the
  // bounds moved on to the next line start the bytes there show for sure
  // (the first piece starts at 0).
  Job* piece_of = nullptr;
  uint64_t piece = 0;  // which piece, from 1 (0: a whole file)
  uint64_t begin = 0;
  uint64_t end = 0;
  bool ctrl_z = false;  // a Ctrl-Z ended the file in it
  // Its place among the files and the pieces of a file, in the order they
  // are applied.
  uint64_t Place() const { return order << 32 | std::min<uint64_t>(piece, UINT32_MAX); }

  bool opened = false;  // open, or the open failed (open_failed)
  bool open_failed = false;
  bool short_of_resources = false;
  bool done = false;
  std::vector<Batch> batches;  // those before next_batch are applied
  size_t next_batch = 0;
  size_t waiting_bytes = 0;
  std::exception_ptr stop;
};

// A file read in pieces, made one at a time as workers (or the applying
// thread) take them, and applied in file order.
struct ParallelSearch::Split {
  std::unique_ptr<InputFile> whole;  // read with positioned reads by every piece
  LineReader::LineEnds form = LineReader::LineEnds::kUnknown;
  uint64_t next_begin = 0;  // where the next piece to make begins
  uint64_t made = 0;        // the pieces made
  bool made_all = false;    // every piece is made, or a Ctrl-Z or a stop ended the file
  std::deque<std::unique_ptr<Job>> pieces;  // made and not applied, in file order
};

// What a worker has finished of a file but not handed over yet: a worker
// hands over the files it finished together, once it has about
// kStagedBytes of them or its batch is done, so that the applying thread
// and the workers meet once per few files, not for every file.
struct ParallelSearch::Staged {
  Job* job = nullptr;
  bool ctrl_z = false;
  bool open_failed = false;
  bool short_of_resources = false;
  bool done = false;
  std::exception_ptr stop;
  Batch batch;
};

// A worker waiting for room for its job's results, woken on its own when it
// has room, so that a batch applied wakes nobody who must wait on.
struct ParallelSearch::RoomWait {
  RoomWait(const Job& waiting_job, bool job_cap) : job(&waiting_job), own_cap(job_cap) {}
  const Job* job;
  bool own_cap;  // the job's own cap counts (its results are being handed over)
  bool woken = false;
  std::condition_variable wake;
};

// Keeps what the search finds in one file. A number is handed over at its
// first occurrence only, in the file or in the files its worker searched
// before (which are applied before it), and not at all when an earlier file
// keeps a line of it (ClaimedNumbers): once a number was applied it is
// either in the table or the table is full (and full it stays), so a later
// line of it changes nothing. Not after a piece, though, and a piece claims
// nothing: the pieces after a Ctrl-Z are never applied.
//
// Once the jobs after the file being read find only numbers counted as left
// out (the seen-number table was full when an earlier file was applied), a
// number's bit is set instead: at once for a file, when applied for a piece.
class ParallelSearch::Recorder : public SearchResults {
 public:
  Recorder(ParallelSearch& owner, SettledSet& settled) : owner_(owner), settled_(settled) {}

  // A file whose results go to job, with the files finished before it.
  void Start(Job& job, std::vector<Staged>& staged) {
    job_ = &job;
    staged_ = &staged;
    batch_ = Batch{};
    // What it handed over is applied before this file only when the file
    // comes later in walk order (a worker may take the pieces of a file it
    // split after the files that follow it in its batch).
    if (after_piece_ || numbers_.Full() || job.order <= last_order_) numbers_.Clear();
    after_piece_ = job.piece_of != nullptr;
    last_order_ = job.order;
    settled_.CatchUp(owner_.seen_);
    UpdateCounting();
  }

  // Of header lines with no line handed over between them only the last
  // counts: each sets what the one before set.
  void HeaderLine(int16_t name_column) override {
    if (counting_) return;  // nothing more is listed
    if (!batch_.found.empty() && batch_.found.back().header) {
      batch_.found.back().name_column = name_column;
      return;
    }
    batch_.found.push_back(Found{true, name_column, {}, 0, 0});
  }
  void CandidateLine(const FoundLine& line, std::string_view ten_digits) override {
    Found found{false, 0, {}, 0, 0};
    std::memcpy(found.ten_digits, ten_digits.data(), sizeof found.ten_digits);
    const uint64_t number = NumberValue(ten_digits);
    if (counting_) {
      if (const int64_t bit = owner_.local_->BitOf(number); bit >= 0) {
        const uint64_t index = static_cast<uint64_t>(bit);
        if (!job_->piece_of) {
          owner_.local_->Set(index);
        } else if (!owner_.local_->Test(index) && numbers_.Insert(number)) {
          batch_.left_out.push_back(index);
        }
        return;
      }
    }
    if (settled_.Contains(number)) return;  // dropped, whatever it holds
    if (!numbers_.Insert(number)) return;   // handed over before
    if (owner_.claimed_.ClaimedBefore(number, job_->order)) return;
    std::string_view text = line.Text();
    found.line_start = static_cast<uint32_t>(batch_.lines.size());
    found.line_size = static_cast<uint32_t>(text.size());
    batch_.lines.append(text);
    batch_.found.push_back(found);
    // Not for a piece: those after a Ctrl-Z are discarded.
    if (!job_->piece_of) owner_.claimed_.Claim(number, job_->order);
  }
  // A stop is seen by the reader's next read.
  void BlockSearched() override {
    settled_.CatchUp(owner_.seen_);
    UpdateCounting();
    if (batch_.Bytes() >= kBatchBytes) HandOver();
  }

  // Passes what the file has found so far to the applying thread (with the
  // files finished before it), waiting for room first; false when the
  // search is stopping.
  bool HandOver() {
    owner_.Publish(*staged_);
    batch_.Trim();
    std::unique_lock<std::mutex> lock(owner_.mutex_);
    if (!owner_.AwaitRoom(lock, *job_, true)) return false;
    job_->opened = true;
    owner_.AddWaiting(*job_, batch_.Bytes());
    job_->batches.push_back(std::move(batch_));
    batch_ = Batch{};
    // The applying thread waits for one job at a time.
    if (owner_.awaited_ == job_) {
      owner_.result_ready_.notify_one();
    }
    return true;
  }

  // The rest of the file's results, with how its reading ended.
  Staged Finish(std::exception_ptr stop) {
    Staged finished;
    finished.job = job_;
    finished.done = true;
    finished.stop = std::move(stop);
    finished.batch = std::move(batch_);
    finished.batch.Trim();
    batch_ = Batch{};
    return finished;
  }

 private:
  ParallelSearch& owner_;
  SettledSet& settled_;  // this worker's copy of the numbers settled
  Job* job_ = nullptr;
  std::vector<Staged>* staged_ = nullptr;
  void UpdateCounting() {
    counting_ = owner_.local_ != nullptr &&
                job_->Place() > owner_.counting_after_.load(std::memory_order_acquire);
  }

  Batch batch_;
  HandedNumbers numbers_;
  bool after_piece_ = false;  // the last job was a piece
  uint64_t last_order_ = 0;   // the last job's order (none yet: 0, as the first's)
  bool counting_ = false;     // the job's numbers are counted as left out
};

// Applies what the workers found to the run's results, and publishes the
// numbers settled by it for the workers to drop lines with.
class ParallelSearch::Applier : public SearchResults {
 public:
  Applier(ParallelSearch& owner, SearchResults& results)
      : owner_(owner),
        results_(results),
        counting_(owner.counting_after_.load(std::memory_order_relaxed) != UINT64_MAX) {}
  void HeaderLine(int16_t name_column) override { results_.HeaderLine(name_column); }
  void CandidateLine(const FoundLine& line, std::string_view ten_digits) override {
    results_.CandidateLine(line, ten_digits);
    if (counting_) return;  // the workers drop by the bits now
    if (results_.NumberSeen(ten_digits)) owner_.seen_.Add(NumberValue(ten_digits));
  }
  bool NumberSeen(std::string_view ten_digits) const override {
    return results_.NumberSeen(ten_digits);
  }
  // After results of the job at place (Job::Place) were applied: once the
  // table is full, the workers of the jobs after it count their numbers
  // themselves.
  void Applied(uint64_t place) {
    if (counting_ || owner_.local_ == nullptr || !owner_.local_->Counting()) return;
    counting_ = true;
    owner_.counting_after_.store(place, std::memory_order_release);
  }

 private:
  ParallelSearch& owner_;
  SearchResults& results_;
  bool counting_;
};

ParallelSearch::ParallelSearch(const FileSystem& files, const NumberSearch& search, size_t workers,
                               CodeAddress open_at, CodeAddress read_at, uint64_t piece_bytes,
                               LocalNumberBits* local)
    : files_(files),
      search_(search),
      open_at_(open_at),
      read_at_(read_at),
      piece_bytes_(piece_bytes),
      local_(local) {
  // Every worker's buffer first, then all threads at once (Start): starting
  // a thread while others fault their buffers in costs far more. A buffer
  // or a thread that cannot be had leaves fewer workers.
  try {
    readers_.reserve(workers);
    settled_sets_.reserve(workers);
    threads_.reserve(workers);
    while (readers_.size() < std::max<size_t>(workers, 1)) {
      auto reader = std::make_unique<BlockReader>(read_at_, kWorkerBuffer);
      reader->SetCancel(&stopping_);
      settled_sets_.push_back(std::make_unique<SettledSet>());
      readers_.push_back(std::move(reader));
    }
  } catch (const std::bad_alloc&) {
  }
}

void ParallelSearch::Start() {
  const size_t possible = std::min(readers_.size(), settled_sets_.size());
  {
    std::lock_guard<std::mutex> lock(mutex_);
    live_workers_ = possible;
  }
  try {
    for (size_t i = 0; i < possible; ++i) {
      threads_.emplace_back(
          [this, &reader = *readers_[i], &settled = *settled_sets_[i]] { Work(reader, settled); });
    }
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  std::lock_guard<std::mutex> lock(mutex_);
  live_workers_ -= possible - threads_.size();
}

ParallelSearch::~ParallelSearch() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_.store(true);
    WakeRoomWaiters();
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ParallelSearch::NoMoreBatches() {
  size_t idle = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    all_dealt_ = true;
    idle = idle_workers_;
  }
  if (idle > 0) work_ready_.notify_all();
}

void ParallelSearch::AddBatches(const std::vector<std::vector<size_t>>& batches) {
  std::vector<std::unique_ptr<Job>> jobs;
  std::vector<std::vector<Job*>> claims;
  for (const std::vector<size_t>& listed : batches) {
    std::vector<Job*>& claim = claims.emplace_back();
    for (size_t index : listed) {
      jobs.push_back(std::make_unique<Job>());
      jobs.back()->listed = index;
      claim.push_back(jobs.back().get());
    }
  }
  size_t idle = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& job : jobs) {
      job->order = next_order_++;
      jobs_.push_back(std::move(job));
    }
    for (auto& claim : claims) batches_.push_back(std::move(claim));
    batches_not_started_.store(batches_.size(), std::memory_order_relaxed);
    idle = idle_workers_;
  }
  // Only workers that wait need waking (a wake is a system call).
  for (size_t i = 0; i < std::min(idle, claims.size()); ++i) work_ready_.notify_one();
}

const ParallelSearch::Job* ParallelSearch::Applying() const {
  if (jobs_.empty()) return nullptr;
  const Job* front = jobs_.front().get();
  if (!front->split) return front;
  return front->split->pieces.empty() ? nullptr : front->split->pieces.front().get();
}

bool ParallelSearch::HasRoom(const Job& job, bool own_cap) const {
  if (stopping_) return true;
  if (own_cap && job.waiting_bytes >= kMaxWaiting) return false;
  return !full_ || Applying() == &job;
}

bool ParallelSearch::AwaitRoom(std::unique_lock<std::mutex>& lock, const Job& job, bool own_cap) {
  if (!HasRoom(job, own_cap)) {
    RoomWait wait(job, own_cap);
    room_waits_.push_back(&wait);
    do {
      wait.woken = false;
      wait.wake.wait(lock);
    } while (!HasRoom(job, own_cap));
    room_waits_.erase(std::find(room_waits_.begin(), room_waits_.end(), &wait));
  }
  return !stopping_;
}

void ParallelSearch::WakeRoomWaiters() {
  for (RoomWait* wait : room_waits_) {
    if (!wait->woken && HasRoom(*wait->job, wait->own_cap)) {
      wait->woken = true;
      wait->wake.notify_one();
    }
  }
}

void ParallelSearch::AddWaiting(Job& job, size_t bytes) {
  job.waiting_bytes += bytes;
  waiting_bytes_ += bytes;
  if (waiting_bytes_ >= kMaxAllWaiting) full_ = true;
}

void ParallelSearch::RemoveWaiting(Job& job, size_t bytes) {
  job.waiting_bytes -= bytes;
  waiting_bytes_ -= bytes;
  if (waiting_bytes_ < kResumeAllWaiting) full_ = false;
}

bool ParallelSearch::BatchReady() {
  while (!batches_.empty()) {
    Job& front = *batches_.front().front();
    if (!front.split) return file_workers_ < kMostFileWorkers;
    if (!front.split->made_all) {
      const size_t ahead = kPiecesPerWorker * std::max<size_t>(readers_.size(), 1);
      return front.split->pieces.size() < ahead;
    }
    batches_.pop_front();  // every piece of it is made
    batches_not_started_.store(batches_.size(), std::memory_order_relaxed);
  }
  return false;
}

void ParallelSearch::MakeSplit(Job& job, std::unique_ptr<InputFile> file,
                               LineReader::LineEnds form) {
  job.split = std::make_unique<Split>();
  job.split->whole = std::move(file);
  job.split->form = form;
  job.opened = true;
  // Its pieces go first: the file is among the oldest not applied.
  batches_.push_front({&job});
  batches_not_started_.store(batches_.size(), std::memory_order_relaxed);
}

ParallelSearch::Job& ParallelSearch::MakePiece(Job& job) {
  Split& split = *job.split;
  auto piece = std::make_unique<Job>();
  piece->piece_of = &job;
  piece->listed = job.listed;
  piece->order = job.order;
  piece->piece = ++split.made;
  piece->begin = split.next_begin;
  piece->end = split.next_begin + piece_bytes_;
  piece->opened = true;
  split.next_begin = piece->end;
  if (split.next_begin >= split.whole->size()) EndSplit(job);
  split.pieces.push_back(std::move(piece));
  return *split.pieces.back();
}

void ParallelSearch::EndSplit(Job& job) {
  if (job.split->made_all) return;
  job.split->made_all = true;
  for (auto at = batches_.begin(); at != batches_.end(); ++at) {
    if (at->size() == 1 && at->front() == &job) {
      batches_.erase(at);
      break;
    }
  }
  batches_not_started_.store(batches_.size(), std::memory_order_relaxed);
}

void ParallelSearch::Work(BlockReader& reader, SettledSet& settled) {
  std::vector<Staged> staged;
  std::vector<Job*> batch;
  bool reads_files = false;  // the batch is one of files (counted in file_workers_)
  try {
    Recorder recorder(*this, settled);
    for (;;) {
      {
        // A new batch only while the results waiting in all are below their
        // cap: the worker of the file being applied never waits here, as its
        // batch was taken before any later one.
        std::unique_lock<std::mutex> lock(mutex_);
        if (reads_files && --file_workers_ == 0 && all_dealt_ && batches_.empty() &&
            idle_workers_ > 0) {
          work_ready_.notify_all();  // no file left that could still be split
        }
        reads_files = false;
        ++idle_workers_;
        // Every batch taken, and no worker reading a file it may still split.
        auto all_taken = [&] { return batches_.empty() && all_dealt_ && file_workers_ == 0; };
        work_ready_.wait(lock,
                         [&] { return stopping_ || (BatchReady() && !full_) || all_taken(); });
        --idle_workers_;
        // Stopping, or every batch taken: the thread ends while the last
        // files are applied, not when the search is destroyed.
        if (stopping_ || all_taken()) return;
        if (Job& front = *batches_.front().front(); front.split) {
          batch = {&MakePiece(front)};
          if (awaited_ == &front) result_ready_.notify_one();
        } else {
          batch = std::move(batches_.front());
          batches_.pop_front();
          ++file_workers_;
          reads_files = true;
          batches_not_started_.store(batches_.size(), std::memory_order_relaxed);
        }
      }
      for (Job* job : batch) {
        if (!WaitToStart(*job, staged) || !Search(*job, reader, recorder, staged)) return;
      }
      Publish(staged);
    }
  } catch (...) {
    // Memory for the worker's own bookkeeping ran out (what a file's reading
    // and searching meets is that file's stop). The files of its batch not
    // handed over yet stop the run with it, in walk order.
    staged.clear();
    reader.Close();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      bool short_of_memory = false;
      try {
        throw;
      } catch (const std::bad_alloc&) {
        short_of_memory = true;
      } catch (...) {
      }
      for (Job* job : batch) {
        if (job->done || job->split) continue;
        job->opened = job->open_failed = job->done = true;
        // A piece: the file was applied in part already, perhaps.
        job->short_of_resources = short_of_memory && !job->piece_of;
        job->stop = std::current_exception();
      }
      --live_workers_;  // the files nobody takes now are the walk's again
      if (reads_files) --file_workers_;
    }
    result_ready_.notify_all();
  }
}

bool ParallelSearch::WaitToStart(const Job& job, std::vector<Staged>& staged) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (HasRoom(job, false)) return !stopping_;
  }
  Publish(staged);  // what it holds may be what the applying thread waits for
  std::unique_lock<std::mutex> lock(mutex_);
  return AwaitRoom(lock, job, false);
}

bool ParallelSearch::Search(Job& job, BlockReader& reader, Recorder& recorder,
                            std::vector<Staged>& staged) {
  if (job.piece_of) return SearchPiece(job, reader, recorder, staged);
  std::unique_ptr<InputFile> file;
  try {
    file = files_.OpenListed(job.listed, open_at_, read_at_);
  } catch (...) {
    Staged failed;
    failed.job = &job;
    failed.open_failed = failed.done = true;
    failed.stop = std::current_exception();
    try {
      throw;
    } catch (const ErrorStop& open_stop) {
      failed.short_of_resources = IsOutOfHandles(open_stop);
    } catch (const std::bad_alloc&) {
      failed.short_of_resources = true;
    } catch (...) {
    }
    staged.push_back(std::move(failed));
    Publish(staged);  // the applying thread may be waiting for just this
    return true;
  }

  std::exception_ptr stop;
  bool complete = false;
  bool short_of_memory = false;
  recorder.Start(job, staged);
  try {
    // A large file is split here, by the size its open reports, when its
    // first bytes decide its line ends (else it is read as one).
    if (file->size() >= 2 * piece_bytes_) {
      std::string first(kFormBytes, '\0');
      first.resize(file->ReadAt(0, first.data(), first.size()));
      if (const LineReader::LineEnds form = LineReader::FormOf(first);
          form != LineReader::LineEnds::kUnknown) {
        Publish(staged);  // the files before it are applied first
        {
          std::lock_guard<std::mutex> lock(mutex_);
          MakeSplit(job, std::move(file), form);
        }
        work_ready_.notify_all();
        result_ready_.notify_one();
        return !stopping_.load(std::memory_order_relaxed);
      }
    }
    reader.Open(std::move(file));
    complete = search_.SearchFile(reader, recorder);
  } catch (const std::bad_alloc&) {
    stop = std::current_exception();
    short_of_memory = true;
  } catch (...) {
    stop = std::current_exception();
  }
  reader.Close();
  if (!complete && !stop) return false;  // cancelled: the search is stopping
  // What was found before a stop is applied before it, as in turn.
  staged.push_back(recorder.Finish(std::move(stop)));
  staged.back().short_of_resources = short_of_memory;
  // Handing over once per few files, not at once when the applying thread
  // waits for one of them: that would wake it for nearly every file, and
  // the files dealt out no longer wait for it.
  size_t bytes = 0;
  for (const Staged& finished : staged) bytes += finished.batch.Bytes();
  if (bytes >= kStagedBytes) Publish(staged);
  return !stopping_.load(std::memory_order_relaxed);
}

std::optional<uint64_t> ParallelSearch::PieceStart(const Job& piece) const {
  const Split& split = *piece.piece_of->split;
  if (piece.begin == 0) return 0;
  return LineReader::FindLineStart(*split.whole, split.form, piece.begin, Window());
}

std::unique_ptr<InputFile> ParallelSearch::PieceFile(const Job& piece, uint64_t start) const {
  // Where a line start is looked for: a bound with none near it leaves the
  // lines there to the piece before (a piece may so end up empty). A piece
  // that holds lines goes on past its end as far as the next bound with a
  // line start, found as the piece is read: each bound is looked at by at
  // most two pieces, so the bounds cost time linear in the file's size
  // whatever it holds, and the piece's first lines are searched at once.
  const Split& split = *piece.piece_of->split;
  const InputFile& whole = *split.whole;
  const uint64_t size = whole.size();
  if (piece.end >= size) return whole.Piece(start, size);
  return whole.Piece(start, piece.end, [this, &split, size](uint64_t end, bool& last) {
    last = true;
    if (auto next = LineReader::FindLineStart(*split.whole, split.form, end, Window())) {
      return *next;
    }
    if (end + piece_bytes_ >= size) return size;
    last = false;
    return end + piece_bytes_;
  });
}

size_t ParallelSearch::Window() const {
  return static_cast<size_t>(std::min<uint64_t>(kWindow, piece_bytes_ / 2));
}

bool ParallelSearch::SearchPiece(Job& job, BlockReader& reader, Recorder& recorder,
                                 std::vector<Staged>& staged) {
  const Split& split = *job.piece_of->split;
  std::exception_ptr stop;
  bool complete = false;
  bool empty = false;
  recorder.Start(job, staged);
  try {
    const std::optional<uint64_t> start = PieceStart(job);
    empty = !start;
    complete = true;
    if (start) {
      reader.Open(PieceFile(job, *start), split.form);
      complete = search_.SearchFile(reader, recorder);
    }
  } catch (...) {
    stop = std::current_exception();
  }
  const bool ctrl_z = reader.EndedByCtrlZ();
  reader.Close();
  if (!complete && !stop) return false;
  if (empty && !stop) {
    // A piece with no line start holds nothing: it is dropped at once, unless
    // it is the one being applied (which the applying thread drops), so that
    // a long stretch without line starts fills no queue of pieces.
    std::lock_guard<std::mutex> lock(mutex_);
    if (Applying() != &job) {
      auto& pieces = job.piece_of->split->pieces;
      pieces.erase(
          std::find_if(pieces.begin(), pieces.end(),
                       [&](const std::unique_ptr<Job>& piece) { return piece.get() == &job; }));
      return !stopping_.load(std::memory_order_relaxed);
    }
  }
  staged.push_back(recorder.Finish(std::move(stop)));
  staged.back().ctrl_z = ctrl_z;
  Publish(staged);  // pieces are large: every one is handed over when done
  return !stopping_.load(std::memory_order_relaxed);
}

void ParallelSearch::Publish(std::vector<Staged>& staged) {
  if (staged.empty()) return;
  bool waiting = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Staged& finished : staged) {
      Job& job = *finished.job;
      job.opened = true;
      job.ctrl_z = finished.ctrl_z;
      job.open_failed = finished.open_failed;
      job.short_of_resources = finished.short_of_resources;
      job.stop = std::move(finished.stop);
      if (!finished.batch.Empty()) {
        AddWaiting(job, finished.batch.Bytes());
        job.batches.push_back(std::move(finished.batch));
      }
      job.done = finished.done;
      // The applying thread waits for one job at a time.
      waiting = waiting || awaited_ == &job;
    }
  }
  staged.clear();
  if (waiting) result_ready_.notify_one();
}

ParallelSearch::Opened ParallelSearch::AwaitOpen() {
  std::unique_lock<std::mutex> lock(mutex_);
  const Job& job = *jobs_.front();
  // Until the file is done, unless its results fill their queue: a worker
  // short of memory then may still leave the whole file to a walk in turn.
  AwaitResults(lock, job, [&] {
    return live_workers_ == 0 ||
           (job.opened && (job.done || job.split || job.waiting_bytes >= kMaxWaiting));
  });
  // No worker left to read it: nothing of it was applied yet.
  if (!job.done && !job.split && live_workers_ == 0) return Opened::kShortOfResources;
  if (job.done && job.short_of_resources) return Opened::kShortOfResources;
  return job.open_failed ? Opened::kFailed : Opened::kOpen;
}

template <typename Ready>
void ParallelSearch::AwaitResults(std::unique_lock<std::mutex>& lock, const Job& job, Ready ready) {
  if (ready()) return;
  awaited_ = &job;
  result_ready_.wait(lock, ready);
  awaited_ = nullptr;
}

void ParallelSearch::ApplyJob(std::unique_lock<std::mutex>& lock, Job& job,
                              SearchResults* results) {
  std::optional<Applier> applier;
  if (results != nullptr) applier.emplace(*this, *results);
  for (;;) {
    AwaitResults(lock, job, [&] {
      return job.next_batch < job.batches.size() || job.done || live_workers_ == 0;
    });
    if (job.next_batch == job.batches.size() && !job.done) throw std::bad_alloc();  // none left
    if (job.next_batch == job.batches.size()) break;
    Batch batch = std::move(job.batches[job.next_batch++]);
    const bool was_full = full_;
    RemoveWaiting(job, batch.Bytes());
    WakeRoomWaiters();
    // Workers that wait to take a batch until there is room again.
    const bool wake_idle = was_full && !full_ && idle_workers_ > 0;
    lock.unlock();
    if (wake_idle) work_ready_.notify_all();
    if (applier) {
      for (const Found& found : batch.found) {
        if (found.header) {
          applier->HeaderLine(found.name_column);
        } else {
          FoundLine line(std::string_view(batch.lines).substr(found.line_start, found.line_size));
          applier->CandidateLine(line, std::string_view(found.ten_digits, 10));
        }
      }
      for (uint64_t bit : batch.left_out) local_->Set(bit);
      applier->Applied(job.Place());
    }
    batch = Batch{};  // freed outside the lock
    lock.lock();
  }
  if (applier) applier->Applied(job.Place());
}

void ParallelSearch::ApplySplit(std::unique_lock<std::mutex>& lock, Job& job,
                                SearchResults& results) {
  Split& split = *job.split;
  bool ended = false;  // by a Ctrl-Z: the pieces after it are dropped
  while (!split.pieces.empty() || !split.made_all) {
    // A worker that waits for a batch takes the next piece soon.
    AwaitResults(lock, job, [&] {
      return !split.pieces.empty() || split.made_all || idle_workers_ == 0 || full_ ||
             batches_.empty() || batches_.front().front() != &job;
    });
    if (split.pieces.empty()) {
      // No worker has taken the next piece: this thread reads it.
      Job& piece = MakePiece(job);
      lock.unlock();
      if (!own_reader_) own_reader_ = std::make_unique<BlockReader>(read_at_);
      const std::optional<uint64_t> start = PieceStart(piece);
      bool ctrl_z = false;
      if (start) {
        Applier applier(*this, results);
        own_reader_->Open(PieceFile(piece, *start), split.form);
        search_.SearchFile(*own_reader_, applier);
        ctrl_z = own_reader_->EndedByCtrlZ();
        own_reader_->Close();
        applier.Applied(piece.Place());
      }
      lock.lock();
      piece.done = true;
      piece.ctrl_z = ctrl_z;
    }
    Job& piece = *split.pieces.front();
    const bool applied_here = !ended;
    ApplyJob(lock, piece, applied_here ? &results : nullptr);
    const std::exception_ptr stop = applied_here ? piece.stop : nullptr;
    if (applied_here && (piece.ctrl_z || stop)) {
      ended = true;
      EndSplit(job);
    }
    std::unique_ptr<Job> applied = std::move(split.pieces.front());
    split.pieces.pop_front();
    WakeRoomWaiters();  // another piece is the one being applied now
    // Room for another piece; or, the file ended, the batches after it.
    const bool wake_idle = idle_workers_ > 0 && !batches_.empty();
    lock.unlock();
    applied.reset();
    if (wake_idle) work_ready_.notify_all();
    // The pieces still being read stop when the search is destroyed.
    if (stop) std::rethrow_exception(stop);
    lock.lock();
  }
}

void ParallelSearch::DeliverNext(SearchResults& results) {
  std::unique_lock<std::mutex> lock(mutex_);
  Job& job = *jobs_.front();
  if (job.split) {
    ApplySplit(lock, job, results);
  } else {
    ApplyJob(lock, job, &results);
  }
  std::exception_ptr stop = job.stop;
  std::unique_ptr<Job> delivered = std::move(jobs_.front());
  jobs_.pop_front();
  if (!jobs_.empty()) WakeRoomWaiters();  // another job is the one being applied now
  lock.unlock();
  if (delivered->split) delivered->split->whole->Close();  // a failure stops the run
  delivered.reset();
  if (stop) std::rethrow_exception(stop);
}

}  // namespace dialsift
