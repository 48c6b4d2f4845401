#!/usr/bin/env bash
# Checks built packages, each by what its file name says it is:
# - the .deb: lintian at every level (its hardening tags among them), and
#   its -dbgsym package beside it;
# - the .dsc: lintian at every level, and no build output in its tarball;
# - the .rpm: rpmlint, with a distribution's settings (rpmlint.toml), and its
#   -debuginfo package beside it;
# - the .tar.gz: members sorted by name and owned by root;
# - in each of these, the program: hardened as hardening-check (devscripts)
#   reports it, and passing tests/cli.sh; and the package's manual page,
#   which man, mandoc and groff must render without a warning and whose
#   examples tests/examples.sh runs. The program has no function that
#   -fstack-protector-strong would guard, so no tool sees that flag in it:
#   the compiler's record of its flags, in the debug symbols, shows it;
# - the .zip: it holds odd-pair.exe, which prints what the README shows,
#   in CR LF, under Wine (in a scratch prefix, unless WINEPREFIX names one).
# It names every failure it finds, and exits 1 if there was any.
#
#   tests/packages.sh PACKAGE...
#
# Needs lintian, rpmlint, rpm2cpio and cpio (rpm), devscripts, man-db,
# mandoc, groff, and wine64 for the .zip.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
(($#)) || { echo "usage: packages.sh PACKAGE..." >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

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

for package in "$@"; do
  [[ -f $package ]] || { fail "no package at $package"; continue; }
  package=$(realpath "$package") name=${package##*/}
  unpacked=$work/unpacked
  rm -rf "$unpacked" "$work/debug" && mkdir "$unpacked" "$work/debug"
  case $package in
    *-dbgsym_*.deb | *-debuginfo-*.rpm) continue ;;  # read beside its package
    *.dsc)
      lintian_silent "$package"
      if tar -tf "${package%.dsc}.tar.xz" | grep -E '^[^/]+/(build|obj-[^/]*|debugfiles\.list)(/|$)'; then
        fail "${package%.dsc}.tar.xz holds build output"
      else
        echo "${package%.dsc}.tar.xz holds no build output"
      fi
      ;;
    *.deb)
      lintian_silent "$package"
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
    *.rpm)
      # Beyond these, expected: the package is unsigned, Debian's rpmlint
      # lacks the SPDX licence list, the project has no home page, and
      # rpmlint 2.4 does not see a gzipped manual page.
      report=$(rpmlint -c "$here/rpmlint.toml" "$package")  # its status counts the expected errors
      if ! grep -q '^ *1 packages and 0 specfiles checked' <<<"$report"; then
        fail "rpmlint did not run: $report"
      else
        tags=$(grep -E '^[^ ]+: [EW]: ' <<<"$report" |
          grep -vE ': (E: no-signature|E: invalid-license MIT|W: no-url-tag|W: no-manual-page-for-binary odd-pair)$')
        if [[ -z $tags ]]; then echo "$package: rpmlint gives no error or warning but the expected ones"; else fail "rpmlint: $tags"; fi
      fi
      debuginfo=${package%/*}/${name/odd-pair-/odd-pair-debuginfo-}
      if [[ -f $debuginfo ]]; then
        rpm2cpio "$debuginfo" | (cd "$work/debug" && cpio -id --quiet)
        stack_protected "$work/debug"
      else
        fail "no ${debuginfo##*/} beside ${package##*/}"
      fi
      rpm2cpio "$package" | (cd "$unpacked" && cpio -id --quiet)
      [[ -f $unpacked/usr/share/licenses/odd-pair/LICENSE ]] || fail "$package: no /usr/share/licenses/odd-pair/LICENSE"
      check_program "$unpacked/usr/bin/odd-pair" "$unpacked/usr/share/man/man1/odd-pair.1.gz"
      ;;
    *.tar.gz)
      owners=$(tar -tvzf "$package" --numeric-owner | awk '$2 != "0/0"')
      if ! tar -tzf "$package" | LC_ALL=C sort -c; then
        fail "$package: its members are not sorted"
      elif [[ -n $owners ]]; then
        fail "$package: members not owned by root: $owners"
      else
        echo "$package: members sorted by name and owned by root"
      fi
      tar -xzf "$package" -C "$unpacked"
      top=$(echo "$unpacked"/*)
      check_program "$top/bin/odd-pair" "$top/share/man/man1/odd-pair.1.gz"
      ;;
    *.zip)
      (cd "$unpacked" && cmake -E tar xf "$package")
      exe=$(echo "$unpacked"/*/odd-pair.exe)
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
    *) fail "$package: not a .deb, .dsc, .rpm, .tar.gz or .zip" ;;
  esac
done
if ((failures)); then
  echo "packages.sh: $failures failure(s) in: $*"
  exit 1
fi
echo "packages checked: $*"
