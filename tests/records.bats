#!/usr/bin/env bats
# .ci/release-records.sh on a release's records made here, on the project's
# own files in ODD_PAIR_SOURCE_DIR: the release 9.0.0, its debian/changelog
# entry written an hour after midnight in Paris, which is still the day
# before in UTC, and the other records dated by it. They agree in
# any time zone that the check runs in; a record of another day disagrees,
# and the check names it.
#
#   ODD_PAIR_SOURCE_DIR=. bats tests/records.bats

bats_require_minimum_version 1.5.0

setup() {
  tree=$BATS_TEST_TMPDIR/tree
  mkdir -p "$tree/debian" "$tree/rpm"
  {
    printf 'odd-pair (9.0.0-1) unstable; urgency=medium\n\n  * New upstream release.\n\n'
    printf ' -- the odd-pair authors <maintainers@odd-pair.invalid>  Sat, 26 Dec 2026 00:30:00 +0100\n\n'
    cat "$ODD_PAIR_SOURCE_DIR/debian/changelog"
  } >"$tree/debian/changelog"
  # The %changelog entry at that time in UTC, as release.sh writes it.
  spec_entry 'Fri Dec 25 23:30:00 UTC 2026'
  sed '0,/^## [0-9U]/s//## 9.0.0 (2026-12-26)\n\n- A change.\n\n&/' "$ODD_PAIR_SOURCE_DIR/CHANGELOG.md" >"$tree/CHANGELOG.md"
}

# spec_entry DATE: odd-pair.spec at 9.0.0, its newest %changelog entry
# dated DATE.
spec_entry() {
  sed -e 's/^Version:\( *\).*/Version:\19.0.0/' -e "/^%changelog\$/a * $1 the odd-pair authors <maintainers@odd-pair.invalid> - 9.0.0-1\\
- A change.\\
" "$ODD_PAIR_SOURCE_DIR/rpm/odd-pair.spec" >"$tree/rpm/odd-pair.spec"
}

# The %changelog entry by its time, or by its day alone, as rpm reads both.
@test "the records agree on the version and the day in its own zone, in every time zone" {
  for date in 'Fri Dec 25 23:30:00 UTC 2026' 'Sat Dec 26 2026'; do
    spec_entry "$date"
    for zone in UTC Asia/Kolkata Pacific/Kiritimati Pacific/Pago_Pago; do
      TZ=$zone run -0 bash "$ODD_PAIR_SOURCE_DIR/.ci/release-records.sh" "$tree" 9.0.0
      [[ $output == *"ok: the newest release date: rpm/odd-pair.spec and debian/changelog both say 2026-12-26"* &&
        $output == *"ok: the newest release date: CHANGELOG.md and debian/changelog both say 2026-12-26"* ]] ||
        { echo "the entry of $date, in $zone: $output"; return 1; }
    done
  done
}

@test "a record of another day or version: the check fails, naming it" {
  sed -i 's/^## 9.0.0 (2026-12-26)$/## 9.0.0 (2026-12-25)/' "$tree/CHANGELOG.md"
  run -1 bash "$ODD_PAIR_SOURCE_DIR/.ci/release-records.sh" "$tree" 9.0.1
  [[ $output == *"FAILED: the version: debian/changelog says 9.0.0, CMakeLists.txt says 9.0.1"* ]]
  [[ $output == *"FAILED: the newest release date: CHANGELOG.md says 2026-12-25, debian/changelog says 2026-12-26"* ]]
}
