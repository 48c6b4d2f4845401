#!/usr/bin/env bats
# What a build takes from the commit that the tree is: the version that the
# configure labels it with, and the date it gives it, from what the tree
# tells of its commit (git, in a clone; what git archive wrote, in a tree it
# made; nothing, in any other tree); and the source tarball, which holds the
# commit and refuses a clone whose files differ from it. Each test makes a
# repository of its own from the files of the project in ODD_PAIR_SOURCE_DIR
# that a configure reads, and configures it with the arguments that
# ODD_PAIR_CONFIGURE gives as shell words: the generator, compiler and
# toolchain of the build that runs it.
#
#   ODD_PAIR_SOURCE_DIR=. ODD_PAIR_CONFIGURE='-G Ninja' bats tests/commit.bats

bats_require_minimum_version 1.5.0

setup() {
  configure_args=()
  eval "configure_args=($ODD_PAIR_CONFIGURE)"
  # git as it is with no configuration of the user's, which could sign the
  # commits, say.
  export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 LC_ALL=C
  export GIT_AUTHOR_NAME=tests GIT_AUTHOR_EMAIL=tests@odd-pair.invalid
  export GIT_COMMITTER_NAME=tests GIT_COMMITTER_EMAIL=tests@odd-pair.invalid
  repository=$BATS_TEST_TMPDIR/repository
  mkdir "$repository"
  (cd "$ODD_PAIR_SOURCE_DIR" && cp -R CMakeLists.txt .gitattributes cmake doc src README.md LICENSE "$repository/")
  git -C "$repository" init -q
  git -C "$repository" add -A
  # The release, committed just after midnight in Paris, which is still the
  # day before in UTC.
  commit 2026-01-01T00:30:00+01:00 "the release"
  release=$(configure "$repository" | label)
  release=${release%%+*}
  git -C "$repository" tag -a "v$release" -m "the release"
}

# commit TIME MESSAGE: a commit in the repository, at TIME.
commit() {
  GIT_COMMITTER_DATE=$1 GIT_AUTHOR_DATE=$1 git -C "$repository" commit -q --allow-empty -m "$2"
}

# configure SOURCE [cmake arguments...]: a fresh configure of SOURCE, in
# SOURCE/build, without a SOURCE_DATE_EPOCH of the caller's, which would
# stand for the commit's time; what it says is on stdout.
configure() {
  local source=$1
  shift
  env -u SOURCE_DATE_EPOCH cmake -S "$source" -B "$source/build" "${configure_args[@]}" "$@"
}

# label: the version that the configure on stdin says it labels the build with.
label() { sed -n 's/^-- odd-pair \([^: ]*\).*/\1/p'; }

# archived COMMIT FOLDER: the tree that git archive makes of COMMIT, in FOLDER.
archived() {
  mkdir -p "$2"
  git -C "$repository" archive "$1" | tar -x -C "$2"
}

# the_page_dated DATE SOURCE: the manual page that SOURCE's build makes is
# dated DATE.
the_page_dated() {
  [[ $(sed -n 's/^\.TH ODD-PAIR 1 \([^ ]*\) .*/\1/p' "$2/build/doc/odd-pair.1") == "$1" ]] ||
    { echo "the manual page is not dated $1: $(head -1 "$2/build/doc/odd-pair.1")"; return 1; }
}

@test "the release's tag: the release, in a clone and in the tree git archive makes, dated by its commit" {
  archived HEAD "$BATS_TEST_TMPDIR/tree"
  for source in "$repository" "$BATS_TEST_TMPDIR/tree"; do
    rm -rf "$source/build"
    [[ $(configure "$source" | label) == "$release" ]]
    the_page_dated 2025-12-31 "$source"
  done
}

# The label of a commit after the release names it, by its abbreviated name
# and its time in UTC, and is the same wherever the tree came from.
@test "a commit after the release: a snapshot that names it, in a clone and in the tree git archive makes" {
  commit 2026-01-05T09:08:07-05:00 "a change"
  snapshot=$(configure "$repository" | label)
  [[ $snapshot == "$release+"*"20260105.140807"*"$(git -C "$repository" rev-parse --short HEAD)" ]] ||
    { echo "the snapshot's label, $snapshot, does not name the commit and its time"; return 1; }
  the_page_dated 2026-01-05 "$repository"
  archived HEAD "$BATS_TEST_TMPDIR/tree"
  [[ $(configure "$BATS_TEST_TMPDIR/tree" | label) == "$snapshot" ]]
  the_page_dated 2026-01-05 "$BATS_TEST_TMPDIR/tree"
}

# As a source tarball is unpacked in the build folder of the clone it was
# made in, which is at another commit by then.
@test "a tree that git archive made, inside another clone: its own commit's label, not the clone's" {
  archived HEAD "$repository/build/tree"
  commit 2026-01-05T09:08:07Z "a change"
  [[ $(configure "$repository/build/tree" | label) == "$release" ]]
  the_page_dated 2025-12-31 "$repository/build/tree"
}

# A plain copy of the files, beside the clone and inside it, where git would
# tell of the clone's commit, not the copy's.
@test "a tree that tells nothing of its commit: not the release, and the configure says so, and which time it takes" {
  commit 2026-01-05T09:08:07Z "a change"
  for copy in "$BATS_TEST_TMPDIR/copy" "$repository/build/copy"; do
    mkdir -p "$copy"
    (cd "$repository" && git ls-files -z | xargs -0 cp --parents -t "$copy")
    run -0 configure "$copy"
    [[ $(label <<<"$output") == "$release+unknown" ]]
    output=$(tr -s ' \n' ' ' <<<"$output")
    [[ $output == *"odd-pair $release+unknown: neither git nor git archive tells which commit this tree is, so its version is not known"* ]]
    [[ $output == *"this tree is neither a git clone nor made by git archive: the timestamps are the time of this configure"* ]]
  done
}

# git that cannot read the clone, as when another user owns it: here, one
# that looks for the repository where there is none.
@test "a clone that git cannot read: not the release, and the configure says why, and which time it takes" {
  GIT_DIR=$BATS_TEST_TMPDIR/no-repository run -0 configure "$repository"
  [[ $(label <<<"$output") == "$release+unknown" ]]
  output=$(tr -s ' \n' ' ' <<<"$output")
  [[ $output == *'git gave no commit time for this clone (status '*'): the timestamps are the time of this configure'* ]]
}

@test "the packaging's version, ODD_PAIR_VERSION, in place of the commit's label" {
  commit 2026-01-05T09:08:07Z "a change"
  [[ $(configure "$repository" -DODD_PAIR_VERSION=9.8.7 | label) == 9.8.7 ]]
}

# Packages built in a snapshot's tree with the release's version would claim
# to be the release; a distribution's own snapshot version names itself.
@test "ODD_PAIR_VERSION: the release's refused in a snapshot's tree, a distribution's snapshot taken" {
  commit 2026-01-05T09:08:07Z "a change"
  hash=$(git -C "$repository" rev-parse --short HEAD)
  archived HEAD "$BATS_TEST_TMPDIR/tree"
  for source in "$repository" "$BATS_TEST_TMPDIR/tree"; do
    rm -rf "$source/build"
    run -1 configure "$source" -DODD_PAIR_VERSION="$release"
    [[ $(tr -s ' \n' ' ' <<<"$output") == *"ODD_PAIR_VERSION is $release, the release, but this tree is commit $hash, its snapshot $release+"*".$hash: build the packages from the source tarball, which cmake --workflow --preset source makes of the commit"* ]]
    for version in "$release+git20260105" "$release^20260105git$hash"; do
      rm -rf "$source/build"
      [[ $(configure "$source" -DODD_PAIR_VERSION="$version" | label) == "$version" ]]
    done
  done
}

@test "ODD_PAIR_VERSION: the release's taken in the release's tree" {
  archived HEAD "$BATS_TEST_TMPDIR/tree"
  [[ $(configure "$BATS_TEST_TMPDIR/tree" -DODD_PAIR_VERSION="$release" | label) == "$release" ]]
}

@test "the source tarball: refused from a clone with an uncommitted change, which it names" {
  configure "$repository" >/dev/null
  echo "# a change" >>"$repository/README.md"
  run cmake --build "$repository/build" --target source_tarball
  ((status != 0))
  [[ $(tr -s ' \n' ' ' <<<"$output") == *"these files differ from it; commit the changes, or put them away, first: M README.md"* ]]
}
