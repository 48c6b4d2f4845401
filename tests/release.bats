#!/usr/bin/env bats
# A release that .ci/release.sh cut, and what it publishes, checked as its
# users check it: the folder ODD_PAIR_RELEASE that the command's last line
# named, build/releases/VERSION in the clone that it was cut in, with
# GNUPGHOME holding the key that the clone's user.signingkey names, where
# one does. And what the command refuses, each case in a fresh clone of
# that clone, which it must leave as it was.
#
#   ODD_PAIR_RELEASE=build/releases/VERSION bats tests/release.bats

# The shell commands in single quotes are run later, by bash -c or eval;
# bats's run sets $stderr.
# shellcheck disable=SC2016,SC2154

bats_require_minimum_version 1.5.0

setup_file() {
  [[ -n ${ODD_PAIR_RELEASE-} ]] || { echo "ODD_PAIR_RELEASE names no release's folder" >&2; return 1; }
  ODD_PAIR_RELEASE=$(realpath -- "$ODD_PAIR_RELEASE")
  export ODD_PAIR_RELEASE
}

setup() {
  export LC_ALL=C
  release=$ODD_PAIR_RELEASE version=${ODD_PAIR_RELEASE##*/}
  clone=$(git -C "$release" rev-parse --show-toplevel)
  key=$(git -C "$clone" config user.signingkey || true)
}

@test "the tag's records agree on the version and its day; the %changelog entry holds CHANGELOG.md's items" {
  tree=$BATS_TEST_TMPDIR/tree
  mkdir "$tree"
  git -C "$clone" archive "v$version" | tar -x -C "$tree"
  run -0 bash "$tree/.ci/release-records.sh" "$tree" "$version"
  items=$(awk -v heading="## $version (" '/^## / { inside = index($0, heading) == 1; next } inside && NF' "$tree/CHANGELOG.md")
  [[ -n $items ]]
  [[ $(rpmspec -q --srpm --qf '%{CHANGELOGTEXT}' "$tree/rpm/odd-pair.spec") == "$items" ]]
}

@test "SHA256SUMS lists every file of the release, and each checks" {
  cd "$release"
  run -0 sha256sum --strict -c SHA256SUMS
  [[ $(sed 's/^[0-9a-f]\{64\}  //' SHA256SUMS) == "$(find . -type f ! -name 'SHA256SUMS*' -printf '%P\n' | LC_ALL=C sort)" ]]
}

@test "a byte changed in any file of the release fails sha256sum -c, which names that file alone" {
  copy=$BATS_TEST_TMPDIR/copy
  cp -R "$release" "$copy"
  while read -r _ file; do
    cp "$copy/$file" "$BATS_TEST_TMPDIR/original"
    # Its middle byte, one more.
    offset=$(($(stat -c %s "$copy/$file") / 2))
    byte=$(od -An -tu1 -j "$offset" -N1 "$copy/$file")
    printf '%b' "\\x$(printf %02x $(((byte + 1) % 256)))" | dd of="$copy/$file" bs=1 seek="$offset" conv=notrunc status=none
    run -1 bash -c 'cd "$1" && sha256sum -c --quiet SHA256SUMS' checksums "$copy"
    [[ $(grep ': FAILED$' <<<"$output") == "$file: FAILED" ]] || { echo "$output"; return 1; }
    cp "$BATS_TEST_TMPDIR/original" "$copy/$file"
  done <"$release/SHA256SUMS"
}

@test "signed by user.signingkey: SHA256SUMS, which a changed byte fails, and the tag; unsigned without it" {
  if [[ -z $key ]]; then
    [[ ! -e $release/SHA256SUMS.asc ]]
    [[ $(git -C "$clone" cat-file -t "v$version") == tag ]]
    [[ $(git -C "$clone" cat-file tag "v$version") != *'-----BEGIN PGP SIGNATURE-----'* ]]
    return
  fi
  run -0 gpg --batch --status-fd 1 --verify "$release/SHA256SUMS.asc" "$release/SHA256SUMS"
  [[ $output == *"[GNUPG:] VALIDSIG "* ]]
  run -0 git -C "$clone" tag -v "v$version"
  sed '1s/^./x/' "$release/SHA256SUMS" >"$BATS_TEST_TMPDIR/SHA256SUMS"
  run ! gpg --batch --verify "$release/SHA256SUMS.asc" "$BATS_TEST_TMPDIR/SHA256SUMS"
}

# state: what a refusal must leave as it was: the files, the commits and the tags.
state() {
  git status --porcelain --ignored --untracked-files=all
  git show-ref
  git rev-parse HEAD
}

# refused VERSION MESSAGE [CHANGE]: in a fresh clone of the release's clone,
# after the shell commands CHANGE, the command refuses VERSION, saying
# "release.sh: MESSAGE" on one line, and leaves the clone as it was.
refused() {
  cd "$(mktemp -d "$BATS_TEST_TMPDIR/refused.XXXXXX")" || return
  git clone -q "$clone" .
  eval "${3-}"
  before=$(state)
  run -1 --separate-stderr bash .ci/release.sh "$1"
  [[ $stderr == "release.sh: $2" ]] || { echo "it said: $stderr"; return 1; }
  [[ $(state) == "$before" ]]
}

@test "refused: a tree that is not clean" {
  refused 99.0.0 "the tree is not clean; commit or put away first: M README.md, ?? new" \
    'echo change >>README.md && touch new'
}

@test "refused: a tag that exists" {
  refused "$version" "the tag v$version exists already"
}

@test "refused: a version that does not rise above the last release" {
  refused 0.0.1 "0.0.1 does not rise above the last release, $version"
  refused "$version" "$version does not rise above the last release, $version" 'git tag -d "v$version" >/dev/null'
}

@test "refused: no item under \"## Unreleased\", or no such heading" {
  refused 99.0.0 'CHANGELOG.md has no item under "## Unreleased" to release'
  refused 99.0.0 'CHANGELOG.md has no item under "## Unreleased" to release' \
    "sed -i '0,/^## [0-9]/s//## Unreleased\n\n&/' CHANGELOG.md &&
      git -c user.name=tests -c user.email=tests@odd-pair.invalid commit -qam 'an empty Unreleased'"
}
