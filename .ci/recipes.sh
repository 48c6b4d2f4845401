#!/usr/bin/env bash
# Runs the README's recipes as a newcomer would, each on a bare Debian 13 or
# 12: a block of README.md that follows a line `<!-- recipe: NAME -->`, as
# written. And, each on a bare system of the host's own release, which made
# the first build's artifacts, ARTIFACTS, a case that needs a system that
# holds no more than it declares:
# - autopkgtest: autopkgtest on its .deb, with only what
#   debian/tests/control asks for;
# - buildrequires: the source RPM rebuilt, with its test suite, with only
#   what its BuildRequires name, as .ci/buildrequires.debian gives Debian's
#   names for them, and what rpmbuild itself needs here;
# - no-tests: the .deb and the RPM built without their test suites, with
#   neither GoogleTest nor strace installed: the .deb is the first build's,
#   bit for bit, and the RPM holds the same files;
# - skips: a cli case that needs what the host lacks, strace: skipped there,
#   and failing under ODD_PAIR_NO_SKIPS=1, where the CI host, which has it
#   all, cannot show it; and the test suite, as the README's Testing recipe
#   builds it but without strace, in which ctest shows the test cli, and it
#   alone, as skipped.
# And on a bare Debian 13, whatever the host's release, the proof of the
# finder, tests/proof.bats, with CBMC, which Debian 12 does not package.
#
# A root made once for each release, BASE, with `debootstrap
# --variant=minbase`, from the mirror of this machine's own release in its
# apt sources, is copied afresh for each, with a fresh clone of HEAD in the
# home of an unprivileged user, newcomer. In a recipe, the lines after `# as
# root` run as root, those after `# as yourself` as newcomer, each in a
# login shell at the top of the clone, one line at a time; apt's question is
# answered yes. Then the runner checks what the recipe promises. It fails
# naming the recipe and the line. Run it as root.
#
#   .ci/recipes.sh bare SUITE BASE          (SUITE: trixie or bookworm)
#   .ci/recipes.sh recipe NAME BASE
#   .ci/recipes.sh case NAME BASE ARTIFACTS TOPDIR
#   .ci/recipes.sh proof BASE               (BASE: a bare Debian 13)
#
# TOPDIR is the %_topdir of the first build's RPMs, where the RPMs without
# their test suite are built too: debugedit's build ID follows its path.
set -euo pipefail
cd "$(dirname "$0")/.."
((EUID == 0)) || { echo "recipes.sh: run it as root, to make and enter the bare systems" >&2; exit 2; }
usage="usage: recipes.sh bare SUITE BASE | recipes.sh recipe NAME BASE | recipes.sh case NAME BASE ARTIFACTS TOPDIR | recipes.sh proof BASE"
case ${1-}/$# in
  bare/3 | recipe/3 | case/5 | proof/2) ;;
  *) echo "$usage" >&2; exit 2 ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/odd-pair-recipes.XXXXXX")
root=''
cleanup() {
  if [[ -n $root ]] && mountpoint -q "$root/proc"; then umount "$root/proc" "$root/dev/shm"; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $1: $2"; exit 1; }
expected=$(bash tests/examples.sh output odd-pair README.md)

host=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
# bare SUITE BASE: a bare Debian SUITE in BASE, with the user newcomer; the
# roots that enter makes copy it.
bare() {
  local mirror
  [[ $1 == trixie || $1 == bookworm ]] || { echo "recipes.sh: \"$1\" is not Debian 13 or 12" >&2; exit 2; }
  # shellcheck disable=SC2016 # apt's format, not the shell's
  mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' | awk -v host="$host" '$2 == host { print $1; exit }')
  [[ -n $mirror ]] || { echo "recipes.sh: no $host mirror in this machine's apt sources" >&2; exit 1; }
  echo "a bare Debian $1 from $mirror, in $2"
  debootstrap --variant=minbase "$1" "$2" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log"; echo "recipes.sh: debootstrap $1 failed" >&2; exit 1; }
  chroot "$2" useradd --create-home --shell /bin/bash newcomer
  echo 'APT::Get::Assume-Yes "true";' >"$2/etc/apt/apt.conf.d/90answer-yes"
}
home=/home/newcomer
clone=$home/odd-pair

# enter NAME: a fresh copy of the bare system, as $root, with the clone in it,
# and a log of its own; leave: gone again.
enter() {
  name=$1 root=$work/$1 log=$work/$1.log
  : >"$log"
  cp -a "$base" "$root"
  # What a booted system has mounted: /proc, and /dev/shm, which faketime
  # needs.
  mount -t proc proc "$root/proc"
  mkdir -p "$root/dev/shm" && mount -t tmpfs tmpfs "$root/dev/shm"
  git clone -q --no-hardlinks . "$root$clone"
  chroot "$root" chown -R newcomer:newcomer "$clone"
}
leave() {
  umount "$root/proc" "$root/dev/shm"
  rm -rf "$root"
  root=''
}

# as USER LINE...: the lines in one login shell of USER in the clone, each
# checked as it runs, in the current root, logged in $log.
as() {
  local user=$1 line script='set -u'$'\n'"cd $clone"$'\n' home_dir=$home
  shift
  for line in "$@"; do
    printf -v script '%s%s || { echo "FAILED: %s: as %s: %s (status $?)"; exit 1; }\n' \
      "$script" "$line" "$name" "$user" "$(printf '%q' "$line")"
  done
  [[ $user == root ]] && home_dir=/root
  chroot --userspec="$user:$user" "$root" env -i HOME="$home_dir" USER="$user" LOGNAME="$user" \
    SHELL=/bin/bash TERM=dumb LANG=C.UTF-8 PATH=/usr/bin:/bin /bin/bash -l -c "$script" \
    </dev/null >>"$log" 2>&1 || { grep -A8 '^FAILED' "$log" | head -40; tail -30 "$log"; exit 1; }
}

# check NAME: what the recipe promises, in its root.
check() {
  local pair="${expected//$'\n'/ }"
  # the_pair_printed: the program's two lines, one after the other, in the log.
  the_pair_printed() {
    awk -v first="${expected%%$'\n'*}" -v second="${expected#*$'\n'}" \
      'previous == first && $0 == second { found = 1 } { previous = $0 } END { exit !found }' "$log"
  }
  man_page_shown() { grep -q 'ODD-PAIR(1)' "$log"; }
  case $1 in
    from-source)
      the_pair_printed || fail "$1" "the program did not print $pair"
      man_page_shown || fail "$1" "man odd-pair did not show the page"
      [[ ! -e $root$home/.local ]] || fail "$1" "the uninstall left $(cd "$root$home" && find .local | paste -sd ' ')"
      # The same uninstall where some folders were there before: a
      # ~/.local/bin of the user's own, and root's /usr/local, as a bare
      # Debian has it.
      local uninstall before
      mapfile -t uninstall < <(bash tests/examples.sh recipe "$1" README.md | sed '1,/^# later, to uninstall it/d')
      as newcomer 'mkdir -p ~/.local/bin' 'cmake --install build/release --strip' "${uninstall[@]}"
      [[ -d $root$home/.local/bin ]] || fail "$1" "the uninstall removed ~/.local/bin, which was there before"
      [[ $(cd "$root$home" && find .local) == .local$'\n'.local/bin ]] ||
        fail "$1" "with ~/.local/bin there before, the uninstall left $(cd "$root$home" && find .local | paste -sd ' ')"
      before=$(find "$root/usr/local")
      as root 'cmake --install build/release --prefix /usr/local --strip' "${uninstall[@]}"
      [[ $(find "$root/usr/local") == "$before" ]] ||
        fail "$1" "installed in /usr/local and uninstalled, it changed: $(diff <(echo "$before") <(find "$root/usr/local") | grep '^[<>]' | paste -sd ' ')"
      echo "ok: the program printed $pair, installed in ~/.local and on PATH after . ~/.profile; man showed its page; the uninstall removed it and the folders it made, and kept ~/.local/bin and /usr/local's folders where they were there before" ;;
    debian-package)
      # shellcheck disable=SC2016 # dpkg-query's format, not the shell's
      [[ $(chroot "$root" dpkg-query -W -f='${Status}' odd-pair) == 'install ok installed' ]] ||
        fail "$1" "the package odd-pair is not installed"
      the_pair_printed || fail "$1" "the installed program did not print $pair"
      man_page_shown || fail "$1" "man odd-pair did not show the page"
      echo "ok: the .deb installed; its program printed $pair and man showed its page" ;;
    rpm)
      local srpm rpm debuginfo
      srpm=$(echo "$root$home"/rpmbuild/SRPMS/odd-pair-[0-9]*.src.rpm)
      rpm=$(echo "$root$home"/rpmbuild/RPMS/x86_64/odd-pair-[0-9]*.x86_64.rpm)
      debuginfo=$(echo "$root$home"/rpmbuild/RPMS/x86_64/odd-pair-debuginfo-*.x86_64.rpm)
      [[ -f $srpm ]] || fail "$1" "no source RPM in ~/rpmbuild/SRPMS"
      [[ -f $rpm && -f $debuginfo ]] || fail "$1" "no RPM and -debuginfo RPM in ~/rpmbuild/RPMS/x86_64"
      [[ $'\n'$(rpm -qpl "$rpm")$'\n' == *$'\n'/usr/bin/odd-pair$'\n'* ]] ||
        fail "$1" "the RPM does not hold /usr/bin/odd-pair"
      rpm -qpl "$debuginfo" | grep '/src/main\.cpp$' >/dev/null || fail "$1" "the -debuginfo RPM holds no src/main.cpp"
      grep -q '^100% tests passed' "$log" || fail "$1" "the RPM's %check did not pass the test suite"
      echo "ok: ${srpm##*/}, and from it, its test suite passed, ${rpm##*/}, holding /usr/bin/odd-pair, and ${debuginfo##*/}, holding src/main.cpp" ;;
    tarball)
      [[ -x $root/usr/local/bin/odd-pair ]] || fail "$1" "the tarball did not install /usr/local/bin/odd-pair"
      the_pair_printed || fail "$1" "the installed program did not print $pair"
      man_page_shown || fail "$1" "man odd-pair did not show the page"
      echo "ok: the tarball installed under /usr/local; its program printed $pair and man showed its page" ;;
    windows)
      local zip
      zip=$(echo "$root$clone"/build/package-windows/odd-pair-*-windows-x86_64.zip)
      [[ -f $zip ]] || fail "$1" "no .zip in build/package-windows"
      [[ $(cmake -E tar tf "$zip") =~ (^|$'\n')[^/$'\n']*/odd-pair\.exe($'\n'|$) ]] ||
        fail "$1" "${zip##*/} holds no odd-pair.exe"
      echo "ok: ${zip##*/} holds odd-pair.exe" ;;
    test)
      grep -q '^100% tests passed' "$log" || fail "$1" "the test suite did not pass"
      ! grep -A20 '^The following tests did not run:' "$log" ||
        fail "$1" "with the packages the recipe installs, the tests above did not run"
      echo "ok: $(grep '^100% tests passed' "$log"), none skipped" ;;
    *) fail "$1" "recipes.sh has no check for it" ;;
  esac
}

# recipe NAME: the README's recipe NAME, in a copy of $base.
recipe() {
  local text lines line user segment
  text=$(bash tests/examples.sh recipe "$1" README.md) || fail "$1" "README.md has no such recipe"
  mapfile -t lines <<<"$text"
  echo "== recipe $1, on Debian $suite"
  printf '   %s\n' "${lines[@]}"
  enter "$1"
  user=newcomer segment=()
  for line in "${lines[@]}" '# end'; do
    if [[ $line == '# as root' || $line == '# as yourself' || $line == '# end' ]]; then
      ((${#segment[@]} == 0)) || as "$user" "${segment[@]}"
      segment=()
      [[ $line == '# as root' ]] && user=root || user=newcomer
    elif [[ $line != '#'* && -n $line ]]; then
      segment+=("$line")
    fi
  done
  check "$1"
  leave
}

case_autopkgtest() {
  echo "== autopkgtest on the first build's .deb, in a bare Debian $suite holding what its tests declare"
  enter autopkgtest
  git archive --prefix=odd-pair/ HEAD | tar -x -C "$work"
  autopkgtest "$artifacts"/odd-pair_*.deb "$work/odd-pair/" -- chroot "$root" >"$log" 2>&1 ||
    { tail -40 "$log"; fail autopkgtest "it failed on the .deb"; }
  echo "ok: autopkgtest passed the .deb: $(awk '/@@@ summary$/ { summary = 1; next }
    summary && / PASS$/ { passed++ } END { print passed + 0 }' "$log") tests"
  leave
}

case_no_tests() {
  echo "== the .deb and the RPM without their test suites, in a bare Debian $suite without GoogleTest and strace"
  enter no-tests
  as root 'apt-get update' 'apt-get build-dep --no-install-recommends -P nocheck ./' \
    'apt-get install --no-install-recommends make git rpm elfutils file cpio'
  for package in libgtest-dev strace; do
    # shellcheck disable=SC2016 # dpkg-query's format, not the shell's
    ! chroot "$root" dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      fail no-tests "$package is installed"
  done
  mkdir -p "$root$topdir" && chroot "$root" chown newcomer:newcomer "$topdir"
  as newcomer 'cmake --workflow --preset source' 'tar -xzf build/source/odd-pair-*.tar.gz -C build/source' \
    '(cd build/source/odd-pair-*/ && DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck dpkg-buildpackage -b -us -uc)' \
    "rpmbuild -ta --nodeps --without check --load rpm/macros.debian --define '_topdir $topdir' build/source/odd-pair-*.tar.gz"
  deb=$(echo "$root$clone"/build/source/odd-pair_*.deb)
  cmp "$deb" "$artifacts/${deb##*/}" || fail no-tests "the nocheck .deb is not the first build's"
  for rpm in "$root$topdir"/RPMS/*/*.rpm; do
    diff <(rpm -qp --dump "$rpm") <(rpm -qp --dump "$artifacts/${rpm##*/}") ||
      fail no-tests "${rpm##*/}, built without check, holds other files than the first build's (>)"
  done
  echo "ok: without GoogleTest and strace, the nocheck .deb is the first build's, and the RPMs built without check hold its RPMs' files"
  leave
}

case_buildrequires() {
  echo "== the source RPM rebuilt, with its test suite, in a bare Debian $suite holding what its BuildRequires name alone"
  enter buildrequires
  srpm=$(echo "$artifacts"/odd-pair-[0-9]*.src.rpm)
  needed=()
  while read -r requirement _; do
    [[ $requirement == rpmlib\(* ]] && continue
    package=$(awk -v wanted="$requirement" '!/^#/ && $1 == wanted { print $2 }' .ci/buildrequires.debian)
    [[ -n $package ]] || fail buildrequires "BuildRequires: $requirement has no Debian package in .ci/buildrequires.debian"
    needed+=("$package")
  done < <(rpm -qpR "$srpm")
  cp "$srpm" "$root$home/"
  as root 'apt-get update' "apt-get install --no-install-recommends rpm elfutils file cpio dpkg-dev ${needed[*]}"
  (as newcomer "rpmbuild --rebuild --nodeps --load rpm/macros.debian ../${srpm##*/}") ||
    fail buildrequires "it does not build with only what its BuildRequires name, ${needed[*]}: $(grep -m3 -E 'not found|No such file' "$log" | paste -sd ' ')"
  ! grep -m1 'not found' "$log" || fail buildrequires "it built, but a command that it ran was not found"
  grep -q '^100% tests passed' "$log" || fail buildrequires "the RPM's %check did not pass the test suite"
  echo "ok: ${srpm##*/} rebuilt, its test suite passed, with what its BuildRequires name alone: ${needed[*]}"
  leave
}

case_skips() {
  echo "== a cli case that needs what a host lacks, in a bare Debian $suite with what the tests need but strace"
  enter skips
  cp "$artifacts/dynamic/odd-pair" "$root/usr/local/bin/"
  as root 'apt-get update' 'apt-get install --no-install-recommends g++ cmake ninja-build git libgtest-dev bats'
  # strace_case [ENV...]: the first strace case, in the bare root.
  strace_case() {
    chroot "$root" env -i -C "$clone" PATH=/usr/bin:/bin ODD_PAIR=/usr/local/bin/odd-pair ODD_PAIR_EVERY_CASE=1 \
      "$@" bats --filter '^first write fails once, by strace$' tests/cli.bats
  }
  strace_case | tee -a "$log" | grep '^ok 1 .* # skip needs what the host lacks: strace is not installed' >/dev/null ||
    fail skips "without strace, its case is not skipped"
  ! strace_case ODD_PAIR_NO_SKIPS=1 >>"$log" 2>&1 ||
    fail skips "without strace, its case passes under ODD_PAIR_NO_SKIPS=1"
  as newcomer 'cmake --workflow --preset dev'
  [[ $(sed -n '/^The following tests did not run:$/,/^$/p' "$log" | grep -v '^The following') =~ ^[[:space:]]*[0-9]+' - cli (Skipped)'$ ]] ||
    fail skips "without strace, ctest does not show the test cli, and it alone, as skipped"
  echo "ok: without strace, its case is skipped, and fails under ODD_PAIR_NO_SKIPS=1; ctest shows the test cli, and it alone, as skipped"
  leave
}

# proof: tests/proof.bats, where Debian 13 has cbmc, which Debian 12 has not.
proof() {
  echo "== the proof of find_odd_pair by CBMC, that its faults fail it, in a bare Debian $suite"
  enter proof
  as root 'apt-get update' 'apt-get install --no-install-recommends cbmc cadical g++ bats'
  as newcomer 'bats tests/proof.bats'
  echo "ok: $(grep -c '^ok ' "$log") of tests/proof.bats's cases passed"
  leave
}

# codename BASE: the release of the bare Debian in BASE, or nothing.
codename() { sed -n 's/^VERSION_CODENAME=//p' "$1/etc/os-release" 2>/dev/null || true; }
case $1 in
  bare) bare "$2" "$3" ;;
  recipe)
    base=$3 suite=$(codename "$3")
    [[ -n $suite ]] || { echo "recipes.sh: $3 is no bare Debian that recipes.sh bare made" >&2; exit 2; }
    recipe "$2" ;;
  case)
    base=$3 suite=$(codename "$3") artifacts=$(realpath "$4") topdir=$5
    [[ $suite == "$host" ]] || { echo "recipes.sh: $3 is not a bare Debian $host, the host's release" >&2; exit 2; }
    [[ $(type -t "case_${2//-/_}") == function ]] || { echo "recipes.sh: no case \"$2\"" >&2; exit 2; }
    "case_${2//-/_}" ;;
  proof)
    base=$2 suite=$(codename "$2")
    [[ $suite == trixie ]] || { echo "recipes.sh: $2 is not a bare Debian trixie, which has cbmc" >&2; exit 2; }
    proof ;;
esac
