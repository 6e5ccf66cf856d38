#!/usr/bin/env bash
# Runs the Windows program (under Wine) and the POSIX program on the same
# inputs and compares what each leaves behind: every file, the exit status,
# the standard output (the screen in its redirected form) and the standard
# error, where the host's own reason at the end of a line is left aside. The
# Windows program writes both in code page 437 with CR LF and names files with
# '\', which are read back as the POSIX program's UTF-8, LF and '/'. (The help
# texts differ by design: each speaks of its own host.)
#   tests/windows/compare_runs.sh <dialsift> <dialsift.exe> <tests/fixtures>
# Wine runs with the WINEPREFIX of the caller.
set -euo pipefail
posix=$(realpath "$1")
windows=$(realpath "$2")
fixtures=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -z "${KEEP:-}" ] || trap 'echo "kept: $work"' EXIT

# name | fixture | setup (shell, in the run's directory) | standard input | arguments
cases=(
  "normal|normal|||303 local.txt '*.lst' out.txt N"
  "smart-telix|smart_telix|||303 LOCAL.TXT '*.LST' OUT.TXT S TELIX"
  "configuration-file|smart_telix|printf '303 local.txt *.lst out.txt\r\nsmart telix\r\n' >dialsift.cfg||"
  "usage|normal|||"
  "nothing-found|smart_telix|||303 LOCAL.TXT '*.NONE' OUT.TXT S TELIX"
  "pattern-in-a-directory|normal|mkdir Lists && mv ALPHA.LST BETA.LST Lists/||303 LOCAL.TXT 'LISTS\\*.LST' OUT.TXT S"
  "answer-at-the-prompt|normal||LOCAL.TXT\r\n|303 '[INPUT]' '*.LST' OUT.TXT N"
  "input-past-end|normal|||303 LOCAL.TXT '*.LST' '[INPUT]' N"
  "path-not-found|normal|||303 LOCAL.TXT '*.LST' 'NODIR\\OUT.TXT' N"
  "bad-file-name|normal|||303 LOCAL.TXT '*.LST' 'O+T.TXT' N"
  "device-unavailable|normal|||303 LOCAL.TXT '*.LST' 'Q:OUT.TXT' N"
  "not-a-listing|normal|||303 LOCAL.TXT '*.LST' BETA.LST N"
  "version||||--version"
)

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name fixture setup stdin arguments <<<"$entry"
  for side in posix windows; do
    base="$work/$name/$side"
    mkdir -p "$base/run"
    if [ -n "$fixture" ]; then cp -r "$fixtures/$fixture/input/." "$base/run/"; fi
    if [ -n "$setup" ]; then (cd "$base/run" && eval "$setup"); fi
    (
      cd "$base/run"
      printf "$stdin" >../stdin
      eval "set -- $arguments"
      status=0
      if [ "$side" = posix ]; then
        "$posix" "$@" <../stdin >../stdout 2>../stderr || status=$?
      else
        wine "$windows" "$@" <../stdin >../stdout 2>../stderr || status=$?
      fi
      echo "$status" >../status
    )
    if [ "$side" = windows ]; then
      for stream in stdout stderr; do
        iconv -f CP437 -t UTF-8 "$base/$stream" | tr -d '\r' >"$base/$stream.read"
        mv "$base/$stream.read" "$base/$stream"
      done
      tr '\\' / <"$base/stderr" >"$base/stderr.read" && mv "$base/stderr.read" "$base/stderr"
    else
      # The glyphs of the control bytes are no character of the code page:
      # the Windows program writes "?" for them, never the byte itself.
      perl -CSD -pi -e 'tr/\x{263A}\x{263B}\x{2665}\x{2666}\x{2663}\x{2660}\x{2022}\x{25D8}\x{25CB}\x{25D9}\x{2642}\x{2640}\x{266A}\x{266B}\x{263C}\x{25BA}\x{25C4}\x{2195}\x{203C}\x{00B6}\x{00A7}\x{25AC}\x{21A8}\x{2191}\x{2193}\x{2192}\x{2190}\x{221F}\x{2194}\x{25B2}\x{25BC}\x{2302}/?/' "$base/stdout"
    fi
    # The host's reason ends a diagnostic line after its third ": ".
    tr -d '\r' <"$base/stderr" | awk -F': ' '{ n = NF > 3 ? 3 : NF; line = $1;
      for (i = 2; i <= n; i++) line = line FS $i; print line }' >"$base/stderr.cut"
  done
  p="$work/$name/posix" w="$work/$name/windows"
  problems=()
  cmp -s "$p/status" "$w/status" || problems+=("exit status $(cat "$p/status") / $(cat "$w/status")")
  cmp -s "$p/stdout" "$w/stdout" || problems+=("standard output")
  cmp -s "$p/stderr.cut" "$w/stderr.cut" || problems+=("standard error")
  diff -r "$p/run" "$w/run" >/dev/null || problems+=("files")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "same: $name (exit status $(cat "$p/status"))"
  else
    failed=1
    echo "DIFFERENT: $name: ${problems[*]}"
    diff -r "$p" "$w" | head -40 || true
  fi
done
exit $failed
