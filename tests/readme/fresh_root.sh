#!/usr/bin/env bash
# The README as a new user meets it: on a fresh, minimal Debian root
# (debootstrap --variant=minbase), in a clone of this checkout's commit, the
# shell blocks of "Try it" and "Install" run in the order written in one shell,
# as root. Then `man -w dialsift` and `dialsift --version` from PATH, the
# package's lint (lintian --pedantic: no error, no warning), a second build
# of the package in another directory (the same bytes), and the README's
# removal block, after which nothing installed is left.
#
#   tests/readme/fresh_root.sh [WORK_DIR]     (as root; default build-fresh-root)
#
# The root is made from a tarball of its packages, kept in WORK_DIR and made
# once; the root itself is made anew each time and removed when all passed.
# Everything runs in a mount namespace of its own, so no mount outlives it.
set -euo pipefail
tree=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mkdir -p "${1:-$tree/build-fresh-root}" && cd "${1:-$tree/build-fresh-root}" && pwd)
suite=bookworm
tarball=$work/$suite-minbase.tgz
root=$work/root

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh_root.sh: debootstrap and chroot need root" >&2
  exit 1
fi

# The shell blocks of the sections "Try it" and "Install", in order; the
# block that removes what was installed (it names uninstall) kept apart.
blocks() {
  awk -v want="$1" '
    /^## / { section = substr($0, 4); next }
    section != "Try it" && section != "Install" { next }
    /^```sh$/ { inside = 1; text = ""; next }
    inside && /^```$/ {
      inside = 0
      removal = text ~ /uninstall/
      if ((want == "removal") == removal) printf "%s", text
      next
    }
    inside { text = text $0 "\n" }
  ' "$tree/README.md"
}
# Each line of a block is one command; as a script it stops at the first
# that fails (set -e alone lets a failure before the last && of a line pass).
as_script() {
  local line
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    case $line in *\\) echo "fresh_root.sh: a README command goes on over lines: $line" >&2; exit 1 ;; esac
    printf '{ %s\n} || { echo %q >&2; exit 1; }\n' "$line" "failed: $line"
  done
}
install_blocks=$(blocks install | as_script)
removal_block=$(blocks removal | as_script)
if [ -z "$install_blocks" ] || [ -z "$removal_block" ]; then
  echo "fresh_root.sh: README.md has no install or no removal block" >&2
  exit 1
fi

# Mounts left under an old root would make removing it remove what they show.
if findmnt -rn -o TARGET | grep -q "^$root\(/\|$\)"; then
  echo "fresh_root.sh: something is still mounted under $root" >&2
  exit 1
fi
rm -rf "$root"

# The host's own Debian mirror when it is Debian (the first archive its apt
# sources name), else debootstrap's default.
mirror=""
if grep -qx 'ID=debian' /etc/os-release 2>/dev/null; then
  mirror=$({ cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true; } | awk '
    /^URIs:/ && $2 !~ /security/ { print $2; exit }
    /^deb / && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }')
fi

# Three tries at the network, a minute apart.
retry() {
  local try
  for try in 1 2 3; do
    "$@" && return 0
    [ "$try" -eq 3 ] || { echo "failed ($*), trying again in 60 s" >&2; sleep 60; }
  done
  return 1
}
if [ ! -s "$tarball" ]; then
  rm -rf "$work/tarball-work"
  retry debootstrap --variant=minbase --make-tarball="$tarball.part" "$suite" "$work/tarball-work" \
    $mirror >"$work/make-tarball.log" 2>&1 || { tail -20 "$work/make-tarball.log" >&2; exit 1; }
  mv "$tarball.part" "$tarball"
  rm -rf "$work/tarball-work"
fi
debootstrap --variant=minbase --unpack-tarball="$tarball" "$suite" "$root" $mirror \
  >"$work/debootstrap.log" 2>&1 \
  || { tail -20 "$work/debootstrap.log" >&2; exit 1; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo 'Acquire::Retries "3";' >"$root/etc/apt/apt.conf.d/80retries"
git clone --quiet "$tree" "$root/root/dialsift"

# The new user's session, in one shell: the README's blocks, what they
# promise, the package's checks and the removal block. (The blocks are copied
# as they stand: nothing in them is expanded here.)
{
  echo 'set -euo pipefail'
  echo 'cd ~/dialsift'
  echo 'echo "== the blocks of Try it and Install in README.md, in order"'
  echo 'set -x'
  printf '%s\n' "$install_blocks"
  cat <<'EOF'
set +x
cd /
echo "== man -w dialsift and dialsift --version from PATH"
man -w dialsift
dialsift --version
[ "$(dialsift --version | head -1)" = "dialsift 1.04" ]
EOF
  cat <<'EOF'
cd ~/dialsift
echo "== the package: lintian --pedantic, and the same bytes from a second build"
deb=$(ls build/dialsift_*.deb)
env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq lintian >/dev/null
lintian --pedantic --fail-on error,warning "$deb"
dpkg-deb -f "$deb" Depends | grep -q libc6
cmake -S . -B build-again -G Ninja -DDIALSIFT_TESTS=OFF >/dev/null
cmake --build build-again --target dialsift >/dev/null
(cd build-again && cpack -G DEB >/dev/null)
cmp "$deb" build-again/"$(basename "$deb")"
echo "== cmake --install after a build of the program alone"
cmake --install build-again --prefix /tmp/stage >/dev/null
test -s /tmp/stage/share/man/man1/dialsift.1.gz
rm -rf /tmp/stage build-again
EOF
  echo 'echo "== the removal block of README.md"'
  echo 'set -x'
  printf '%s\n' "$removal_block"
  cat <<'EOF'
set +x
echo "== nothing installed is left"
fail() { echo "left behind: $*" >&2; exit 1; }
hash -r  # forget where dialsift was found before
if command -v dialsift; then fail "dialsift on PATH"; fi
if dpkg -s dialsift >/dev/null 2>&1; then fail "the package"; fi
if [ -e ~/.local ]; then fail ~/.local; fi  # made by the install for you alone
left=$(find /usr/local /usr/share/doc /usr/share/man -name '*dialsift*')
if [ -n "$left" ]; then fail "$left"; fi
EOF
} >"$root/root/readme-session.sh"

timeout 1800 unshare --mount --propagation private -- bash -euo pipefail -c '
  root=$1
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash /root/readme-session.sh
' fresh-root "$root"

rm -rf "$root"
echo "fresh_root.sh: the README's blocks ran on a fresh $suite root"
