#!/usr/bin/env bash
# Bad build input that no preset's refusals test reaches, which each build
# must refuse by name, where it would otherwise make a wrong package, or a
# wrong tarball, and exit 0:
# - a debian/changelog entry dated in a month that dpkg does not know, in a
#   nocheck build;
# - a %changelog entry that has no weekday, which rpm drops: in the
#   odd-pair.spec of the release's source tarball (rpmbuild -ta), and in one kept
#   beside the tarball, as dist-git and the Open Build Service keep it
#   (rpmbuild -ba, -bs then -bb, and --rebuild of the source RPM that -bs
#   made);
# - an uncommitted change, which the source tarball would leave out.
# Each runs in a fresh clone of HEAD, and must fail, printing the message
# named here. Run it from the project's top.
#
#   .ci/bad-input.sh
set -uo pipefail
cd "$(dirname "$0")/.." || exit

work=$(mktemp -d /tmp/odd-pair-bad-input.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

# refused WHAT MESSAGE COMMAND...: COMMAND, run in the clone made for it
# ($clone), must fail and print MESSAGE.
refused() {
  local what=$1 message=$2
  shift 2
  if (cd "$clone" && "$@") >"$work/log" 2>&1; then
    echo "FAILED: $what: the build went through"
    failures=$((failures + 1))
  elif ! grep -qF -- "$message" "$work/log"; then
    tail -20 "$work/log"
    echo "FAILED: $what: the build failed without saying \"$message\""
    failures=$((failures + 1))
  else
    echo "ok: $what: refused, saying \"$message\""
  fi
}

# fresh NAME [sed script FILE [commit]]: a clone of HEAD in $clone, with FILE
# edited, and the edit committed where "commit" says so. An edit that
# changes nothing stops the script, since the build would then be of HEAD.
fresh() {
  clone=$work/$1/odd-pair
  git clone -q . "$clone"
  if (($# >= 3)); then
    sed -i "$2" "$clone/$3"
    ! git -C "$clone" diff --quiet -- "$3" || { echo "bad-input.sh: $1: the edit changed nothing in $3"; exit 1; }
  fi
  (($# == 4)) && git -C "$clone" -c user.name=ci -c user.email=ci@odd-pair.invalid commit -qam "$1"
  true
}

no_weekday='/^%changelog$/{n;s/^\* [A-Z][a-z][a-z] /* /}'
rpm_message='odd-pair.spec: rpm reads no date in its %changelog'
# rpm_build [rpmbuild arguments...]: rpmbuild in $clone, as the README's
# recipe runs it, without the test suite, in a %_topdir of its own.
rpm_build() {
  rpmbuild --nodeps --without check --load rpm/macros.debian --define "_topdir $PWD/build/rpmbuild" "$@"
}
export -f rpm_build

# The newest entry's month, whichever it is, in German.
fresh deb-changelog '0,/^ -- /s/^\( -- .*, [0-9]\{1,2\}\) [A-Z][a-z][a-z] /\1 Dez /' debian/changelog commit
refused "the .deb, nocheck, with its newest debian/changelog entry dated in \"Dez\"" \
  "debian/changelog: dpkg reads no date in its newest entry" \
  env DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck dpkg-buildpackage -b -us -uc

# The release's tarball: a snapshot's carries a %changelog entry of its own.
fresh rpm-in-tarball "$no_weekday" rpm/odd-pair.spec commit
git -C "$clone" tag -f "v$(rpmspec -q --srpm --qf '%{VERSION}' "$clone/rpm/odd-pair.spec" 2>/dev/null)" >/dev/null
refused "rpmbuild -ta, with a %changelog date that has no weekday in the tarball's odd-pair.spec" "$rpm_message" \
  bash -c 'cmake --workflow --preset source >/dev/null && rpm_build -ta build/source/odd-pair-*.tar.gz'

# The source tarball, and beside it its odd-pair.spec, edited.
fresh rpm-beside-tarball
(cd "$clone" && cmake --workflow --preset source >/dev/null && mkdir -p build/rpmbuild/SOURCES &&
  cp build/source/odd-pair-*.tar.gz build/rpmbuild/SOURCES/ &&
  tar -xzOf build/source/odd-pair-*.tar.gz --wildcards '*/rpm/odd-pair.spec' | sed "$no_weekday" >odd-pair.spec)
refused "rpmbuild -ba, with a %changelog date that has no weekday in the odd-pair.spec beside the tarball" \
  "$rpm_message" rpm_build -ba odd-pair.spec
refused "rpmbuild -bs then -bb, the same" "$rpm_message" \
  bash -c 'rpm_build -bs odd-pair.spec && rpm_build -bb odd-pair.spec'
refused "rpmbuild --rebuild of the source RPM that -bs made, the same" "$rpm_message" \
  bash -c 'rpm_build --rebuild build/rpmbuild/SRPMS/odd-pair-*.src.rpm'

fresh uncommitted 's/^Release: .*/Release:        2%{?dist}/' rpm/odd-pair.spec
refused "the source tarball, from a clone with an uncommitted change to odd-pair.spec" \
  "these files differ from it; commit the changes, or put them away, first: M rpm/odd-pair.spec" \
  bash -o pipefail -c 'cmake --workflow --preset source 2>&1 | tr -s " \n" " "'

if ((failures)); then
  echo "bad-input.sh: $failures build(s) took bad input"
  exit 1
fi
