/* The floor of a scan on this machine: N threads read(2) every file named
 * (for a directory, every regular file in it) into 64 KiB buffers and make
 * one vector pass over each buffer, a count of the places where the pattern
 * (up to three bytes: the area code) starts; AVX2 where the CPU has it. A
 * file larger than 8 MiB is split into 8 MiB ranges, read with pread(2) by
 * whichever threads are free. No line rules: no search that reads the same
 * bytes can be faster.
 *
 *   floor [-j N] PATTERN PATH...   prints the count of PATTERN
 *
 * N is the number of threads, by default the CPUs this process may run on.
 * Built by bench/bench.py with -O3 -pthread. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

enum { kBuffer = 64 * 1024 };
#define kRange ((off_t)8 << 20)

static unsigned char pattern[3];

static void Fail(const char* what) {
  perror(what);
  exit(2);
}

/* The starts of the pattern in p[0, n): the last two bytes of the pattern
 * may lie in the next buffer (the caller joins buffers). */
static uint64_t CountPortable(const unsigned char* p, size_t n) {
  uint64_t total = 0;
  for (size_t i = 0; i + 2 < n; ++i) {
    total += p[i] == pattern[0] && p[i + 1] == pattern[1] && p[i + 2] == pattern[2];
  }
  return total;
}

#if defined(__x86_64__)
__attribute__((target("avx2,popcnt"))) static uint64_t CountAvx2(const unsigned char* p,
                                                                  size_t n) {
  const __m256i a = _mm256_set1_epi8((char)pattern[0]);
  const __m256i b = _mm256_set1_epi8((char)pattern[1]);
  const __m256i c = _mm256_set1_epi8((char)pattern[2]);
  uint64_t total = 0;
  size_t i = 0;
  for (; i + 34 <= n; i += 32) {
    const __m256i x = _mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i*)(p + i)), a);
    const __m256i y = _mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i*)(p + i + 1)), b);
    const __m256i z = _mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i*)(p + i + 2)), c);
    const __m256i all = _mm256_and_si256(x, _mm256_and_si256(y, z));
    total += (uint64_t)__builtin_popcount((unsigned)_mm256_movemask_epi8(all));
  }
  _mm256_zeroupper();
  return total + CountPortable(p + i, n - i);
}
#endif

static uint64_t (*count)(const unsigned char*, size_t) = CountPortable;

/* One buffer of a thread: two bytes in front for the end of the previous
 * read, so a pattern across two reads is counted once. */
struct Reader {
  _Alignas(64) unsigned char* base; /* 64-byte aligned + 62: the data lands aligned */
  size_t carry;
  uint64_t total;
};

static void Start(struct Reader* r) { r->carry = 0; }

static void Add(struct Reader* r, size_t got) {
  unsigned char* data = r->base + 2 - r->carry;
  r->total += count(data, got + r->carry);
  size_t keep = got + r->carry < 2 ? got + r->carry : 2;
  memmove(r->base + 2 - keep, data + got + r->carry - keep, keep);
  r->carry = keep;
}

static void ReadAll(struct Reader* r, int fd, const char* name) {
  Start(r);
  ssize_t got;
  while ((got = read(fd, r->base + 2, kBuffer)) > 0) Add(r, (size_t)got);
  if (got < 0) Fail(name);
}

static void ReadRange(struct Reader* r, int fd, const char* name, off_t from, off_t to) {
  Start(r);
  /* The two bytes before the range, so a pattern across the boundary is
   * counted by the range it ends in. */
  if (from >= 2) {
    if (pread(fd, r->base, 2, from - 2) != 2) Fail(name);
    r->carry = 2;
  }
  while (from < to) {
    size_t want = to - from < kBuffer ? (size_t)(to - from) : kBuffer;
    ssize_t got = pread(fd, r->base + 2, want, from);
    if (got < 0) Fail(name);
    if (got == 0) break;
    Add(r, (size_t)got);
    from += got;
  }
}

/* The work: names taken in turn, and ranges of the large files. */
struct Name {
  int dir;
  char* name;
};

struct Range {
  int fd;
  const char* name;
  off_t from, to;
  atomic_int* left; /* ranges of the file not yet done; the last closes it */
};

static struct Name* names;
static size_t name_count;
static atomic_size_t next_name;
static struct Range* ranges;
static size_t range_count, range_room;
static atomic_int opening; /* threads between taking a name and queueing its ranges */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

static int TakeRange(struct Range* out) {
  pthread_mutex_lock(&lock);
  int have = range_count > 0;
  if (have) *out = ranges[--range_count];
  pthread_mutex_unlock(&lock);
  return have;
}

static void DoRange(struct Reader* r, struct Range* g) {
  ReadRange(r, g->fd, g->name, g->from, g->to);
  if (atomic_fetch_sub(g->left, 1) == 1) {
    close(g->fd);
    free(g->left);
  }
}

static void* Work(void* arg) {
  struct Reader* r = arg;
  for (;;) {
    struct Range g;
    if (TakeRange(&g)) {
      DoRange(r, &g);
      continue;
    }
    atomic_fetch_add(&opening, 1);
    size_t i = atomic_fetch_add(&next_name, 1);
    if (i >= name_count) {
      atomic_fetch_sub(&opening, 1);
      /* Done once no other thread may still queue ranges. */
      if (atomic_load(&opening) == 0) {
        pthread_mutex_lock(&lock);
        int empty = range_count == 0;
        pthread_mutex_unlock(&lock);
        if (empty && atomic_load(&opening) == 0) break;
      }
      sched_yield();
      continue;
    }
    const char* name = names[i].name;
    int fd = openat(names[i].dir, name, O_RDONLY);
    if (fd < 0) Fail(name);
    struct stat st;
    if (fstat(fd, &st) != 0) Fail(name);
    if (st.st_size <= kRange) {
      atomic_fetch_sub(&opening, 1);
      ReadAll(r, fd, name);
      close(fd);
      continue;
    }
    /* Queue every range but the first, which this thread reads. */
    int pieces = (int)((st.st_size + kRange - 1) / kRange);
    atomic_int* left = malloc(sizeof *left);
    atomic_init(left, pieces);
    pthread_mutex_lock(&lock);
    if (range_count + pieces > range_room) {
      range_room = (range_count + pieces) * 2;
      ranges = realloc(ranges, range_room * sizeof *ranges);
      if (ranges == NULL) Fail("realloc");
    }
    for (int k = pieces - 1; k >= 1; --k) {
      off_t to = (off_t)(k + 1) * kRange;
      ranges[range_count++] =
          (struct Range){fd, name, (off_t)k * kRange, to < st.st_size ? to : st.st_size, left};
    }
    pthread_mutex_unlock(&lock);
    atomic_fetch_sub(&opening, 1);
    struct Range first = {fd, name, 0, kRange, left};
    DoRange(r, &first);
  }
  return NULL;
}

static void AddName(int dir, const char* name) {
  static size_t room;
  if (name_count == room) {
    room = room ? room * 2 : 1024;
    names = realloc(names, room * sizeof *names);
    if (names == NULL) Fail("realloc");
  }
  names[name_count].dir = dir;
  names[name_count].name = strdup(name);
  ++name_count;
}

int main(int argc, char** argv) {
  int threads = 0;
  int a = 1;
  if (a + 1 < argc && strcmp(argv[a], "-j") == 0) {
    threads = atoi(argv[a + 1]);
    a += 2;
  } else if (a < argc && strncmp(argv[a], "-j", 2) == 0 && argv[a][2]) {
    threads = atoi(argv[a] + 2);
    a += 1;
  }
  if (argc - a < 2) {
    fprintf(stderr, "usage: floor [-j N] PATTERN PATH...\n");
    return 2;
  }
  if (threads <= 0) {
    cpu_set_t cpus;
    threads = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  }
  size_t n = strlen(argv[a]);
  for (int k = 0; k < 3; ++k) pattern[k] = (unsigned char)argv[a][n ? (k < (int)n ? k : (int)n - 1) : 0];
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) count = CountAvx2;
#endif
  for (int i = a + 1; i < argc; ++i) {
    struct stat st;
    if (stat(argv[i], &st) != 0) Fail(argv[i]);
    if (!S_ISDIR(st.st_mode)) {
      AddName(AT_FDCWD, argv[i]);
      continue;
    }
    DIR* d = opendir(argv[i]);
    if (d == NULL) Fail(argv[i]);
    struct dirent* e;
    while ((e = readdir(d)) != NULL) {
      if (e->d_type == DT_REG) AddName(dirfd(d), e->d_name);
    }
    /* The directory stays open: the names are opened relative to it. */
  }
  struct Reader* readers = calloc((size_t)threads, sizeof *readers);
  pthread_t* ids = calloc((size_t)threads, sizeof *ids);
  for (int t = 0; t < threads; ++t) {
    /* A buffer of its own on its own cache lines; the data lands 64-byte
     * aligned after the two carried bytes. */
    unsigned char* block = aligned_alloc(64, kBuffer + 128);
    if (block == NULL) Fail("aligned_alloc");
    readers[t].base = block + 62;
  }
  for (int t = 1; t < threads; ++t) {
    errno = pthread_create(&ids[t], NULL, Work, &readers[t]);
    if (errno != 0) Fail("pthread_create");
  }
  Work(&readers[0]);
  uint64_t total = readers[0].total;
  for (int t = 1; t < threads; ++t) {
    pthread_join(ids[t], NULL);
    total += readers[t].total;
  }
  printf("%llu\n", (unsigned long long)total);
  return 0;
}
