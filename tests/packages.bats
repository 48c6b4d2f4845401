#!/usr/bin/env bats
# Checks a set of built packages: every one in the folder ODD_PAIR_PACKAGES
# and its subfolders, each by the kind its file name says: the .deb and the
# .dsc, the source RPM and the RPMs, the source tarball
# odd-pair-VERSION.tar.gz, the tarball of the installed tree and the .zip.
# What the distributions' own checkers check, lintian, rpmlint and
# hardening-check, they are asked; the rest is here. A kind that the set
# does not hold is skipped, unless ODD_PAIR_NO_SKIPS=1; a set of RPMs alone
# takes the tests whose names --filter '^(rpmlint|every package|each RPM)'
# picks.
#
#   ODD_PAIR_PACKAGES=build/artifacts [ODD_PAIR_VERSION=VERSION] bats tests/packages.bats
#
# A relative ODD_PAIR_PACKAGES is taken from the folder bats is run in.

# Each @test runs in a subshell of its own, so what one sets is its own; and
# awk's programs are in single quotes.
# shellcheck disable=SC2030,SC2031,SC2016

bats_require_minimum_version 1.5.0

setup_file() {
  [[ -n ${ODD_PAIR_PACKAGES-} ]] || { echo "ODD_PAIR_PACKAGES names no folder of packages" >&2; return 1; }
  # A relative folder is the caller's: the tests change folder.
  ODD_PAIR_PACKAGES=$(realpath -- "$ODD_PAIR_PACKAGES")
  export ODD_PAIR_PACKAGES
}

setup() {
  # The tools report in the C locale, the one these checks read.
  export LC_ALL=C
  top=$(cd "$BATS_TEST_DIRNAME/.." && pwd)
}

# folders_for PACKAGE: new folders for what PACKAGE holds, $unpacked, and
# for its debug information, $debug.
folders_for() {
  unpacked=$BATS_TEST_TMPDIR/${1##*/}/unpacked debug=$BATS_TEST_TMPDIR/${1##*/}/debug
  mkdir -p "$unpacked" "$debug"
}

# packages KIND...: the set's packages of each KIND, by their names: deb,
# dsc, rpm (the binary ones), src.rpm, source (the source tarball), tree (the
# tarball of the installed tree) or zip. Debug packages and Debian's copy of
# the source tarball are read beside theirs.
packages() {
  local kind
  for kind; do
    case $kind in
      rpm) find "$ODD_PAIR_PACKAGES" -name 'odd-pair-*.rpm' ! -name '*.src.rpm' ;;
      source) find "$ODD_PAIR_PACKAGES" -name 'odd-pair-*.tar.gz' ! -name '*-linux-*' ;;
      tree) find "$ODD_PAIR_PACKAGES" -name 'odd-pair-*-linux-*.tar.gz' ;;
      *) find "$ODD_PAIR_PACKAGES" -name "odd-pair*.$kind" ;;
    esac
  done | grep -Ev -- '-dbgsym_|-debuginfo-|-debugsource-' | sort
}

# needs KIND...: the packages of each KIND, in $found; where there is none,
# the test skips, or fails where ODD_PAIR_NO_SKIPS=1 says that the set holds
# every kind that the tests run ask for.
needs() {
  mapfile -t found < <(packages "$@")
  ((${#found[@]})) && return
  [[ ${ODD_PAIR_NO_SKIPS-} == 1 ]] && { echo "the set holds no $*; ODD_PAIR_NO_SKIPS=1 asks for it"; return 1; }
  skip "the set holds no $*"
}

# none COMMAND...: COMMAND prints nothing; what it prints is the failure.
none() {
  local printed
  printed=$("$@") || true
  [[ -z $printed ]] || { echo "$printed"; return 1; }
}

# machine PROGRAM: the machine that the ELF program PROGRAM is for, as
# readelf names it at the end of its line: X86-64, 80386, AArch64, S/390.
machine() { readelf -h "$1" | awk '/Machine:/ { print $NF }'; }

# hardened PROGRAM: hardening-check passes, for the packages that lintian,
# whose hardening-no-* tags check a .deb, does not read. No function of the
# program has anything for -fstack-protector-strong to guard, so no tool
# sees it in the program (stack_protected). Debian gives no control-flow
# protection that the kernel enforces (CONTRIBUTING.md). hardening-check
# from devscripts 2.25 on asks for AArch64's branch protection whatever the
# program's machine; where it does, it is asked so of an AArch64 program
# alone.
hardened() {
  local options=(--nostackprotector --nocfprotection)
  [[ $(hardening-check --help 2>&1) != *--nobranchprotection* || $(machine "$1") == AArch64 ]] ||
    options+=(--nobranchprotection)
  hardening-check "${options[@]}" "$1"
}

# stack_protected PROGRAM DEBUG_FOLDER: the compile that the debug
# information in DEBUG_FOLDER records sets -fstack-protector-strong last,
# as the compiler reads its flags, so that no later flag turns it off.
stack_protected() {
  local producer last
  # readelf complains that a debug file has no program interpreter.
  producer=$(readelf --debug-dump=info "$(find "$2" -type f -name '*.debug')" 2>/dev/null |
    awk '/DW_AT_producer/ && !found { found = 1; print }')
  last=$(grep -oE -- '-f(no-)?stack-protector(-[a-z]+)?' <<<"$producer" | tail -1)
  [[ $last == -fstack-protector-strong ]] ||
    { echo "$1 is compiled with ${last:-no stack protector flag} last, not -fstack-protector-strong"; return 1; }
}

# no_style_problem MANUAL_PAGE_GZ: mandoc's strictest lint finds nothing;
# lintian has man's own warnings.
no_style_problem() { zcat "$1" | mandoc -T lint -W style; }

# lintian's tags say, among the rest, where the .deb's program lacks
# hardening (hardening-no-*) and where its changelog holds a date that dpkg
# cannot read (syntax-error-in-debian-changelog): the builds leave those to
# it. Two tags are lintian's own account of what it cannot know. The package is
# the project's, not uploaded to Debian, so its first release closes no bug
# of Debian's, as lintian allows where a package is not meant for Debian
# (initial-upload-closes-no-bugs); an override would be unused, and so a tag
# of its own, in every snapshot, which carries a second entry. And it meets
# the Debian Policy of the newest release it is built on, which an older
# lintian says is newer than the newest it knows (newer-standards-version).
@test "lintian gives no tag at any level, for each .deb and .dsc, but for no Debian bug or a newer policy" {
  needs deb dsc
  run lintian --pedantic --display-info --display-experimental \
    --suppress-tags initial-upload-closes-no-bugs,newer-standards-version "${found[@]}"
  none grep -v '^running with root privileges is not recommended!$' <<<"$output"
}

@test "rpmlint gives no error or warning that rpmlint.toml leaves, for each RPM and odd-pair.spec" {
  needs rpm src.rpm
  for file in "${found[@]}" "$top/rpm/odd-pair.spec"; do
    run rpmlint -c "$top/rpm/rpmlint.toml" "$file"  # its status counts the filtered errors too
    grep -qE '^ *[01] packages and [01] specfiles checked' <<<"$output"
    none grep -E '^[^ ]+: [EW]: ' <<<"$output"
  done
}

# manual_page_version PAGE_GZ: the version that the manual page says it is
# of, "odd-pair VERSION" in its header, as mandoc reads it.
manual_page_version() { zcat "$1" | mandoc -T tree | sed -n 's/^os *= "odd-pair \(.*\)"$/\1/p'; }

# The upstream version is the source tarball's, as it names it, and the
# RPMs' is the one that its odd-pair.spec gives; each manual page names the
# upstream one. Without the tarball, the first package's stands for it.
@test "every package, and its manual page, has one version, ODD_PAIR_VERSION where that is given" {
  upstream=${ODD_PAIR_VERSION-} rpm_version='' found=()
  for source in $(packages source); do
    version=${source##*/odd-pair-} found+=("${source##*/}=${version%.tar.gz}")
    tar -xzOf "$source" --wildcards '*/rpm/odd-pair.spec' >"$BATS_TEST_TMPDIR/odd-pair.spec"
    rpm_version=$(rpmspec -q --srpm --qf '%{VERSION}' "$BATS_TEST_TMPDIR/odd-pair.spec")
  done
  for deb in $(packages deb); do
    version=$(dpkg-deb -f "$deb" Version) found+=("${deb##*/}=${version%-*}")
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/odd-pair.1.gz >"$BATS_TEST_TMPDIR/page.gz"
    found+=("${deb##*/}'s manual page=$(manual_page_version "$BATS_TEST_TMPDIR/page.gz")")
  done
  for dsc in $(packages dsc); do
    version=$(sed -n 's/^Version: //p' "$dsc") found+=("${dsc##*/}=${version%-*}")
  done
  for rpm in $(packages rpm); do
    rpm2cpio "$rpm" | cpio -i --quiet --to-stdout './usr/share/man/man1/odd-pair.1*' >"$BATS_TEST_TMPDIR/page.gz"
    found+=("${rpm##*/}'s manual page=$(manual_page_version "$BATS_TEST_TMPDIR/page.gz")")
  done
  for tree in $(packages tree); do
    version=${tree##*/odd-pair-} found+=("${tree##*/}=${version%-linux-*}")
    tar -xzOf "$tree" --wildcards '*/share/man/man1/odd-pair.1.gz' >"$BATS_TEST_TMPDIR/page.gz"
    found+=("${tree##*/}'s manual page=$(manual_page_version "$BATS_TEST_TMPDIR/page.gz")")
  done
  for zip in $(packages zip); do
    version=${zip##*/odd-pair-} found+=("${zip##*/}=${version%-windows-*}")
  done
  upstream=${upstream:-${found[0]#*=}}
  wrong=()
  for each in "${found[@]}"; do [[ ${each#*=} == "$upstream" ]] || wrong+=("$each"); done
  for rpm in $(packages rpm src.rpm); do
    version=$(rpm -qp --qf '%{VERSION}' "$rpm")
    rpm_version=${rpm_version:-$version}
    [[ $version == "$rpm_version" ]] || wrong+=("${rpm##*/}=$version")
  done
  ((${#wrong[@]} == 0)) ||
    { echo "not $upstream${rpm_version:+, or for an RPM $rpm_version}:"; printf '  %s\n' "${wrong[@]}"; return 1; }
}

@test "the .dsc and the source RPM hold the source tarball, by checksum" {
  needs source
  sum=$(sha256sum <"${found[0]}") && sum=${sum%% *}
  for dsc in $(packages dsc); do grep -qE "^ $sum [0-9]+ odd-pair_.*\.orig\.tar\.gz$" "$dsc"; done
  for srpm in $(packages src.rpm); do
    [[ $(rpm -qpl "$srpm" | paste -sd ' ') == "odd-pair-"*".tar.gz odd-pair.spec" ]]
    [[ $(rpm2cpio "$srpm" | cpio -i --quiet --to-stdout '*.tar.gz' | sha256sum) == "$sum "* ]]
  done
}

@test "the source tarball: every member in odd-pair-VERSION/, root's, with modes 0644 and 0755" {
  needs source
  version=${found[0]##*/odd-pair-} version=${version%.tar.gz}
  tar -tvzf "${found[0]}" --numeric-owner >"$BATS_TEST_TMPDIR/members"
  none awk -v folder="odd-pair-$version/" '$2 != "0/0" || index($6, folder) != 1 ||
    ($1 != "-rw-r--r--" && $1 != "-rwxr-xr-x" && $1 != "drwxr-xr-x")' "$BATS_TEST_TMPDIR/members"
}

@test "each .deb: its program stack-protected, its debug symbols beside it, its manual page clean" {
  needs deb
  for deb in "${found[@]}"; do
    folders_for "$deb"
    name=${deb##*/}
    dpkg-deb -x "$deb" "$unpacked" && dpkg-deb -x "${deb%/*}/${name/#odd-pair_/odd-pair-dbgsym_}" "$debug"
    stack_protected "$unpacked/usr/bin/odd-pair" "$debug"
    no_style_problem "$unpacked/usr/share/man/man1/odd-pair.1.gz"
  done
}

@test "each RPM: for its program's machine, hardened, its debug sources beside it, its licence marked" {
  needs rpm
  declare -A rpm_machine=([X86-64]=x86_64 [80386]=i686 [AArch64]=aarch64 [S/390]=s390x)
  for rpm in "${found[@]}"; do
    folders_for "$rpm"
    rpm2cpio "$rpm" | (cd "$unpacked" && cpio -id --quiet)
    machine=$(machine "$unpacked/usr/bin/odd-pair")
    [[ $(rpm -qp --qf '%{ARCH}' "$rpm") == "${rpm_machine[$machine]-}" ]] ||
      { echo "${rpm##*/} is labelled for another machine than its program's, $machine"; return 1; }
    [[ $(rpm -qpL "$rpm") == /usr/share/licenses/odd-pair/LICENSE ]]
    # The sources are in -debugsource where the distribution makes one.
    name=${rpm##*/}
    for kind in debuginfo debugsource; do
      debug_rpm=${rpm%/*}/${name/#odd-pair-/odd-pair-$kind-}
      [[ ! -f $debug_rpm ]] || rpm2cpio "$debug_rpm" | (cd "$debug" && cpio -id --quiet)
    done
    [[ -n $(find "$debug" -path '*/src/main.cpp') ]] || { echo "${rpm##*/}: no src/main.cpp for a debugger"; return 1; }
    hardened "$unpacked/usr/bin/odd-pair"
    stack_protected "$unpacked/usr/bin/odd-pair" "$debug"
    no_style_problem "$unpacked/usr/share/man/man1/odd-pair.1.gz"
  done
}

@test "the tarball of the installed tree: sorted, root's; its program hardened and passing cli.bats" {
  needs tree
  tar -tzf "${found[0]}" | sort -c
  tar -tvzf "${found[0]}" --numeric-owner >"$BATS_TEST_TMPDIR/members"
  none awk '$2 != "0/0"' "$BATS_TEST_TMPDIR/members"
  folders_for "${found[0]}"
  tar -xzf "${found[0]}" -C "$unpacked" --strip-components=1
  hardened "$unpacked/bin/odd-pair"
  no_style_problem "$unpacked/share/man/man1/odd-pair.1.gz"
  # What no build ran: the program as installed, and its manual page's examples.
  ODD_PAIR=$unpacked/bin/odd-pair ODD_PAIR_EVERY_CASE=1 bats "$top/tests/cli.bats"
  zcat "$unpacked/share/man/man1/odd-pair.1.gz" >"$BATS_TEST_TMPDIR/odd-pair.1"
  bash "$top/tests/examples.sh" run "$BATS_TEST_TMPDIR/odd-pair.1" -- "$unpacked/bin/odd-pair"
}

@test "the .zip: its odd-pair.exe prints what the README shows, in CR LF, under Wine" {
  needs zip
  folders_for "${found[0]}"
  (cd "$unpacked" && cmake -E tar xf "${found[0]}")
  WINEPREFIX=$BATS_TEST_TMPDIR/wine sh "$top/cmake/toolchains/wine.sh" "$unpacked"/odd-pair-*/odd-pair.exe \
    >"$BATS_TEST_TMPDIR/stdout"
  bash "$top/tests/examples.sh" output odd-pair "$top/README.md" | sed 's/$/\r/' | cmp - "$BATS_TEST_TMPDIR/stdout"
}
