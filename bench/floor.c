/* The floor of a scan on this machine: read(2) every file named (for a
 * directory, every regular file in it) in blocks and make one pass over each
 * block that the compiler vectorises, a count of one byte. One thread, no
 * line rules: no search can read the same bytes faster.
 *
 *   floor BYTE PATH...      prints the count of BYTE (its first character)
 *
 * Built by bench/bench.py with -O3. */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kBlock = 256 * 1024 };

static unsigned char block[kBlock];

static unsigned long long Count(const unsigned char* p, size_t n, unsigned char c) {
  unsigned long long total = 0;
  /* Byte-wide sums over at most 255 steps of 32 bytes: the inner loop is one
   * vector compare and subtract per 32 bytes. */
  while (n >= 32) {
    unsigned char sums[32] = {0};
    size_t steps = n / 32 < 255 ? n / 32 : 255;
    for (size_t s = 0; s < steps; ++s, p += 32) {
      for (int i = 0; i < 32; ++i) sums[i] += p[i] == c;
    }
    for (int i = 0; i < 32; ++i) total += sums[i];
    n -= steps * 32;
  }
  for (size_t i = 0; i < n; ++i) total += p[i] == c;
  return total;
}

static unsigned long long ReadFile(int dir, const char* name, unsigned char c) {
  int fd = openat(dir, name, O_RDONLY);
  if (fd < 0) {
    perror(name);
    exit(2);
  }
  unsigned long long total = 0;
  ssize_t got;
  while ((got = read(fd, block, kBlock)) > 0) total += Count(block, (size_t)got, c);
  if (got < 0) {
    perror(name);
    exit(2);
  }
  close(fd);
  return total;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: floor BYTE PATH...\n");
    return 2;
  }
  unsigned char c = (unsigned char)argv[1][0];
  unsigned long long total = 0;
  for (int i = 2; i < argc; ++i) {
    struct stat st;
    if (stat(argv[i], &st) != 0) {
      perror(argv[i]);
      return 2;
    }
    if (!S_ISDIR(st.st_mode)) {
      total += ReadFile(AT_FDCWD, argv[i], c);
      continue;
    }
    DIR* d = opendir(argv[i]);
    if (d == NULL) {
      perror(argv[i]);
      return 2;
    }
    struct dirent* e;
    while ((e = readdir(d)) != NULL) {
      if (e->d_type == DT_REG) total += ReadFile(dirfd(d), e->d_name, c);
    }
    closedir(d);
  }
  printf("%llu\n", total);
  return 0;
}
