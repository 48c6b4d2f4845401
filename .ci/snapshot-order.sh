#!/usr/bin/env bash
# Snapshots rise along the history, whatever their commits' times. In a
# scratch clone, HEAD with a revision of the packaging's, dated where it is
# the next day already, tagged as the release, and then commits after it:
# the first in the second that the newest debian/changelog entry is dated,
# as a release committed by a script that ran dch; three in one second, as
# git am or a scripted rebase makes them, then one an hour before its
# parent, as a rebase of older work or a skewed clock makes it; and then a
# change of day in UTC, one of them made where it was the next day already.
# Their abbreviated names are chosen so that an order by name, after the
# same text, would sort each of the three in one second below the one
# before, by dpkg and by rpm. The source tarball of each is labelled, by its
# name and by its odd-pair.spec's Version, above the one before by dpkg's
# and by rpm's comparisons, and below the next release; each label has the
# form that the README gives, naming the commit; and the debian/changelog
# entry it carries is dated after the one before it, its %changelog entry
# not before the one before it. Run it from the project's top.
#
#   .ci/snapshot-order.sh
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d /tmp/odd-pair-snapshot-order.XXXXXX)
trap 'rm -rf "$work"' EXIT
clone=$work/odd-pair
git clone -q --no-hardlinks . "$clone"
cd "$clone"
export LC_ALL=C GIT_CONFIG_GLOBAL=/dev/null GIT_AUTHOR_NAME=ci GIT_AUTHOR_EMAIL=ci@odd-pair.invalid \
  GIT_COMMITTER_NAME=ci GIT_COMMITTER_EMAIL=ci@odd-pair.invalid

# labels: the source tarball of the commit checked out, and its two labels,
# the tarball's and odd-pair.spec's, on one line.
labels() {
  local tarball
  rm -rf build/source
  cmake --workflow --preset source >"$work/source.log" 2>&1 || { cat "$work/source.log"; exit 1; }
  tarball=$(echo build/source/odd-pair-*.tar.gz)
  tar -xzOf "$tarball" --wildcards '*/rpm/odd-pair.spec' >"$work/odd-pair.spec"
  tar -xzOf "$tarball" --wildcards '*/debian/changelog' >"$work/changelog"
  tarball=${tarball#build/source/odd-pair-}
  echo "${tarball%.tar.gz} $(rpmspec -q --srpm --qf '%{VERSION}' "$work/odd-pair.spec")"
}

release=$(labels)
release=${release%%[+ ]*}
next=${release%.*}.$((${release##*.} + 1))
# The release's newest records, a revision of its packaging's, made at
# 18:00 UTC, where it is the next day already at UTC+14: the entry by dch
# there, and odd-pair.spec's at its time in UTC, as release.sh dates them.
# Its snapshots are dated the day before in UTC.
# That is the first 18:00 UTC after HEAD's commit and its newest entry.
after=$(git log -1 --format=%ct) newest=$(dpkg-parsechangelog -S Timestamp)
((newest < after)) || after=$newest
revised=$((after / 86400 * 86400 + 18 * 3600))
((revised > after)) || revised=$((revised + 86400))
export TZ=LINT-14
faketime "$(date -d "@$revised" '+%Y-%m-%d %H:%M:%S')" dch -i --maintmaint "A revision of the packaging's."
sed -i -e 's/^Release:\( *\).*/Release:\12%{?dist}/' -e "/^%changelog\$/a * $(date -u -d "@$revised" '+%a %b %d %H:%M:%S UTC %Y') \
$(dpkg-parsechangelog -S Maintainer) - $release-2\\
- A revision of the packaging's.\\
" rpm/odd-pair.spec
unset TZ
GIT_COMMITTER_DATE=@$revised git commit -q -am "A revision of the packaging's"
git tag -f -a "v$release" -m "odd-pair $release" >/dev/null
read -r previous previous_rpm < <(labels)
[[ $previous == "$release" && $previous_rpm == "$release" ]] ||
  { echo "FAILED: HEAD tagged v$release is labelled $previous, $previous_rpm"; exit 1; }
echo "ok: the release: $release"

# The days after HEAD's, so that each snapshot's changelog entry comes after
# the release's.
day() { date -u -d "@$(($(git log -1 --format=%ct) + $1 * 86400))" +%F; }
failures=0
# Each TIME/START: a commit at TIME whose abbreviated name starts with START.
# After a letter, a digit sorts first; after the same letters, a smaller
# number does.
for commit in "$(dpkg-parsechangelog -S Timestamp) +0000/" \
  "$(day 1)T10:00:00Z/[a-f]" "$(day 1)T10:00:00Z/9[a-f]" "$(day 1)T10:00:00Z/[0-8][a-f]" "$(day 1)T09:00:00Z/" \
  "$(day 2)T00:30:00+02:00/[a-f]" "$(day 1)T23:59:59Z/[0-9]" "$(day 2)T00:00:00Z/" "$(day 3)T00:00:00Z/"; do
  time=${commit%/*} start=${commit##*/} attempt=0
  GIT_COMMITTER_DATE=$time git commit -q --allow-empty -m "at $time"
  until [[ $(git rev-parse --short HEAD) == $start* ]]; do
    attempt=$((attempt + 1))
    GIT_COMMITTER_DATE=$time git commit -q --amend --allow-empty -m "at $time, $attempt"
  done
  read -r label rpm_label < <(labels)
  # The forms that the README gives, VERSION+N.gitDATE.TIME.HASH and
  # VERSION^N.DATE.TIMEgitHASH, as git tells their parts.
  hash=$(git rev-parse --short HEAD) wrong=()
  count=$(git describe --tags --match 'v[0-9]*' --long) count=${count%-g*} count=${count##*-}
  utc=$(TZ=UTC git log -1 --date=format-local:%Y%m%d.%H%M%S --format=%cd)
  [[ $label == "$release+$count.git$utc.$hash" ]] || wrong+=("dpkg's is not $release+$count.git$utc.$hash")
  [[ $rpm_label == "$release^$count.${utc}git$hash" ]] || wrong+=("rpm's is not $release^$count.${utc}git$hash")
  dpkg --compare-versions "$previous" lt "$label" || wrong+=("dpkg sorts it below $previous")
  dpkg --compare-versions "$label" lt "$next" || wrong+=("dpkg sorts it above $next")
  [[ $(rpm --eval "%{lua: print(rpm.vercmp('$previous_rpm', '$rpm_label'))}") == -1 ]] ||
    wrong+=("rpm sorts $rpm_label below $previous_rpm")
  [[ $(rpm --eval "%{lua: print(rpm.vercmp('$rpm_label', '$next'))}") == -1 ]] ||
    wrong+=("rpm sorts $rpm_label above $next")
  (($(dpkg-parsechangelog -l "$work/changelog" -S Timestamp) >
    $(dpkg-parsechangelog -l "$work/changelog" --offset 1 --count 1 -S Timestamp))) ||
    wrong+=("its debian/changelog entry is not dated after the one before")
  # rpm reads no entry after one dated later than the one above it.
  mapfile -t times < <(rpmspec -q --srpm --qf '[%{CHANGELOGTIME}\n]' "$work/odd-pair.spec" 2>/dev/null)
  ((${#times[@]} >= 2 && times[0] >= times[1])) || wrong+=("its %changelog entry is dated before the one before it")
  if ((${#wrong[@]})); then
    echo "FAILED: the commit at $time, labelled $label and $rpm_label: $(printf '%s; ' "${wrong[@]}")"
    failures=$((failures + 1))
  else
    echo "ok: the commit at $time, $hash: $label and $rpm_label, above the one before, its entries after the ones before them"
  fi
  previous=$label previous_rpm=$rpm_label
done
((failures == 0))
