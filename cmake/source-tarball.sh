#!/usr/bin/env bash
# Makes the source tarball OUTPUT, every file under odd-pair-VERSION/, from
# the commit checked out in the clone it runs in, the same bytes from any
# clone that holds the same release tags. It refuses a clone whose tracked
# files differ from that commit, naming them, since the tarball would leave
# those changes out. Run by the target source_tarball (cmake --workflow
# --preset source), which gives RELEASE, the version of the last release,
# and this build's labels (cmake/version.cmake): VERSION, and RPM_VERSION,
# an RPM's form of it:
#
#   cmake/source-tarball.sh RELEASE VERSION RPM_VERSION OUTPUT
#
# The release's tarball is git archive's, which writes the commit into
# cmake/version.cmake. A snapshot's, VERSION not being RELEASE, holds the
# packaging's records of it too, so that the packages built from it are
# labelled as that snapshot: a debian/changelog entry for VERSION-1, and in
# rpm/odd-pair.spec the version RPM_VERSION and a %changelog entry for it.
# Each is dated at the commit's time, or where that is not after the newest
# debian/changelog entry's, a second after that entry: a release committed
# in the second that dch dated it, or on a clock behind dch's; the
# %changelog entry at that time in UTC, the one zone that rpm reads, as the
# release's is. The tarball is made again from a folder beside OUTPUT, in
# the build's own tree.
set -euo pipefail
(($# == 4)) || { echo "usage: source-tarball.sh RELEASE VERSION RPM_VERSION OUTPUT" >&2; exit 2; }
release=$1 version=$2 rpm_version=$3 output=$4
rm -f "$output"
[[ $(git rev-parse --show-toplevel 2>/dev/null) == "$PWD" ]] ||
  { echo "source-tarball.sh: $PWD is not a git clone, which the source tarball is made from" >&2; exit 1; }
changed=$(git status --porcelain --untracked-files=no)
if [[ -n $changed ]]; then
  echo "The source tarball holds the commit checked out, and these files differ from it;" \
    "commit the changes, or put them away, first: ${changed//$'\n'/ }" >&2
  exit 1
fi
archive=(git -c tar.umask=0022 archive --prefix="odd-pair-$version/" HEAD)
if [[ $version == "$release" ]]; then
  "${archive[@]}" --format=tar.gz --output="$output"
  exit 0
fi
read -r epoch hash < <(git log -1 --format='%ct %h')

work=$(mktemp -d "$output.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/odd-pair-$version
"${archive[@]}" | tar -x -C "$work"
previous=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Timestamp)
((epoch > previous)) || epoch=$((previous + 1))
# The entry, in the name of the last entry's maintainer, in the bytes that
# dch would write, dated at the commit's time.
maintainer=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Maintainer)
{
  printf 'odd-pair (%s-1) UNRELEASED; urgency=medium\n\n  * Snapshot of commit %s, after %s.\n\n -- %s  %s\n\n' \
    "$version" "$hash" "$release" "$maintainer" "$(LC_ALL=C date -u -R -d "@$epoch")"
  cat "$tree/debian/changelog"
} >"$work/changelog"
mv "$work/changelog" "$tree/debian/changelog"
sed -i -e "s/^Version:.*/Version:        $rpm_version/" \
  -e "s/^%global upstream_version .*/%global upstream_version $version/" \
  -e "/^%changelog\$/a * $(LC_ALL=C date -u -d "@$epoch" '+%a %b %d %H:%M:%S UTC %Y') $maintainer - $rpm_version-1\\
- Snapshot of commit $hash, after $release.\\
" "$tree/rpm/odd-pair.spec"
tar -c -C "$work" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX \
  --mtime="@$epoch" "odd-pair-$version" | gzip -9 --no-name >"$output"
