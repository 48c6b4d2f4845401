#!/usr/bin/env bash
# Checks a release's packages, each by what its file name says it is:
# - the .deb: lintian at every level (its hardening tags among them), and
#   its -dbgsym package beside it;
# - the .dsc: lintian at every level, and a tarball that holds nothing but
#   files that git tracks in this checkout: no build output;
# - the .src.rpm: rpmlint, with a distribution's settings (rpmlint.toml), and
#   so its spec, which rpmlint reads in it, and the spec of this checkout;
# - the .rpm: the same rpmlint, its -debuginfo package beside it, and an
#   architecture that is its program's machine;
# - the source tarball, odd-pair-VERSION.tar.gz: every member under
#   odd-pair-VERSION/, exactly the files of the commit it was made from
#   (which this checkout must have), the spec among them;
# - the tarball of the installed tree: members sorted by name and owned by
#   root;
# - in each package that holds the program: the program hardened as
#   hardening-check (devscripts) reports it, and passing tests/cli.sh; and
#   the package's manual page, which man, mandoc and groff must render
#   without a warning and whose examples tests/examples.sh runs. The program
#   has no function that -fstack-protector-strong would guard, so no tool
#   sees that flag in it: the compiler's record of its flags, in the debug
#   symbols, shows it;
# - the .zip: it holds odd-pair.exe, which prints what the README shows,
#   in CR LF, under Wine (in a scratch prefix, unless WINEPREFIX names one).
# Every package must have the same version, VERSION where --version gives
# it. It names every failure it finds, and exits 1 if there was any.
#
#   tests/packages.sh [--version VERSION] PACKAGE...
set -uo pipefail
# The tools report in the C locale, the one these checks read.
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
usage="usage: packages.sh [--version VERSION] PACKAGE..."
want_version=''
if [[ ${1-} == --version ]]; then
  (($# >= 2)) || { echo "$usage" >&2; exit 2; }
  want_version=$2 && shift 2
fi
(($#)) || { echo "$usage" >&2; exit 2; }

# What the checks run, and the Debian package that has each.
missing=()
needs() { command -v "$1" >/dev/null || missing+=("$1 ($2)"); }
for package in "$@"; do
  case $package in
    *.deb | *.rpm | *-linux-*.tar.gz)
      for tool in hardening-check:devscripts man:man-db mandoc:mandoc groff:groff-base \
        readelf:binutils strace:strace; do
        needs "${tool%%:*}" "${tool#*:}"
      done ;;&
    *.deb | *.dsc) needs lintian lintian && needs dpkg-parsechangelog dpkg-dev ;;&
    *.dsc | *.tar.gz) needs git git ;;&
    *.rpm) needs rpmlint rpmlint && needs rpm2cpio rpm && needs cpio cpio ;;
    *.zip) needs /usr/lib/wine/wine64 wine64 ;;
  esac
done
if ((${#missing[@]})); then
  echo "packages.sh: these are not installed: ${missing[*]}" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
versions=()

# check_program PROGRAM MANUAL_PAGE_GZ
check_program() {
  local program=$1 page=$2 warnings before=$failures
  # Debian 12 gives no control-flow protection that the kernel enforces
  # (see CONTRIBUTING.md), and the stack protector is checked elsewhere.
  hardening-check --nostackprotector --nocfprotection "$program" || fail "hardening-check: $program"
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man --warnings: $warnings"
  zcat "$page" | mandoc -T lint -W style || fail "mandoc -T lint -W style: $page"
  warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
  [[ -z $warnings ]] || fail "groff -man -ww -z: $warnings"
  ((failures > before)) || echo "$page: man --warnings, mandoc -T lint -W style and groff -ww find nothing"
  zcat "$page" >"$work/odd-pair.1"
  bash "$here/examples.sh" run "$work/odd-pair.1" -- "$program" || fail "the manual page's examples in $page"
  bash "$here/cli.sh" --every-case "$program" || fail "tests/cli.sh on $program"
}

# lintian_silent PACKAGE: lintian at every level gives no tag.
lintian_silent() {
  local tags
  tags=$(lintian --pedantic --display-info --display-experimental "$1" 2>&1 |
    grep -v '^running with root privileges is not recommended!$')
  if [[ -z $tags ]]; then echo "$1: lintian gives no tag at any level"; else fail "lintian: $tags"; fi
}

# rpmlint_silent FILE: rpmlint, with rpmlint.toml, gives no error or warning.
rpmlint_silent() {
  local report
  report=$(rpmlint -c "$here/rpmlint.toml" "$1")  # its status counts the filtered errors too
  if ! grep -qE '^ *[01] packages and [01] specfiles checked' <<<"$report"; then
    fail "rpmlint did not check $1: $report"
  elif grep -qE '^[^ ]+: [EW]: ' <<<"$report"; then
    fail "rpmlint: $(grep -E '^[^ ]+: [EW]: ' <<<"$report")"
  else
    echo "$1: rpmlint gives no error or warning but those that rpmlint.toml filters"
  fi
}

# stack_protected DIR: the compiler's flags, as the debug information
# unpacked in DIR records them, hold -fstack-protector-strong.
stack_protected() {
  local debug producer
  debug=$(find "$1" -type f -name '*.debug')
  # readelf complains that a debug file has no program interpreter.
  producer=$(readelf --debug-dump=info "$debug" 2>/dev/null | awk '/DW_AT_producer/ { print; exit }')
  if [[ $producer == *-fstack-protector-strong* ]]; then
    echo "$debug: the program was built with -fstack-protector-strong"
  else
    fail "the program is not built with -fstack-protector-strong: $producer"
  fi
}

# rpm_machine PROGRAM: the RPM architecture of the machine PROGRAM is for.
rpm_machine() {
  case $(readelf -h "$1" | sed -n 's/^ *Machine: *//p') in
    'Advanced Micro Devices X86-64') echo x86_64 ;;
    'Intel 80386') echo i686 ;;
    AArch64) echo aarch64 ;;
    'IBM S/390') echo s390x ;;
    *) echo "(a machine this check does not know)" ;;
  esac
}

# top_folder ARCHIVE_LISTING: the one folder that every member is in.
top_folder() {
  local folders
  folders=$(cut -d/ -f1 | sort -u)
  [[ $folders != *$'\n'* ]] && echo "$folders"
}

for package in "$@"; do
  [[ -f $package ]] || { fail "no package at $package"; continue; }
  package=$(realpath "$package") name=${package##*/}
  unpacked=$work/unpacked
  rm -rf "$unpacked" "$work/debug" && mkdir "$unpacked" "$work/debug"
  case $package in
    *-dbgsym_*.deb | *-debuginfo-*.rpm | *-debugsource-*.rpm) continue ;;  # read beside its package
    *.dsc)
      lintian_silent "$package"
      tarball=${package%.dsc}.tar.xz
      versions+=("$name=$(tar -xOf "$tarball" --wildcards '*/debian/changelog' | dpkg-parsechangelog -l - -S Version)")
      if ! git -C "$top" ls-files | sort >"$work/tracked"; then
        fail "${tarball##*/}: $top is not a git clone, to tell which files are the source"
      else
        untracked=$(tar -tf "$tarball" | grep -v '/$' | cut -d/ -f2- | sort | comm -23 - "$work/tracked")
        if [[ -n $untracked ]]; then
          fail "${tarball##*/} holds files that git does not track, build output: $untracked"
        else
          echo "${tarball##*/} holds only files that git tracks"
        fi
      fi
      ;;
    *.deb)
      lintian_silent "$package"
      versions+=("$name=$(dpkg-deb -f "$package" Version)")
      dbgsym=${package%/*}/${name/odd-pair_/odd-pair-dbgsym_}
      if [[ -f $dbgsym ]]; then
        dpkg-deb -x "$dbgsym" "$work/debug"
        stack_protected "$work/debug"
      else
        fail "no ${dbgsym##*/} beside ${package##*/}"
      fi
      dpkg-deb -x "$package" "$unpacked"
      check_program "$unpacked/usr/bin/odd-pair" "$unpacked/usr/share/man/man1/odd-pair.1.gz"
      ;;
    *.src.rpm)
      rpmlint_silent "$package"
      versions+=("$name=$(rpm -qp --qf '%{VERSION}' "$package")")
      sources=$(rpm -qpl "$package" | paste -sd ' ')
      [[ $sources == "odd-pair-"*".tar.gz odd-pair.spec" ]] ||
        fail "$name holds $sources, not the source tarball and the spec"
      ;;
    *.rpm)
      rpmlint_silent "$package"
      versions+=("$name=$(rpm -qp --qf '%{VERSION}' "$package")")
      debuginfo=${package%/*}/${name/odd-pair-/odd-pair-debuginfo-}
      if [[ -f $debuginfo ]]; then
        rpm2cpio "$debuginfo" | (cd "$work/debug" && cpio -id --quiet)
        stack_protected "$work/debug"
      else
        fail "no ${debuginfo##*/} beside ${package##*/}"
      fi
      rpm2cpio "$package" | (cd "$unpacked" && cpio -id --quiet)
      arch=$(rpm -qp --qf '%{ARCH}' "$package") machine=$(rpm_machine "$unpacked/usr/bin/odd-pair")
      if [[ $arch == "$machine" ]]; then
        echo "$name: its architecture, $arch, is its program's"
      else
        fail "$name is labelled $arch, but its program is for $machine"
      fi
      [[ -f $unpacked/usr/share/licenses/odd-pair/LICENSE ]] || fail "$package: no /usr/share/licenses/odd-pair/LICENSE"
      check_program "$unpacked/usr/bin/odd-pair" "$unpacked/usr/share/man/man1/odd-pair.1.gz"
      ;;
    *-linux-*.tar.gz)
      tar -tzf "$package" >"$work/members"
      folder=$(top_folder <"$work/members")
      versions+=("$name=$(sed -n 's/^odd-pair-\(.*\)-linux-[^-]*$/\1/p' <<<"$folder")")
      owners=$(tar -tvzf "$package" --numeric-owner | awk '$2 != "0/0"')
      if ! sort -c "$work/members"; then
        fail "$package: its members are not sorted"
      elif [[ -n $owners ]]; then
        fail "$package: members not owned by root: $owners"
      else
        echo "$package: members sorted by name and owned by root"
      fi
      tar -xzf "$package" -C "$unpacked"
      check_program "$unpacked/$folder/bin/odd-pair" "$unpacked/$folder/share/man/man1/odd-pair.1.gz"
      ;;
    */odd-pair-*.tar.gz)
      tar -tzf "$package" >"$work/members"
      folder=$(top_folder <"$work/members")
      versions+=("$name=${folder#odd-pair-}")
      commit=$(zcat "$package" | git get-tar-commit-id)
      if [[ $folder != "odd-pair-"* ]]; then
        fail "$name: its members are not all in one folder odd-pair-VERSION/"
      elif ! grep -qx "$folder/rpm/odd-pair.spec" "$work/members"; then
        fail "$name holds no rpm/odd-pair.spec"
      elif ! git -C "$top" ls-tree -r --name-only "$commit" 2>/dev/null | sed "s|^|$folder/|" >"$work/tracked"; then
        fail "$name: this checkout has no commit \"$commit\", the one git archive names in it"
      elif ! grep -v '/$' "$work/members" | diff "$work/tracked" -; then
        fail "$name does not hold exactly the files of commit $commit (< the commit, > the tarball)"
      else
        echo "$name: exactly the files of commit $commit, in $folder/, the spec among them"
      fi
      ;;
    *.zip)
      (cd "$unpacked" && cmake -E tar xf "$package")
      folder=$(cmake -E tar tf "$package" | top_folder)
      versions+=("$name=$(sed -n 's/^odd-pair-\(.*\)-windows-[^-]*$/\1/p' <<<"$folder")")
      exe=$unpacked/$folder/odd-pair.exe
      if [[ ! -f $exe ]]; then
        fail "$package holds no odd-pair.exe in its folder"
      elif WINEPREFIX=${WINEPREFIX:-$work/wine} sh "$here/../cmake/toolchains/wine.sh" "$exe" >"$work/stdout"; then
        if bash "$here/examples.sh" output odd-pair "$here/../README.md" | sed 's/$/\r/' | cmp -s - "$work/stdout"; then
          echo "$package: odd-pair.exe prints what the README shows, in CR LF, under Wine, status 0"
        else
          fail "odd-pair.exe printed: $(od -c "$work/stdout")"
        fi
      else
        fail "odd-pair.exe: status $?"
      fi
      ;;
    *) fail "$package: not a .deb, .dsc, .rpm, .src.rpm, .tar.gz or .zip" ;;
  esac
done

# One version for the whole set, the project's where it is given.
if [[ $* == *.rpm* ]]; then
  rpmlint_silent "$top/rpm/odd-pair.spec"
fi
first=${versions[0]-}
wanted=${want_version:-${first#*=}} whose=''
[[ -n $want_version ]] && whose=", the project's version"
before=$failures
for entry in "${versions[@]}"; do
  [[ ${entry#*=} == "$wanted" ]] ||
    fail "${entry%%=*} is version \"${entry#*=}\", not $wanted$whose"
done
((failures > before)) || echo "every package is version $wanted"

if ((failures)); then
  echo "packages.sh: $failures failure(s) in: $*"
  exit 1
fi
echo "packages checked: $*"
