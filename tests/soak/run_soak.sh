#!/usr/bin/env bash
# The soak: a smart run with TELIX over a generated corpus of about 1.1 GB
# (written on the fly into a scratch directory and deleted after), once by the
# sanitizer build and once by a Release build as the reference. Both must end
# with status 0 and give the same listing, dialing directory, screen text and
# standard error, byte for byte; a sanitizer report fails the run.
#   tests/soak/run_soak.sh <sanitizer dialsift> <Release dialsift> [size in MB]
set -euo pipefail
sanitized=$(realpath "$1")
reference=$(realpath "$2")
size_mb=${3:-1100}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dialsift-soak.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }
begun=$(now)
python3 "$here/gen_soak_corpus.py" "$scratch" "$size_mb"
corpus_bytes=$(du -sb "$scratch/LISTS" | cut -f1)
corpus_files=$(find "$scratch/LISTS" -type f | wc -l)
echo "soak corpus: $corpus_bytes bytes in $corpus_files files, written in $(since "$begun") s"

# run <name> <binary>: one run in the scratch directory, its results kept in <name>/.
run() {
  mkdir "$scratch/$1"
  local start status=0
  start=$(now)
  (cd "$scratch" && ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
     "$2" 303 LOCAL.TXT 'LISTS/*.*' OUT.TXT S TELIX >"$1/stdout" 2>"$1/stderr") || status=$?
  echo "soak $1 run: status $status in $(since "$start") s"
  mv "$scratch/OUT.TXT" "$scratch/dialsift.fon" "$scratch/$1/"
  [ "$status" -eq 0 ] || { cat "$scratch/$1/stderr"; return 1; }
}
run reference "$reference"
run sanitized "$sanitized"

failed=0
for file in OUT.TXT dialsift.fon stdout stderr; do
  if ! cmp "$scratch/reference/$file" "$scratch/sanitized/$file"; then
    failed=1
    echo "soak: $file differs between the sanitizer build and the Release build"
  fi
done
boards=$(sed -n 's/^Number of boards found : //p' "$scratch/reference/stdout")
directory_bytes=$(stat -c %s "$scratch/reference/dialsift.fon")
if [ -z "$boards" ] || [ "$directory_bytes" -ne $((64 + 86 * boards)) ]; then
  failed=1
  echo "soak: $directory_bytes directory bytes for ${boards:-no} boards"
fi
echo "soak: $boards boards, listing $(stat -c %s "$scratch/reference/OUT.TXT") bytes," \
  "directory $directory_bytes bytes, $(since "$begun") s in all"
exit $failed
