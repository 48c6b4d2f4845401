#!/usr/bin/env bash
# Checks a release's packages, each by the kind its file name says, and the
# set as a whole:
# - the .deb and the .dsc: lintian at every level; the .deb's -dbgsym beside it;
# - the .src.rpm and each .rpm: rpmlint with rpm/rpmlint.toml; the source RPM
#   holds the spec and the source tarball; an RPM is labelled for its
#   program's machine, marks its licence as one, and has its debug packages
#   beside it, holding src/main.cpp;
# - the source tarball, odd-pair-VERSION.tar.gz: every member under
#   odd-pair-VERSION/, owned by root, modes 0644 and 0755;
# - the tarball of the installed tree: sorted, owned by root, and its program
#   passing tests/cli.bats and its manual page's examples, which no build ran;
# - every program: hardening-check, and where its debug information comes
#   with it, -fstack-protector-strong among the flags that it records (no
#   function of the program has anything for that flag to guard); every
#   distinct manual page: man, mandoc and groff find nothing;
# - the .zip: odd-pair.exe prints what the README shows, in CR LF, under Wine.
# The set has one version, VERSION where --version gives it, and one source
# tarball: the .dsc and the source RPM hold the one given, by checksum. The
# version is the upstream one, as the tarball names it: an RPM's, in
# Fedora's form for a snapshot, RELEASE^DATEgitHASH, stands for
# RELEASE+gitDATE.HASH. It
# names every failure, and exits 1 if there was any.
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
      for tool in hardening-check:devscripts man:man-db mandoc:mandoc groff:groff-base readelf:binutils; do
        needs "${tool%%:*}" "${tool#*:}"
      done ;;&
    *-linux-*.tar.gz) needs strace strace && needs bats bats ;;
    *.deb | *.dsc) needs lintian lintian && needs dpkg-parsechangelog dpkg-dev ;;&
    *.rpm) needs rpmlint rpmlint && needs rpm2cpio rpm2cpio && needs cpio cpio ;;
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
versions=() source_tarballs=()
pages_seen=' '

# hardened PROGRAM [DEBUG_DIR]: hardening-check passes, and the debug
# information, unpacked in DEBUG_DIR, records -fstack-protector-strong.
hardened() {
  local debug producer
  # Debian 12 gives no control-flow protection that the kernel enforces
  # (see CONTRIBUTING.md), and the stack protector is read from the flags.
  hardening-check --nostackprotector --nocfprotection "$1" || fail "hardening-check: $1"
  (($# == 2)) || return 0
  debug=$(find "$2" -type f -name '*.debug')
  # readelf complains that a debug file has no program interpreter.
  producer=$(readelf --debug-dump=info "$debug" 2>/dev/null | awk '/DW_AT_producer/ { print; exit }')
  [[ $producer == *-fstack-protector-strong* ]] ||
    fail "${debug##*/}: the program is not built with -fstack-protector-strong: $producer"
}

# page_checked MANUAL_PAGE_GZ: man, mandoc and groff find nothing, unless a
# page of the same bytes was checked already.
page_checked() {
  local warnings before=$failures sum
  sum=$(sha256sum <"$1") && sum=${sum%% *}
  [[ $pages_seen == *" $sum "* ]] && return
  pages_seen+="$sum "
  warnings=$(man --warnings -l "$1" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man --warnings: $warnings"
  zcat "$1" | mandoc -T lint -W style || fail "mandoc -T lint -W style: $1"
  warnings=$(zcat "$1" | groff -man -ww -z 2>&1)
  [[ -z $warnings ]] || fail "groff -man -ww -z: $warnings"
  ((failures > before)) || echo "$1: man --warnings, mandoc -T lint -W style and groff -ww find nothing"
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
  report=$(rpmlint -c "$top/rpm/rpmlint.toml" "$1")  # its status counts the filtered errors too
  if ! grep -qE '^ *[01] packages and [01] specfiles checked' <<<"$report"; then
    fail "rpmlint did not check $1: $report"
  elif grep -qE '^[^ ]+: [EW]: ' <<<"$report"; then
    fail "rpmlint: $(grep -E '^[^ ]+: [EW]: ' <<<"$report")"
  else
    echo "$1: rpmlint gives no error or warning but those that rpmlint.toml filters"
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

# upstream_form RPM_VERSION: the version as the source tarball names it.
upstream_form() {
  if [[ $1 =~ ^(.*)\^([0-9]{8})git([0-9a-f]+)$ ]]; then
    echo "${BASH_REMATCH[1]}+git${BASH_REMATCH[2]}.${BASH_REMATCH[3]}"
  else
    echo "$1"
  fi
}

for package in "$@"; do
  [[ -f $package ]] || { fail "no package at $package"; continue; }
  package=$(realpath "$package") name=${package##*/}
  unpacked=$work/unpacked debug=$work/debug
  rm -rf "$unpacked" "$debug" && mkdir "$unpacked" "$debug"
  case $package in
    # Read beside the package they go with.
    *-dbgsym_*.deb | *-debuginfo-*.rpm | *-debugsource-*.rpm | *.orig.tar.*) continue ;;
    *.dsc)
      lintian_silent "$package"
      versions+=("$name=$(sed -n 's/^Version: \(.*\)-[^-]*$/\1/p' "$package")")
      orig=$(awk '/^Checksums-Sha256:/ { inside = 1; next } inside && !/^ / { inside = 0 }
        inside && $3 ~ /\.orig\.tar\./ { print $1 }' "$package")
      [[ -n $orig ]] || fail "$name has no upstream tarball (.orig.tar.*): it is not built from the release tarball"
      source_tarballs+=("$name=$orig")
      ;;
    *.deb)
      lintian_silent "$package"
      versions+=("$name=$(dpkg-deb -f "$package" Version | sed 's/-[^-]*$//')")
      dbgsym=${package%/*}/${name/odd-pair_/odd-pair-dbgsym_}
      dpkg-deb -x "$package" "$unpacked"
      if [[ -f $dbgsym ]]; then
        dpkg-deb -x "$dbgsym" "$debug"
        hardened "$unpacked/usr/bin/odd-pair" "$debug"
      else
        fail "no ${dbgsym##*/} beside $name"
        hardened "$unpacked/usr/bin/odd-pair"
      fi
      page_checked "$unpacked/usr/share/man/man1/odd-pair.1.gz"
      ;;
    *.src.rpm)
      rpmlint_silent "$package"
      versions+=("$name=$(upstream_form "$(rpm -qp --qf '%{VERSION}' "$package")")")
      sources=$(rpm -qpl "$package" | paste -sd ' ')
      if [[ $sources != "odd-pair-"*".tar.gz odd-pair.spec" ]]; then
        fail "$name holds $sources, not the source tarball and the spec"
      else
        sum=$(rpm2cpio "$package" | cpio -i --quiet --to-stdout '*.tar.gz' | sha256sum)
        source_tarballs+=("$name=${sum%% *}")
      fi
      ;;
    *.rpm)
      rpmlint_silent "$package"
      versions+=("$name=$(upstream_form "$(rpm -qp --qf '%{VERSION}' "$package")")")
      rpm2cpio "$package" | (cd "$unpacked" && cpio -id --quiet)
      arch=$(rpm -qp --qf '%{ARCH}' "$package") machine=$(rpm_machine "$unpacked/usr/bin/odd-pair")
      if [[ $arch == "$machine" ]]; then
        echo "$name: its architecture, $arch, is its program's"
      else
        fail "$name is labelled $arch, but its program is for $machine"
      fi
      [[ $(rpm -qpL "$package") == /usr/share/licenses/odd-pair/LICENSE ]] ||
        fail "$name marks no /usr/share/licenses/odd-pair/LICENSE as its licence: $(rpm -qpL "$package")"
      debuginfo=${package%/*}/${name/odd-pair-/odd-pair-debuginfo-}
      if [[ -f $debuginfo ]]; then
        # The sources are in -debugsource where the distribution makes one.
        for file in "$debuginfo" "${debuginfo/-debuginfo-/-debugsource-}"; do
          [[ ! -f $file ]] || rpm2cpio "$file" | (cd "$debug" && cpio -id --quiet)
        done
        if [[ -n $(find "$debug" -path '*/src/main.cpp') ]]; then
          echo "$name: its debug packages hold src/main.cpp"
        else
          fail "$name: its debug packages hold no src/main.cpp for a debugger to show"
        fi
        hardened "$unpacked/usr/bin/odd-pair" "$debug"
      else
        fail "no ${debuginfo##*/} beside $name"
        hardened "$unpacked/usr/bin/odd-pair"
      fi
      page_checked "$unpacked/usr/share/man/man1/odd-pair.1.gz"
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
      program=$unpacked/$folder/bin/odd-pair page=$unpacked/$folder/share/man/man1/odd-pair.1.gz
      hardened "$program"
      page_checked "$page"
      zcat "$page" >"$work/odd-pair.1"
      bash "$here/examples.sh" run "$work/odd-pair.1" -- "$program" || fail "the manual page's examples in $name"
      ODD_PAIR=$program ODD_PAIR_EVERY_CASE=1 bats "$here/cli.bats" || fail "tests/cli.bats on the program in $name"
      ;;
    */odd-pair-*.tar.gz)
      tar -tzf "$package" >"$work/members"
      folder=$(top_folder <"$work/members")
      versions+=("$name=${folder#odd-pair-}")
      sum=$(sha256sum <"$package") && source_tarballs+=("$name=${sum%% *}")
      modes=$(tar -tvzf "$package" --numeric-owner |
        awk '$2 != "0/0" || ($1 != "-rw-r--r--" && $1 != "-rwxr-xr-x" && $1 != "drwxr-xr-x")')
      if [[ $folder != "odd-pair-"* ]]; then
        fail "$name: its members are not all in one folder odd-pair-VERSION/"
      elif [[ -n $modes ]]; then
        fail "$name: members not root's with modes 0644, 0755: $modes"
      else
        echo "$name: every member in $folder/, owned by root, modes 0644 and 0755"
      fi
      ;;
    *.zip)
      (cd "$unpacked" && cmake -E tar xf "$package")
      folder=$(cmake -E tar tf "$package" | top_folder)
      versions+=("$name=$(sed -n 's/^odd-pair-\(.*\)-windows-[^-]*$/\1/p' <<<"$folder")")
      exe=$unpacked/$folder/odd-pair.exe
      if [[ ! -f $exe ]]; then
        fail "$package holds no odd-pair.exe in its folder"
      elif WINEPREFIX=${WINEPREFIX:-$work/wine} sh "$top/cmake/toolchains/wine.sh" "$exe" >"$work/stdout"; then
        if bash "$here/examples.sh" output odd-pair "$top/README.md" | sed 's/$/\r/' | cmp -s - "$work/stdout"; then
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

if [[ $* == *.rpm* ]]; then
  rpmlint_silent "$top/rpm/odd-pair.spec"
fi

# same WHAT WANTED WHOSE FILE=VALUE...: every value is WANTED, which is WHOSE.
same() {
  local what=$1 wanted=$2 whose=$3 entry before=$failures
  shift 3
  for entry in "$@"; do
    [[ ${entry#*=} == "$wanted" ]] || fail "${entry%%=*} has $what ${entry#*=}, not $wanted$whose"
  done
  ((failures > before)) || echo "every package has $what $wanted$whose"
}
first=${versions[0]-}
if [[ -n $want_version ]]; then
  same "version" "$want_version" ", the one given" "${versions[@]}"
else
  same "version" "${first#*=}" "" "${versions[@]}"
fi
if ((${#source_tarballs[@]})); then
  first=${source_tarballs[0]}
  same "the source tarball" "${first#*=}" " (SHA-256)" "${source_tarballs[@]}"
fi

if ((failures)); then
  echo "packages.sh: $failures failure(s) in: $*"
  exit 1
fi
echo "packages checked: $*"
