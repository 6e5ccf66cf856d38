#!/usr/bin/env bash
# Times a normal-mode run over a large BBS list corpus against
# `LC_ALL=C grep -F -c 303` over the same files and reports the run's peak memory.
#
#   bench/run.sh [path-to-dialsift] [--size-mb N] [--local-boards N] [--regen]
#
# Without a binary path a Release build is made in build-bench/. The corpus
# (N MB of 10^6 bytes over 8 files, default 200) is written by gen_corpus.py
# into bench/corpus/<N>mb/ when missing, when its parameters differ, or with
# --regen. Run with a larger --size-mb to see that peak memory stays flat.
# Goals: run time at most 2x grep's, peak memory under 16 MB.
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$bench_dir")
binary=""
size_mb=200
local_boards=800
regen=0
while [ $# -gt 0 ]; do
  case "$1" in
    --size-mb) size_mb=$2; shift 2 ;;
    --local-boards) local_boards=$2; shift 2 ;;
    --regen) regen=1; shift ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *) binary=$1; shift ;;
  esac
done

if [ -z "$binary" ]; then
  mkdir -p "$root/build-bench"
  if ! { cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DDIALSIFT_TESTS=OFF && ninja -C "$root/build-bench" dialsift; } \
         >"$root/build-bench/bench-build.log" 2>&1; then
    cat "$root/build-bench/bench-build.log" >&2
    exit 1
  fi
  binary=$root/build-bench/dialsift
fi
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
[ -x "$binary" ] || { echo "not an executable: $binary" >&2; exit 2; }

corpus=$bench_dir/corpus/${size_mb}mb
out=$bench_dir/out
mkdir -p "$out"
stamp="size=$size_mb files=8 local=$local_boards seed=1993 gen=$(cksum <"$bench_dir/gen_corpus.py")"
if [ "$regen" = 1 ] || [ "$(cat "$corpus/.stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "writing the corpus into $corpus ..."
  rm -rf "$corpus"
  mkdir -p "$corpus"
  /usr/bin/env python3 "$bench_dir/gen_corpus.py" --out "$corpus" --size-mb "$size_mb" \
    --files 8 --local-boards "$local_boards" --seed 1993 | tee "$corpus/.gen.log"
  echo "$stamp" >"$corpus/.stamp"
fi
expected=$(sed -n 's/^expected //p' "$corpus/.gen.log")
cd "$corpus"
bytes=$(cat ./*.LST | wc -c)

# Seconds taken by the command, best of 3 (the files are read once beforehand
# so that every run reads them from the page cache).
best_of_3() {
  local best="" t0 t1 t
  for _ in 1 2 3; do
    t0=$EPOCHREALTIME
    "$@"
    t1=$EPOCHREALTIME
    t=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}

# Peak resident set size in kB of the command, its output sent to a file.
peak_kb() {
  if /usr/bin/time -v true >/dev/null 2>&1; then
    /usr/bin/time -v -o "$out/time.txt" "$@" >"$out/peak_stdout.txt"
    sed -n 's/.*Maximum resident set size (kbytes): //p' "$out/time.txt"
  else
    /usr/bin/env python3 -c '
import resource, subprocess, sys
with open(sys.argv[1], "wb") as out:
    subprocess.run(sys.argv[2:], stdout=out)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$out/peak_stdout.txt" "$@"
  fi
}

run_dialsift() { "$binary" 303 LOCAL.TXT '*.LST' OUT.TXT N >"$out/stdout.txt"; }
# GNU grep stops at the first match when its output is /dev/null, so it too
# writes to a file.
run_grep() { LC_ALL=C grep -F -c 303 ./*.LST >"$out/grep.txt" || true; }

cat ./*.LST >/dev/null
run_dialsift || { echo "dialsift failed with status $?" >&2; tail -3 "$out/stdout.txt" >&2; exit 1; }
found=$(sed -n 's/^Number of boards found : *//p' "$out/stdout.txt" | tr -d ' \r')
grep_lines=$(cat ./*.LST | LC_ALL=C grep -a -F -c 303 || true)
all_lines=$(cat ./*.LST | tr -cd '\r' | wc -c)
# The table of seen numbers holds 1000; further local boards are left out.
listed=$(( expected < 1000 ? expected : 1000 ))

t_run=$(best_of_3 run_dialsift)
t_grep=$(best_of_3 run_grep)
kb_run=$(peak_kb "$binary" 303 LOCAL.TXT '*.LST' OUT.TXT N)
kb_grep=$(peak_kb env LC_ALL=C grep -F -c 303 ./*.LST)

awk -v bytes="$bytes" -v lines="$all_lines" -v hits="$grep_lines" -v found="$found" \
    -v expected="$listed" -v distinct="$expected" -v tr="$t_run" -v tg="$t_grep" -v kr="$kb_run" -v kg="$kb_grep" '
BEGIN {
  mb = bytes / 1e6
  printf "corpus            %.1f MB (10^6 bytes), 8 files, %d lines, %.1f%% holding 303\n", mb, lines, 100 * hits / lines
  printf "boards found      %s (expected %s", found, expected
  if (distinct > expected) printf "; %d distinct local numbers, the table holds 1000", distinct
  printf ")\n"
  printf "dialsift          %.3f s  %6.0f MB/s  (best of 3, stdout to a file)\n", tr, mb / tr
  printf "grep -F -c 303    %.3f s  %6.0f MB/s  (best of 3)\n", tg, mb / tg
  printf "ratio             %.2f x grep   (goal: at most 2)\n", tr / tg
  printf "peak memory       %.1f MiB dialsift (%d kB), %.1f MiB grep   (goal: dialsift under 16 MB)\n", kr / 1024, kr, kg / 1024
}'
[ "$found" = "$listed" ] || { echo "boards found differs from the expected count" >&2; exit 1; }
