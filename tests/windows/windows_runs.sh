#!/usr/bin/env bash
# Runs the Windows program under Wine from cmd.exe, as a Windows user types
# it, where Windows is not the PC: names outside the code page and named like
# devices, answers typed in the code page, double quotes, help words before a
# redirection, PATH as Windows keeps it, redirected output in code page 437
# with CR LF, short names. Each case names what it checks when it fails.
#   tests/windows/windows_runs.sh <dialsift.exe>
# Wine runs with the WINEPREFIX of the caller.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -z "${KEEP:-}" ] || trap 'echo "kept: $work"' EXIT
failed=0

# A fresh folder for a case, with the program as DIALSIFT.EXE, the exchange
# list and the lists given as name=board-number pairs.
fresh() {
  dir="$work/$1"
  shift
  mkdir -p "$dir"
  cp "$program" "$dir/DIALSIFT.EXE"
  printf '555\r\n' >"$dir/LOCAL.TXT"
  for pair in "$@"; do
    mkdir -p "$(dirname "$dir/${pair%=*}")"
    printf 'Board %s  303-555-%s\r\n' "$(basename "${pair%=*}")" "${pair#*=}" >"$dir/${pair%=*}"
  done
}
# Runs one cmd.exe command line in the case's folder, from a batch file (so
# that Wine's own quoting of its arguments stays out of it); its status in
# $status.
run() {
  printf '@echo off\r\n%s\r\n' "$1" >"$dir/case.cmd"
  status=0
  (cd "$dir" && wine cmd /c case.cmd </dev/null >"$dir/.console" 2>&1) || status=$?
}
check() {  # check <what> <command...>
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what" >&2
    failed=1
  fi
}
has() { grep -qaF -- "$2" "$1"; }          # has <file> <text>
lacks() { ! grep -qaF -- "$2" "$1"; }      # lacks <file> <text>
crlf_only() { grep -qa $'\r' "$1" && perl -0777 -ne 'exit(/(?<!\r)\n/ ? 1 : 0)' "$1"; }
exists() { [ -f "$1" ]; }

# Lists named like devices and outside the code page, beside an ordinary one,
# in one run; the listing's sections and the screen (here: its redirected
# form) show the code page's bytes, '?' where it lacks a character.
fresh names LISTS/A.LST=0101 LISTS/AUX=0102 LISTS/COM1.LST=0103 LISTS/NUL.LST=0104 \
  "LISTS/ZЖ.LST=0105" "LISTS/café.lst=0106" "LISTS/naïve.lst=0107"
run 'DIALSIFT 303 LOCAL.TXT LISTS\*.* OUT.TXT N > run.log 2>&1'
check "every list is read (status $status)" has "$dir/run.log" "Number of boards found : 7"
for section in A.LST AUX COM1.LST NUL.LST 'Z?.LST' $'CAF\x82.LST' $'NA\x8BVE.LST'; do
  check "the listing's section of $section" has "$dir/OUT.TXT" "SOURCE FILE - $section"$'\r'
  check "the screen's section of $section" has "$dir/run.log" "SOURCE FILE - $section"$'\r'
done
check "a board of ZЖ.LST, its bytes as read" has "$dir/OUT.TXT" "BOARD ZЖ.LST  303-555-0105"
check "the log is code page 437" has "$dir/run.log" $'Version 1.04\xE1\r'
check "the log has CR LF alone" crlf_only "$dir/run.log"
check "nothing on standard error" lacks "$dir/run.log" "dialsift:"
run 'DIALSIFT 303 LOCAL.TXT LISTS FOLDER.TXT N > folder.log 2>&1'
check "a folder as the pattern: the hint with \\" has "$dir/folder.log" 'give LISTS\* to read its files'

# Answers typed in the code page: a list found by a name with é, a listing
# created under a name with ï, as the console's keys give them.
fresh typed "café.lst=0201" A.LST=0202
printf 'caf\x82.lst\r\nna\x8Bve.txt\r\n' >"$dir/answers"
run 'DIALSIFT 303 LOCAL.TXT [INPUT] [INPUT] N < answers > run.log 2>&1'
check "café.lst typed at [INPUT] is found (status $status)" has "$dir/run.log" \
  "Number of boards found : 1"
check "naïve.txt typed is created as naïve.txt" exists "$dir/naïve.txt"
check "naïve.txt holds the board of café.lst" has "$dir/naïve.txt" "303-555-0201"

# Double quotes: one parameter each, the quotes removed.
fresh quoted A.LST=0301 B.LST=0302
run 'DIALSIFT 303 "LOCAL.TXT" "*.LST" "MY OUT.TXT" N > run.log 2>&1'
check "\"*.LST\" and \"MY OUT.TXT\" (status $status)" exists "$dir/MY OUT.TXT"
check "\"MY OUT.TXT\" holds both boards" has "$dir/MY OUT.TXT" "303-555-0302"

# A name with a blank left unquoted ends the run before anything is made,
# with a hint in Windows' words.
run 'DIALSIFT 303 LOCAL.TXT *.LST MY OUT.TXT N > unquoted.log 2>&1'
check "an unquoted name with a blank stops (status $status)" [ "$status" -eq 255 ]
check "nothing is made of it" [ ! -e "$dir/MY" ]
check "the hint says to use double quotes" has "$dir/unquoted.log" "put it in double quotes"
check "the hint speaks of no shell" lacks "$dir/unquoted.log" "shell"

# The help words with the blank cmd.exe keeps before > and |.
fresh help
run 'DIALSIFT /? >help.txt'
check "DIALSIFT /? >help.txt writes the help (status $status)" has "$dir/help.txt" \
  $'Usage: DIALSIFT AREACODE LOCALLIST SOURCEFILES OUTPUTFILE MODE [TELIX]\r'
check "the help file has CR LF alone" crlf_only "$dir/help.txt"
run 'DIALSIFT /? | more'
check "DIALSIFT /? | more shows the help" has "$dir/.console" "%ERRORLEVEL%"

# PATH as Windows keeps it: a quoted entry, a network name and a missing
# drive before the folder that holds dialsift.cfg are misses.
fresh path A.LST=0401
mkdir -p "$dir/RUN" "$dir/CONFIG"
mv "$dir/A.LST" "$dir/LOCAL.TXT" "$dir/RUN/"
printf '303 LOCAL.TXT *.LST OUT.TXT\r\nN\r\n' >"$dir/CONFIG/dialsift.cfg"
config=$(cd "$dir/CONFIG" && winepath -w . 2>/dev/null | tr -d '\r')
run "set PATH=\"C:\\Program Files\\Tool\";\\\\server\\share\\bin;Q:\\BIN;${config%\\.}
cd RUN
..\\DIALSIFT > run.log 2>&1"
check "dialsift.cfg found past the misses (status $status)" has "$dir/RUN/run.log" \
  "Number of boards found : 1"
check "the run of dialsift.cfg wrote its listing" exists "$dir/RUN/OUT.TXT"

# A stop with both streams in one log: code page 437, CR LF, the file named
# with '\' and Windows' own reason.
fresh stop A.LST=0501
run 'DIALSIFT 303 LOCAL.TXT *.LST NODIR\OUT.TXT N > run.log 2>&1'
check "the stop ends with 255 (status $status)" [ "$status" -eq 255 ]
check "the stop line is in the log" has "$dir/run.log" $'Path not found in module DIALSIFT'
check "the diagnostic names NODIR\\OUT.TXT" has "$dir/run.log" 'dialsift: Path not found: NODIR\OUT.TXT: '
check "the reason is Windows' own" lacks "$dir/run.log" "No such file or directory"
check "the log of a stop has CR LF alone" crlf_only "$dir/run.log"

# A name the user gives keeps the PC's meaning: NUL as the listing is the
# null device, while a list of that name beside it is read.
fresh device A.LST=0701 NUL.LST=0702
run 'DIALSIFT 303 LOCAL.TXT *.LST NUL N > run.log 2>&1'
check "NUL as the listing (status $status)" has "$dir/run.log" "Number of boards found : 2"
check "no file NUL is made" [ ! -e "$dir/NUL" ]

# A pattern matches a file's short name, as dir does.
fresh short longnamefile.list=0601
run 'DIALSIFT 303 LOCAL.TXT *.LIS OUT.TXT N > run.log 2>&1'
check "*.LIS finds longnamefile.list by its short name (status $status)" has "$dir/OUT.TXT" \
  $'SOURCE FILE - LONGNAMEFILE.LIST\r'

exit $failed
