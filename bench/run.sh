#!/usr/bin/env bash
# The benchmark of record: dialsift against `rg -j1 -F -c -a`, `rg -F -c -a`,
# `LC_ALL=C grep -F -c`, `cat` and a floor (read(2) and one vector pass, on
# one thread and on every CPU) on the workloads of the speed goals, each row
# checked against the goals. bench/README.md has the tables.
#
#   bench/run.sh [--binary PATH] [--quick] [--rounds N] [--only GROUP,...]
#                [--scratch DIR] [--lists DIR]
#                [--reference-binary PATH] [--write-reference]
#
# Without --binary a Release build is made in build-bench/ (JOBS jobs, 4 by
# default). ripgrep (and GNU time, for the peak memory) are installed with
# apt-get when missing. The corpora (about 6.5 GB; a tenth with --quick) are
# written once into the scratch directory (default bench/corpus, ignored by
# git) and reused while the generators are unchanged. As root the group
# "cold" drops the page cache before each of its runs.
# Before timing, every listing is checked against the matching rules and the
# recorded reference (bench/reference.txt, or the listings of
# --reference-binary). 11 rounds (5 with --quick); --only times the groups
# named (bench.py --help lists them).
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$bench_dir")
args=()
binary=""
while [ $# -gt 0 ]; do
  case "$1" in
    --binary) binary=$2; shift 2 ;;
    -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) args+=("$1"); shift ;;
  esac
done

# ripgrep to compare with; GNU time for the peak memory; taskset for the
# runs on one and two CPUs; a C compiler for the floor.
missing=()
command -v rg >/dev/null || missing+=(ripgrep)
[ -x /usr/bin/time ] || missing+=(time)
command -v taskset >/dev/null || missing+=(util-linux)
command -v cc >/dev/null || missing+=(gcc)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing ${missing[*]} ..."
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get install -y "${missing[@]}" >/dev/null
fi

if [ -z "$binary" ]; then
  mkdir -p "$root/build-bench"
  if ! { cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DDIALSIFT_TESTS=OFF && ninja -C "$root/build-bench" -j "${JOBS:-4}" dialsift; } \
         >"$root/build-bench/bench-build.log" 2>&1; then
    cat "$root/build-bench/bench-build.log" >&2
    exit 1
  fi
  binary=$root/build-bench/dialsift
fi

exec /usr/bin/env python3 "$bench_dir/bench.py" --binary "$binary" "${args[@]}"
