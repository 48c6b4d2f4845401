#!/usr/bin/env bash
# Runs CI, or another command, on a bare Debian SUITE (bookworm or trixie),
# as on a machine of that release: a root that `debootstrap --variant=minbase`
# makes from the mirror in this machine's own apt sources, holding a fresh
# clone of HEAD at /root/odd-pair, entered by pivot_root in mount and PID
# namespaces of its own, so that reprotest's user namespaces work there as
# on a booted system, which they do not in a chroot. The command runs as
# root at the top of the clone, in an empty environment but PATH, HOME and
# LANG; what is left is removed. Run it as root, from the project's top.
#
#   .ci/on-debian.sh SUITE [COMMAND...]     (default: bash .ci/run)
set -euo pipefail
cd "$(dirname "$0")/.."
((EUID == 0)) || { echo "on-debian.sh: run it as root, to make and enter the bare system" >&2; exit 2; }
(($# >= 1)) || { echo "usage: on-debian.sh SUITE [COMMAND...]" >&2; exit 2; }
suite=$1
shift
(($#)) || set -- bash .ci/run
host=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
# shellcheck disable=SC2016 # apt's format, not the shell's
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' | awk -v host="$host" '$2 == host { print $1; exit }')
[[ -n $mirror ]] || { echo "on-debian.sh: no $host mirror in this machine's apt sources" >&2; exit 1; }

root=$(mktemp -d "${TMPDIR:-/var/tmp}/odd-pair-on-debian.XXXXXX")
trap 'rm -rf "$root"' EXIT
# The root of a system, which its users, apt's _apt among them, can enter.
chmod 0755 "$root"
echo "a bare Debian $suite from $mirror, in $root"
debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$root.log" 2>&1 ||
  { tail -20 "$root.log"; echo "on-debian.sh: debootstrap $suite failed" >&2; exit 1; }
rm -f "$root.log"
git clone -q . "$root/root/odd-pair"
cp /etc/resolv.conf "$root/etc/resolv.conf"

# In the new namespaces: what a booted system mounts, then the bare root
# made the root, the old one let go.
# shellcheck disable=SC2016 # the script's own variables, for the new namespaces
unshare --mount --pid --fork --propagation private bash -euc '
  root=$1
  shift
  mount --bind "$root" "$root"
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs tmpfs "$root/dev/shm"
  mount -t tmpfs tmpfs "$root/run"
  cd "$root"
  mkdir .old-root
  pivot_root . .old-root
  umount -l /.old-root
  rmdir /.old-root
  cd /root/odd-pair
  exec env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
' on-debian "$root" "$@"
