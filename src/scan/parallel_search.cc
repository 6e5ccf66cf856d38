#include "scan/parallel_search.h"

#include <cstring>
#include <string>
#include <system_error>
#include <unordered_set>

#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "scan/number_search.h"

namespace dialsift {
namespace {

// A worker hands over what it found in batches of about this many bytes and
// waits while its file has more than kMaxWaiting of them unapplied.
constexpr size_t kBatchBytes = 128 * 1024;
constexpr size_t kMaxWaiting = 512 * 1024;
// A worker's read buffer: with many reading at once, small buffers that stay
// in the core's cache read faster.
constexpr size_t kWorkerBuffer = 64 * 1024;
// The numbers of a file whose line has been kept, at most this many.
constexpr size_t kMaxRemembered = 4096;

// Thrown inside a worker's search when the search is being stopped.
struct Stopped {};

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
  size_t Bytes() const { return lines.size() + found.size() * sizeof(Found); }
};

uint64_t NumberValue(std::string_view ten_digits) {
  uint64_t number = 0;
  for (char d : ten_digits) number = number * 10 + static_cast<uint64_t>(d - '0');
  return number;
}

}  // namespace

struct ParallelSearch::Job {
  std::unique_ptr<InputFile> file;
  bool started = false;
  bool done = false;
  std::deque<Batch> batches;
  size_t waiting_bytes = 0;
  std::condition_variable room;  // its worker waits here for the queue to drain
  std::exception_ptr stop;
};

// Keeps what the search finds in one file. A number's line is kept at its
// first occurrence in the file only: a later one can never be listed, since
// by then the number is either in the table or the table is full (and full
// it stays).
class ParallelSearch::Recorder : public SearchResults {
 public:
  Recorder(ParallelSearch& owner, Job& job, SettledSet& settled)
      : owner_(owner), job_(job), settled_(settled) {
    settled_.CatchUp(owner_.seen_);
  }

  void HeaderLine(int16_t name_column) override {
    batch_.found.push_back(Found{true, name_column, {}, 0, 0});
  }
  void CandidateLine(const FoundLine& line, std::string_view ten_digits) override {
    Found found{false, 0, {}, 0, 0};
    std::memcpy(found.ten_digits, ten_digits.data(), sizeof found.ten_digits);
    const uint64_t number = NumberValue(ten_digits);
    if (settled_.Contains(number)) return;  // dropped, whatever it holds
    const bool first = numbers_.size() < kMaxRemembered ? numbers_.insert(number).second
                                                        : numbers_.count(number) == 0;
    if (first) {
      std::string_view text = line.Text();
      found.line_start = static_cast<uint32_t>(batch_.lines.size());
      found.line_size = static_cast<uint32_t>(text.size());
      batch_.lines.append(text);
    }
    batch_.found.push_back(found);
  }
  void BlockSearched() override {
    settled_.CatchUp(owner_.seen_);
    if (batch_.Bytes() >= kBatchBytes) HandOver();
    if (owner_.stopping_.load(std::memory_order_relaxed)) throw Stopped{};
  }

  // Passes the batch to the applying thread, waiting for room first.
  void HandOver() {
    if (batch_.found.empty()) return;
    std::unique_lock<std::mutex> lock(owner_.mutex_);
    job_.room.wait(lock, [&] { return owner_.stopping_ || job_.waiting_bytes < kMaxWaiting; });
    if (owner_.stopping_) throw Stopped{};
    job_.waiting_bytes += batch_.Bytes();
    job_.batches.push_back(std::move(batch_));
    batch_ = Batch{};
    owner_.result_ready_.notify_one();
  }

 private:
  ParallelSearch& owner_;
  Job& job_;
  SettledSet& settled_;  // this worker's copy of the numbers settled
  Batch batch_;
  std::unordered_set<uint64_t> numbers_;
};

ParallelSearch::ParallelSearch(const NumberSearch& search, size_t workers, CodeAddress read_at)
    : search_(search), workers_(workers < 1 ? 1 : workers), read_at_(read_at) {
  // All started at once, before any of them reads: starting a thread while
  // others fault their pages in costs far more.
  try {
    for (size_t i = 0; i < workers_; ++i) threads_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // The threads started so far do the work.
  }
}

ParallelSearch::~ParallelSearch() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_.store(true);
    for (const auto& job : jobs_) job->room.notify_all();
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ParallelSearch::Add(std::unique_ptr<InputFile> file) {
  auto job = std::make_unique<Job>();
  job->file = std::move(file);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  work_ready_.notify_one();
}

void ParallelSearch::Work() {
  LineReader reader(read_at_, kWorkerBuffer);  // one buffer per worker for the run
  SettledSet settled;
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_ready_.wait(lock, [&] {
        if (stopping_) return true;
        for (const auto& queued : jobs_) {
          if (!queued->started) return true;
        }
        return false;
      });
      if (stopping_) return;
      for (const auto& queued : jobs_) {
        if (!queued->started) {
          job = queued.get();
          break;
        }
      }
      job->started = true;
    }
    reader.Open(std::move(job->file));
    Recorder recorder(*this, *job, settled);
    std::exception_ptr stop;
    try {
      search_.SearchFile(reader, recorder);
      recorder.HandOver();
    } catch (const Stopped&) {
      return;
    } catch (...) {
      stop = std::current_exception();
      try {
        recorder.HandOver();
      } catch (const Stopped&) {
        return;
      }
    }
    reader.Close();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job->stop = stop;
      job->done = true;
    }
    result_ready_.notify_one();
  }
}

void ParallelSearch::DeliverNext(SearchResults& results) {
  std::unique_lock<std::mutex> lock(mutex_);
  Job& job = *jobs_.front();
  for (;;) {
    result_ready_.wait(lock, [&] { return !job.batches.empty() || job.done; });
    if (job.batches.empty()) break;
    Batch batch = std::move(job.batches.front());
    job.batches.pop_front();
    job.waiting_bytes -= batch.Bytes();
    job.room.notify_one();
    lock.unlock();
    for (const Found& found : batch.found) {
      if (found.header) {
        results.HeaderLine(found.name_column);
      } else {
        FoundLine line(std::string_view(batch.lines).substr(found.line_start, found.line_size));
        const std::string_view ten_digits(found.ten_digits, 10);
        results.CandidateLine(line, ten_digits);
        if (results.NumberSeen(ten_digits)) seen_.Add(NumberValue(ten_digits));
      }
    }
    lock.lock();
  }
  std::exception_ptr stop = job.stop;
  jobs_.pop_front();
  lock.unlock();
  if (stop) std::rethrow_exception(stop);
}

}  // namespace dialsift
