#!/usr/bin/env bash
# Makes doc/screen.png, the README's picture of the screen: the example run
# (303 LOCAL.TXT '*.LST' OUT.TXT S in a copy of examples/) in an 80 x 25
# tmux pane, captured with its colours when it ends and drawn by
# render_screen.py in the VGA font of Debian's console-setup-linux (taken
# from the package, not installed, when /usr/share/consolefonts lacks it).
#
#   doc/make_screen_picture.sh [PROGRAM]      (default build/dialsift)
set -euo pipefail
doc=$(cd "$(dirname "$0")" && pwd)
tree=$(dirname "$doc")
program=$(realpath "${1:-$tree/build/dialsift}")
font=/usr/share/consolefonts/Uni2-VGA16.psf.gz
work=$(mktemp -d)
socket=dialsift-screen-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

if [ ! -f "$font" ]; then
  (cd "$work" && apt-get download -qq console-setup-linux \
    && dpkg-deb --fsys-tarfile console-setup-linux_*.deb | tar -x ".$font")
  font=$work$font
fi

mkdir "$work/run"
cp "$tree"/examples/*.LST "$tree/examples/LOCAL.TXT" "$work/run/"
echo 'set -g status off' >"$work/tmux.conf"  # all 25 rows for the pane
tmux -L "$socket" -f "$work/tmux.conf" new-session -d -x 80 -y 25 -s screen \
  "cd '$work/run' && env -u NO_COLOR TERM=xterm '$program' 303 LOCAL.TXT '*.LST' OUT.TXT S; sleep 60"
for _ in $(seq 100); do
  tmux -L "$socket" capture-pane -p -t screen | grep -q 'END OF RUN' && break
  sleep 0.1
done
tmux -L "$socket" capture-pane -e -N -p -t screen >"$work/screen.txt"
grep -q 'END OF RUN' "$work/screen.txt" || { echo "the run did not end" >&2; exit 1; }
python3 "$doc/render_screen.py" "$work/screen.txt" "$font" "$doc/screen.png"
echo "wrote $doc/screen.png"
