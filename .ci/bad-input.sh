#!/usr/bin/env bash
# Bad build input, which each package's build must refuse by name, where it
# would otherwise make a wrongly dated package and exit 0:
# - SOURCE_DATE_EPOCH=-1, under dpkg-buildpackage and rpmbuild;
# - a debian/changelog entry dated in a month that dpkg does not know, in a
#   nocheck build;
# - a %changelog entry that has no weekday, in an RPM built without check.
# Each build runs in a fresh clone of HEAD and must fail, printing the
# message named here. Run it from the project's top.
#
#   .ci/bad-input.sh
set -uo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d /tmp/odd-pair-bad-input.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

# refused WHAT MESSAGE COMMAND...: COMMAND, run in a clone made for it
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

# fresh NAME [sed script FILE]: a clone of HEAD in $clone, with FILE edited
# and the edit committed, for the source tarball to hold it.
fresh() {
  clone=$work/$1/odd-pair
  git clone -q . "$clone"
  if (($# == 3)); then
    sed -i "$2" "$clone/$3"
    git -C "$clone" -c user.name=ci -c user.email=ci@odd-pair.invalid commit -qam "$1"
  fi
}

# rpm_from_tarball [rpmbuild arguments...]: the source tarball of $clone,
# made without SOURCE_DATE_EPOCH, then rpmbuild -ta on it, in a %_topdir of
# its own.
rpm_from_tarball() {
  env -u SOURCE_DATE_EPOCH cmake --workflow --preset source >/dev/null &&
    rpmbuild -ta --nodeps --without check --define "_topdir $PWD/build/rpmbuild" "$@" build/source/odd-pair-*.tar.gz
}
export -f rpm_from_tarball

epoch_message='SOURCE_DATE_EPOCH is "-1", not a whole number of seconds since 1970'
fresh deb-epoch
refused "the .deb, SOURCE_DATE_EPOCH=-1" "$epoch_message" \
  env SOURCE_DATE_EPOCH=-1 DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -b -us -uc
fresh rpm-epoch
refused "the RPM, SOURCE_DATE_EPOCH=-1" "$epoch_message" env SOURCE_DATE_EPOCH=-1 bash -c rpm_from_tarball

fresh deb-changelog 's/^\( -- .*\) Dec \([0-9]\{4\}\)/\1 Dez \2/' debian/changelog
refused "the .deb, nocheck, with a debian/changelog date in \"Dez\"" \
  "debian/changelog: dpkg reads no date in its newest entry" \
  env DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck dpkg-buildpackage -b -us -uc
fresh rpm-changelog '/^%changelog$/{n;s/^\* [A-Z][a-z][a-z] /* /}' rpm/odd-pair.spec
refused "the RPM, without check, with a %changelog date that has no weekday" \
  "rpm/odd-pair.spec: rpm reads no date in its %changelog" bash -c rpm_from_tarball

if ((failures)); then
  echo "bad-input.sh: $failures build(s) took bad input"
  exit 1
fi
