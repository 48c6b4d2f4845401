#!/usr/bin/env bash
# Checks built packages, each by what its file name says it is:
# - the .deb: lintian at every level, and its -dbgsym package beside it for
#   the flags the program was compiled with;
# - the .rpm: rpmlint, with a distribution's settings (rpmlint.toml);
# - the .tar.gz: members sorted by name and owned by root;
# - in each of these, the program: hardened, and passing tests/cli.sh with the
#   package's manual page, which man, mandoc and groff must render without a
#   warning;
# - the .zip: it holds odd-pair.exe, which prints its two lines under Wine
#   (in a scratch prefix, unless WINEPREFIX names one).
# It stops at the first failure, naming it.
#
#   tests/packages.sh PACKAGE...
#
# Needs lintian, rpmlint, rpm2cpio and cpio (rpm), man-db, mandoc, groff, and
# wine64 for the .zip.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
(($#)) || { echo "usage: packages.sh PACKAGE..." >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAILED: $*"; exit 1; }

# check_program PROGRAM MANUAL_PAGE_GZ: hardened as Debian hardens its
# programs, and right as a process. The program has no function that
# -fstack-protector-strong would guard, so only the debug symbols can show
# that flag (see the .deb).
check_program() {
  local program=$1 page=$2
  local dynamic
  dynamic=$(readelf -d -W --dyn-syms "$program")
  [[ $dynamic == *BIND_NOW* ]] || fail "$program is not linked with -z now"
  [[ $dynamic =~ Flags:.*\ PIE ]] || fail "$program is not a position-independent executable"
  [[ $dynamic == *__printf_chk* ]] || fail "$program is not built with _FORTIFY_SOURCE"
  local hardening="BIND_NOW, PIE, fortified"
  if [[ $(readelf -h "$program") == *X86-64* ]]; then
    [[ $(objdump -d "$program") == *endbr64* ]] || fail "$program is not built with -fcf-protection"
    hardening+=", cf-protection"
  fi
  echo "$program: $hardening"
  local warnings
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man --warnings: $warnings"
  zcat "$page" | mandoc -T lint -W style || fail "mandoc -T lint -W style: $page"
  warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
  [[ -z $warnings ]] || fail "groff -man -ww -z: $warnings"
  echo "$page: man --warnings, mandoc -T lint -W style and groff -ww find nothing"
  zcat "$page" >"$work/odd-pair.1"
  bash "$here/cli.sh" --manual-page "$work/odd-pair.1" "$program" || fail "tests/cli.sh on $program"
}

for package in "$@"; do
  [[ -f $package ]] || fail "no package at $package"
  package=$(realpath "$package")
  unpacked=$work/unpacked
  rm -rf "$unpacked" && mkdir "$unpacked"
  case $package in
    *-dbgsym_*.deb) continue ;;  # read beside its package
    *.deb)
      tags=$(lintian --pedantic --display-info --display-experimental "$package" 2>&1 |
        { grep -v '^running with root privileges is not recommended!$' || true; })
      [[ -z $tags ]] || fail "lintian: $tags"
      echo "$package: lintian gives no tag at any level"
      dbgsym=${package/odd-pair_/odd-pair-dbgsym_}
      [[ -f $dbgsym ]] || fail "no ${dbgsym##*/} beside ${package##*/}: its debug symbols show the compile flags"
      dpkg-deb -x "$dbgsym" "$work/dbgsym"
      # readelf complains that the debug file has no program interpreter.
      producer=$(readelf --debug-dump=info "$(find "$work/dbgsym" -name '*.debug')" 2>/dev/null |
        awk '/DW_AT_producer/ { print; exit }' || true)
      [[ $producer == *-fstack-protector-strong* ]] || fail "the .deb's program is not built with -fstack-protector-strong: $producer"
      echo "$dbgsym: the program was built with -fstack-protector-strong"
      dpkg-deb -x "$package" "$unpacked"
      check_program "$unpacked/usr/bin/odd-pair" "$unpacked/usr/share/man/man1/odd-pair.1.gz"
      ;;
    *.rpm)
      # Beyond these, expected: the package is unsigned, the project has no
      # home page, and rpmlint 2.4 does not see a gzipped manual page.
      report=$(rpmlint -c "$here/rpmlint.toml" "$package" || true)  # its status counts the expected errors
      grep -q '^ *1 packages and 0 specfiles checked' <<<"$report" || fail "rpmlint did not run: $report"
      tags=$(grep -E '^[^ ]+: [EW]: ' <<<"$report" |
        grep -vE ': (E: no-signature|W: no-url-tag|W: no-manual-page-for-binary odd-pair)$' || true)
      [[ -z $tags ]] || fail "rpmlint: $tags"
      echo "$package: rpmlint gives no error or warning but the expected ones"
      rpm2cpio "$package" | (cd "$unpacked" && cpio -id --quiet)
      check_program "$unpacked/usr/bin/odd-pair" "$unpacked/usr/share/man/man1/odd-pair.1.gz"
      ;;
    *.tar.gz)
      tar -tzf "$package" | LC_ALL=C sort -c || fail "$package: its members are not sorted"
      owners=$(tar -tvzf "$package" --numeric-owner | awk '$2 != "0/0"')
      [[ -z $owners ]] || fail "$package: members not owned by root: $owners"
      echo "$package: members sorted, owned by root"
      tar -xzf "$package" -C "$unpacked"
      top=$(echo "$unpacked"/*)
      check_program "$top/bin/odd-pair" "$top/share/man/man1/odd-pair.1.gz"
      ;;
    *.zip)
      (cd "$unpacked" && cmake -E tar xf "$package")
      exe=$(echo "$unpacked"/*/odd-pair.exe)
      [[ -f $exe ]] || fail "$package holds no odd-pair.exe in its folder"
      WINEPREFIX=${WINEPREFIX:-$work/wine} sh "$here/../cmake/toolchains/wine.sh" "$exe" >"$work/stdout" ||
        fail "odd-pair.exe: status $?"
      cmake -D source="$here/../src/main.cpp" -P "$here/../cmake/built-in-list.cmake" | sed 's/$/\r/' |
        cmp -s - "$work/stdout" || fail "odd-pair.exe printed: $(od -c "$work/stdout")"
      echo "$package: odd-pair.exe prints its two lines, in CR LF, under Wine, status 0"
      ;;
    *) fail "$package: not a .deb, .rpm, .tar.gz or .zip" ;;
  esac
done
echo "packages checked: $*"
