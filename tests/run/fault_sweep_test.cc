// Host faults at every step: for a typical run of each kind, every operation
// of each kind is made to fail in turn (the 1st, the 2nd, ... up to the count of
// a complete run). Each faulted run must stop with the operation's message and
// status 255, and leave a listing that is a prefix of the complete run's in
// whole lines holding everything echoed, a dialing directory of 64 zero bytes
// and whole entries, and every other file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/injected_faults.h"
#include "support/run_world.h"
#include "support/stop_line.h"

namespace dialsift {
namespace {

using Operation = MemoryHost::Operation;

const char kListing[] = "/work/OUT.TXT";
const char kDirectory[] = "/work/dialsift.fon";

// n board lines with distinct local numbers starting at first.
std::string Boards(int first, int n, const char* line_end = "\r\n", const char* notes = "") {
  std::string text;
  for (int i = first; i < first + n; ++i) {
    std::string last4 = std::to_string(1000 + i % 9000);
    text += "Board " + std::to_string(i) + " of the front range   Sysop Name " +
            (i % 2 ? "303-555-" : "(303) 556-") + last4 + " 14400" + notes + line_end;
  }
  return text;
}

struct RunKind {
  const char* name;
  const char* tail;
  size_t read_chunk;  // small reads put line ends across reads
  std::function<void(RunWorld&)> build;
};

const RunKind kRunKinds[] = {
    {"normal", "303 LOCAL.TXT *.LST OUT.TXT N", 0,
     [](RunWorld& w) {
       w.Add("LOCAL.TXT", "555\r\n556\r\n");
       w.Add("A.LST", "Front Range lists\r\n" + Boards(0, 6) + "far (719) 555-0100\r\n");
       w.Add("B.LST", Boards(3, 6));  // three seen before
       // A listing of an earlier run, judged and replaced.
       w.Add("OUT.TXT", std::string(80, '=') + "\r\nSOURCE FILE - OLD.LST\r\n");
     }},
    {"smart with TELIX", "303 LOCAL.TXT *.LST OUT.TXT S TELIX", 4096,
     [](RunWorld& w) {
       w.Add("LOCAL.TXT", "555\r\n556\r\n");
       // 800 entries: the directory buffer goes out during the scan.
       w.Add("A.LST", "   NAME                           SYSOP\r\n" + Boards(0, 500));
       w.Add("B.LST", "Board list\r\nNAME    SYSOP\r\n" + Boards(400, 400));
     }},
    {"configuration file", "", 0,
     [](RunWorld& w) {
       w.environment.variables["PATH"] = "/usr/bin";
       w.host.AddDirectory("/usr/bin");
       w.Add("dialsift.cfg", "303 local.txt\r\n*.lst\r\nOUT.TXT yes telix\r\n");
       w.Add("LOCAL.TXT", "555\r\n556\r\n");
       w.Add("A.LST", "NAME SYSOP\r\n" + Boards(0, 4));
     }},
    {"several source files", "303 LOCAL.TXT LISTS\\*.* OUT.TXT N", 1000,
     [](RunWorld& w) {
       w.Add("LOCAL.TXT", "555\r\n556\r\n");
       // 860 boards, about 90 KB of listing: a buffer goes out mid-run.
       const char* notes = " 8N1 24h, files and doors, new users welcome";
       w.Add("LISTS/A.LST", Boards(0, 300, "\r\n", notes));
       w.Add("LISTS/B.TXT", Boards(300, 300, "\n", notes));
       w.Add("LISTS/C.LST",
             Boards(600, 200, "\r\n", notes) + "\x1A" + Boards(2000, 5));  // Ctrl-Z ends it
       w.Add("LISTS/D.LST", "");
       w.Add("LISTS/E.LST", Boards(100, 360));  // 100 seen before
       w.host.AddDirectory("/work/LISTS/SUB");
     }},
    // Lists of some 200 KB each: a walk with several workers reads them in
    // parallel (smaller ones it reads in turn).
    {"large source files", "303 LOCAL.TXT *.LST OUT.TXT S TELIX", 0,
     [](RunWorld& w) {
       w.Add("LOCAL.TXT", "555\r\n556\r\n");
       const char* notes = " 8N1 24h, files and doors, new users welcome, ask for the sysop";
       w.Add("A.LST", "NAME   SYSOP\r\n" + Boards(0, 1900, "\r\n", notes));
       w.Add("B.LST", Boards(1500, 1900, "\n", notes));
       w.Add("C.LST", Boards(200, 1900, "\r\n", notes));
       w.Add("D.LST", Boards(8000, 1900, "\r\n", notes));  // every board beyond the table
     }},
};

struct OperationKind {
  Operation operation;
  const char* name;
  HostErrorKind error;
  const char* message;
  // Fails too once the fault has happened (the cut-back of a torn write);
  // the listing may then end in the torn line.
  Operation then_failing = operation;
};

const OperationKind kOperationKinds[] = {
    {Operation::kList, "list", HostErrorKind::kDeviceIo, "Device I/O error"},
    {Operation::kStat, "stat", HostErrorKind::kDeviceIo, "Device I/O error"},
    {Operation::kOpenRead, "open-read", HostErrorKind::kAccessDenied, "Path/File access error"},
    {Operation::kOpenWrite, "open-write", HostErrorKind::kReadOnly, "Path/File access error"},
    {Operation::kRead, "read", HostErrorKind::kDeviceIo, "Device I/O error"},
    {Operation::kWrite, "write", HostErrorKind::kDiskFull, "Disk full"},
    {Operation::kSeek, "seek", HostErrorKind::kDeviceIo, "Device I/O error"},
    {Operation::kClose, "close", HostErrorKind::kDeviceIo, "Device I/O error"},
    {Operation::kFileStat, "file-stat", HostErrorKind::kDeviceIo, "Device I/O error"},
    {Operation::kLock, "lock", HostErrorKind::kLocked, "Permission denied"},
    {Operation::kTruncate, "truncate", HostErrorKind::kDeviceIo, "Device I/O error"},
    {Operation::kWrite, "write, cut-back failing", HostErrorKind::kDiskFull, "Disk full",
     Operation::kTruncate},
};

struct Outcome {
  int status = 0;
  std::string screen;
  std::string diagnostics;                    // the standard error
  std::map<std::string, std::string> before;  // every file before the run
  std::map<std::string, std::string> after;
  std::vector<std::string> effects;
  uint64_t counts[static_cast<int>(Operation::kTruncate) + 1] = {};
};

// Builds the run kind's world, lets arm set its fault up, runs it and keeps
// what the run left.
template <typename Arm>
Outcome RunArmed(const RunKind& kind, size_t scan_workers, Arm arm) {
  RunWorld world;
  world.scan_workers = scan_workers;
  world.host.SetReadChunk(kind.read_chunk);
  kind.build(world);
  Outcome outcome;
  outcome.before = world.host.AllFiles();
  arm(world);
  outcome.status = world.Run(kind.tail);
  outcome.screen = world.screen_device.output;
  outcome.diagnostics = world.diagnostics.output;
  outcome.after = world.host.AllFiles();
  outcome.effects = world.host.effects();
  for (const OperationKind& op : kOperationKinds) {
    outcome.counts[static_cast<int>(op.operation)] = world.host.Count(op.operation);
  }
  return outcome;
}

// fault fails the nth operation of its kind or, given fail_path, every one
// on that file.
Outcome RunOnce(const RunKind& kind, const OperationKind* fault, uint64_t nth,
                size_t scan_workers = 1, const std::string& fail_path = "") {
  return RunArmed(kind, scan_workers, [&](RunWorld& world) {
    if (fault != nullptr && !fail_path.empty()) {
      world.host.Fail(fail_path, fault->operation, fault->error);
    } else if (fault != nullptr) {
      world.host.FailAt(fault->operation, nth, fault->error);
      if (fault->then_failing != fault->operation)
        world.host.FailAfterFailure(fault->then_failing, HostErrorKind::kDeviceIo);
    }
  });
}

std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size()) {
    lines.push_back(text.substr(start, at - start));
  }
  return lines;
}

// The number of leading listing lines the faulted run must hold: up to the
// last complete-run line (of those echoed at all) that its screen echoed.
size_t EchoedLines(const std::vector<std::string>& listing, const std::string& complete_screen,
                   const std::string& screen) {
  std::vector<std::string> complete_rows = SplitLines(complete_screen, "\n");
  std::vector<std::string> rows = SplitLines(screen, "\n");
  size_t row = 0;
  size_t needed = 0;
  for (size_t i = 0; i < listing.size(); ++i) {
    bool echoed = false;
    for (const std::string& r : complete_rows) echoed |= r == listing[i];
    if (!echoed) continue;
    while (row < rows.size() && rows[row] != listing[i]) ++row;
    if (row == rows.size()) break;
    ++row;
    needed = i + 1;
  }
  return needed;
}

void CheckFaultedRun(const Outcome& complete, const Outcome& faulted, const OperationKind& op) {
  EXPECT_EQ(faulted.status, 255);
  EXPECT_TRUE(HasStopLine(faulted.screen, op.message));

  // One diagnostic line on the standard error, of the same cause.
  const std::string cause = std::string("dialsift: ") + op.message;
  EXPECT_TRUE(faulted.diagnostics.starts_with(cause + ": ") || faulted.diagnostics == cause + "\n")
      << faulted.diagnostics;
  EXPECT_EQ(std::count(faulted.diagnostics.begin(), faulted.diagnostics.end(), '\n'), 1)
      << faulted.diagnostics;

  // The listing: a prefix of the complete one in whole lines, holding every
  // line echoed (a failed write may lose the lines it was taking out).
  const std::string& full = complete.after.at(kListing);
  auto listing = faulted.after.find(kListing);
  // A stop before the listing is emptied leaves an earlier one unchanged.
  auto earlier = faulted.before.find(kListing);
  const bool unchanged = earlier != faulted.before.end() && listing != faulted.after.end() &&
                         listing->second == earlier->second;
  if (listing != faulted.after.end() && !unchanged) {
    const std::string& part = listing->second;
    EXPECT_TRUE(full.starts_with(part)) << "not a prefix, " << part.size() << " bytes";
    const bool cut_back = op.then_failing == op.operation;  // the cut-back works
    EXPECT_TRUE(part.empty() || part.ends_with("\r\n") || !cut_back)
        << "torn line at " << part.size();
    if (op.operation != Operation::kWrite) {
      std::vector<std::string> lines = SplitLines(full, "\r\n");
      size_t needed = EchoedLines(lines, complete.screen, faulted.screen);
      EXPECT_GE(SplitLines(part, "\r\n").size(), needed) << "echoed lines lost";
    }
  }

  // The directory: the complete one, or 64 zero bytes and whole entries.
  auto full_directory = complete.after.find(kDirectory);
  auto directory = faulted.after.find(kDirectory);
  if (directory != faulted.after.end()) {
    ASSERT_NE(full_directory, complete.after.end());
    const std::string& whole = full_directory->second;
    const std::string& part = directory->second;
    // Empty: stopped before its first bytes went out. A torn write whose
    // cut-back failed leaves the torn record.
    const bool cut_back = op.then_failing == op.operation;
    if (part != whole && !part.empty()) {
      if (cut_back) {
        ASSERT_GE(part.size(), 64u);
        EXPECT_EQ((part.size() - 64) % 86, 0u) << "torn entry";
      }
      EXPECT_EQ(part.substr(0, 64), std::string(std::min<size_t>(part.size(), 64), '\0'));
      EXPECT_LE(part.size(), whole.size());
      if (part.size() > 64) {
        EXPECT_EQ(part.substr(64), whole.substr(64, part.size() - 64));
      }
    }
  }

  // A run refused by a lock changes no file that was there: both files are
  // locked before either is emptied. (One it made may stay: a file made
  // while its lock is refused is another run's.)
  if (op.operation == Operation::kLock) {
    for (const auto& [path, bytes] : faulted.before) {
      auto now = faulted.after.find(path);
      EXPECT_TRUE(now != faulted.after.end() && now->second == bytes) << path << " changed";
    }
    for (const std::string& effect : faulted.effects) {
      EXPECT_FALSE(effect.starts_with("empty ")) << effect;
    }
  }

  // Nothing else created or changed.
  for (const auto& [path, bytes] : faulted.after) {
    if (path == kListing || path == kDirectory) continue;
    auto was = faulted.before.find(path);
    EXPECT_TRUE(was != faulted.before.end() && was->second == bytes) << path << " changed";
  }
  for (const std::string& effect : faulted.effects) {
    EXPECT_TRUE(effect.ends_with(kListing) || effect.ends_with(kDirectory)) << effect;
  }
}

class FaultSweepTest : public ::testing::TestWithParam<size_t> {};

TEST_P(FaultSweepTest, EveryOperationOfEveryKindFailsCleanly) {
  const RunKind& kind = kRunKinds[GetParam()];
  const Outcome complete = RunOnce(kind, nullptr, 0);
  ASSERT_EQ(complete.status, 0) << complete.screen;
  ASSERT_TRUE(complete.after.contains(kListing));
  std::string counts;
  for (const OperationKind& op : kOperationKinds) {
    SCOPED_TRACE(op.name);
    const uint64_t n = complete.counts[static_cast<int>(op.operation)];
    counts += std::string(" ") + op.name + " " + std::to_string(n);
    for (uint64_t k = 1; k <= n; ++k) {
      SCOPED_TRACE("operation " + std::to_string(k) + " of " + std::to_string(n));
      CheckFaultedRun(complete, RunOnce(kind, &op, k), op);
      if (HasFailure()) return;  // the first faulted run tells the story
    }
  }
  std::cout << "fault sweep, " << kind.name << ":" << counts << "\n";
}

// With several scan workers, results are applied in walk order, so a fault
// in any operation must end the run exactly as in a walk in turn. Operations
// done on the walk's thread are failed at every step; those the workers do
// in their own order (opening, asking the size of, reading and closing source
// files) are failed file by file.
bool WorkersDo(Operation operation) {
  return operation == Operation::kOpenRead || operation == Operation::kFileStat ||
         operation == Operation::kRead || operation == Operation::kClose;
}

void ExpectSameEnd(const Outcome& parallel, const Outcome& serial) {
  EXPECT_EQ(parallel.status, serial.status);
  EXPECT_EQ(parallel.screen, serial.screen);
  EXPECT_EQ(parallel.diagnostics, serial.diagnostics);
  EXPECT_TRUE(parallel.after == serial.after) << "files differ";
}

TEST_P(FaultSweepTest, ParallelScanStopsAsAWalkInTurn) {
  const RunKind& kind = kRunKinds[GetParam()];
  const Outcome complete = RunOnce(kind, nullptr, 0, 4);
  const Outcome in_turn = RunOnce(kind, nullptr, 0, 1);
  EXPECT_EQ(complete.after, in_turn.after);
  EXPECT_EQ(complete.screen, in_turn.screen);
  for (const OperationKind& op : kOperationKinds) {
    SCOPED_TRACE(op.name);
    if (WorkersDo(op.operation)) {
      for (const auto& [path, bytes] : in_turn.before) {
        SCOPED_TRACE(path);
        ExpectSameEnd(RunOnce(kind, &op, 0, 4, path), RunOnce(kind, &op, 0, 1, path));
        if (HasFailure()) return;
      }
      continue;
    }
    const uint64_t n = in_turn.counts[static_cast<int>(op.operation)];
    EXPECT_EQ(complete.counts[static_cast<int>(op.operation)], n);
    for (uint64_t k = 1; k <= n; ++k) {
      SCOPED_TRACE("operation " + std::to_string(k) + " of " + std::to_string(n));
      ExpectSameEnd(RunOnce(kind, &op, k, 4), RunOnce(kind, &op, k, 1));
      if (HasFailure()) return;
    }
  }
}

// A worker that finds no file handle free is no stop: in turn, holding only
// its own, the walk would have opened the file. The rest is read in turn and
// the run completes as without the fault; the exchange list's open (on the
// walk's thread, before the scan) stops as always.
TEST(FaultSweepOfWorkersTest, AWorkerOutOfFileHandlesLeavesTheRestToAWalkInTurn) {
  const RunKind& kind = kRunKinds[4];  // four large lists
  const OperationKind emfile{Operation::kOpenRead, "open-read", HostErrorKind::kTooManyFiles,
                             "Too many files"};
  const Outcome complete = RunOnce(kind, nullptr, 0, 4);
  const uint64_t n = complete.counts[static_cast<int>(Operation::kOpenRead)];
  ASSERT_EQ(n, 5u);
  for (uint64_t k = 1; k <= n; ++k) {
    SCOPED_TRACE("open " + std::to_string(k));
    const Outcome parallel = RunOnce(kind, &emfile, k, 4);
    if (k == 1) {
      ExpectSameEnd(parallel, RunOnce(kind, &emfile, k, 1));
      EXPECT_EQ(parallel.status, 255);
    } else {
      EXPECT_EQ(parallel.status, 0);
      EXPECT_EQ(parallel.screen, complete.screen);
      EXPECT_TRUE(parallel.after == complete.after) << "files differ";
    }
  }
}

// Memory that cannot be had, at any allocation of a run (a sample of them):
// the error stop "Out of memory", everything written before kept as at any
// stop. With one scan worker, so that the nth allocation is the same each run.
Outcome RunInjected(const RunKind& kind, injected::Fault fault, uint64_t nth, size_t scan_workers,
                    uint64_t* calls = nullptr, bool and_later = false) {
  uint64_t counted = 0;
  Outcome outcome = RunArmed(kind, scan_workers, [&](RunWorld& world) {
    world.on_run_start = [&] { injected::Arm(fault, nth, and_later); };
    world.on_run_end = [&] { counted = injected::Disarm(fault); };
  });
  if (calls != nullptr) *calls = counted;
  return outcome;
}

TEST_P(FaultSweepTest, AnAllocationThatFailsIsTheStopOutOfMemory) {
  if (!injected::Available(injected::Fault::kAllocation)) GTEST_SKIP() << "under a sanitizer";
  const RunKind& kind = kRunKinds[GetParam()];
  uint64_t n = 0;
  const Outcome complete = RunInjected(kind, injected::Fault::kAllocation, 0, 1, &n);
  ASSERT_EQ(complete.status, 0) << complete.screen;
  const OperationKind op{Operation::kRead, "allocation", HostErrorKind::kNone, "Out of memory"};
  const uint64_t step = std::max<uint64_t>(1, n / 150);
  for (uint64_t k = 1; k <= n; k += step) {
    SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(n));
    CheckFaultedRun(complete, RunInjected(kind, injected::Fault::kAllocation, k, 1), op);
    if (HasFailure()) return;
  }
  std::cout << "fault sweep, " << kind.name << ": allocation " << n << " (every " << step << ")\n";
}

// With four workers, an allocation that fails, wherever it falls (in a
// worker or on the walk's thread, in whatever order they run), ends the run
// either as without it (a worker short of memory leaves its file to a walk
// in turn) or with the stop "Out of memory", what was written kept; never a
// hang or an abort.
TEST(FaultSweepOfWorkersTest, AnAllocationThatFailsWithWorkersEndsOneOfTwoWays) {
  if (!injected::Available(injected::Fault::kAllocation)) GTEST_SKIP() << "under a sanitizer";
  const RunKind& kind = kRunKinds[4];  // four large lists
  uint64_t n = 0;
  const Outcome complete = RunInjected(kind, injected::Fault::kAllocation, 0, 4, &n);
  ASSERT_EQ(complete.status, 0) << complete.screen;
  const OperationKind op{Operation::kRead, "allocation", HostErrorKind::kNone, "Out of memory"};
  int completed = 0;
  for (uint64_t k = 1; k <= n; k += std::max<uint64_t>(1, n / 60)) {
    SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(n));
    const Outcome faulted = RunInjected(kind, injected::Fault::kAllocation, k, 4);
    if (faulted.status == 0) {
      ++completed;
      EXPECT_EQ(faulted.screen, complete.screen);
      EXPECT_TRUE(faulted.after == complete.after) << "files differ";
    } else {
      CheckFaultedRun(complete, faulted, op);
    }
    if (HasFailure()) return;
  }
  std::cout << "allocations with workers: " << completed << " of the faulted runs complete\n";
}

// A worker thread that cannot start leaves its share to the others, or,
// with none started, the files to a walk in turn: the run is the same.
TEST_P(FaultSweepTest, AThreadThatCannotStartChangesNothing) {
  if (!injected::Available(injected::Fault::kThreadStart)) GTEST_SKIP() << "no thread starts here";
  const RunKind& kind = kRunKinds[GetParam()];
  uint64_t n = 0;
  const Outcome complete = RunInjected(kind, injected::Fault::kThreadStart, 0, 4, &n);
  ASSERT_EQ(complete.status, 0) << complete.screen;
  // One per worker; lists of less than half a megabyte in all are read in
  // turn, no thread started.
  EXPECT_EQ(n, kind.name == std::string("large source files") ? 4u : 0u);
  for (uint64_t k = 1; k <= n; ++k) {
    for (bool and_later : {false, true}) {
      SCOPED_TRACE("thread " + std::to_string(k) + " of " + std::to_string(n) +
                   (and_later ? " and later" : ""));
      const Outcome faulted =
          RunInjected(kind, injected::Fault::kThreadStart, k, 4, nullptr, and_later);
      EXPECT_EQ(faulted.status, 0);
      EXPECT_EQ(faulted.screen, complete.screen);
      EXPECT_TRUE(faulted.after == complete.after) << "files differ";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RunKinds, FaultSweepTest,
                         ::testing::Range<size_t>(0, std::size(kRunKinds)),
                         [](const ::testing::TestParamInfo<size_t>& param_info) {
                           std::string name = kRunKinds[param_info.param].name;
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace dialsift
