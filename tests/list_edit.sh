#!/usr/bin/env bash
# Edits the built-in list in a copy of the source that has been built, then
# runs `cmake --build` alone, as a maintainer would: the program, its manual
# page and the process tests must all show the new pair, with no configure
# step asked for by hand.
#
#   list_edit.sh SOURCE_DIR EDITED_MAIN EDITED_MAIN -- [cmake configure arguments...]
#
# The edit replaces src/main.cpp with whichever of the two edited copies (the
# same source with other lists) has a pair other than the built-in list's.
set -euo pipefail

source_dir=$1 edits=("$2" "$3")
[[ $4 == -- ]] || { echo "usage: list_edit.sh SOURCE_DIR EDITED_MAIN EDITED_MAIN -- [cmake arguments...]" >&2; exit 2; }
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/odd-pair
build=$copy/build
mkdir "$copy"
# What a configure with the tests reads; a file missing here fails it loudly.
cp -R "$source_dir"/{CMakeLists.txt,CHANGELOG.md,LICENSE,README.md,cmake,debian,doc,src,tests} "$copy"

pair_of() { cmake -D source="$1" -P "$copy/cmake/built-in-list.cmake" | paste -sd ' '; }
fail() { echo "list_edit: $*"; exit 1; }

cmake -S "$copy" -B "$build" -DODD_PAIR_BUILD_TESTS=ON "$@" >"$work/log" 2>&1 || { cat "$work/log"; fail "configure failed"; }
cmake --build "$build" >"$work/log" 2>&1 || { cat "$work/log"; fail "first build failed"; }
old_pair=$(pair_of "$copy/src/main.cpp")

for edit in "${edits[@]}"; do
  new_pair=$(pair_of "$edit")
  [[ $new_pair != "$old_pair" ]] && break
done
[[ $new_pair != "$old_pair" ]] || fail "both edits give the pair $old_pair, as the built-in list does"
cp "$edit" "$copy/src/main.cpp"
echo "list edited: the pair goes from $old_pair to $new_pair"

cmake --build "$build" >"$work/log" 2>&1 || { cat "$work/log"; fail "build after the edit failed"; }
printed=$("$build/odd-pair" | paste -sd ' ')
[[ $printed == "$new_pair" ]] || fail "the program prints $printed, not $new_pair"
echo "ok: the program prints $new_pair"
ctest --test-dir "$build" -R '^cli' --output-on-failure >"$work/log" 2>&1 || { cat "$work/log"; fail "the process tests fail after the edit"; }
echo "ok: the process tests, the manual page's examples among them, pass for the new list"
