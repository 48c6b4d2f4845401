#!/usr/bin/env bats
# What the configure must refuse, and what it must say, configuring the
# project in ODD_PAIR_SOURCE_DIR again, with the arguments that
# ODD_PAIR_CONFIGURE gives as shell words: the generator, compiler and
# toolchain of the build that runs it. ODD_PAIR_WINDOWS=1 where the build is
# for Windows.
#
#   ODD_PAIR_SOURCE_DIR=. ODD_PAIR_CONFIGURE='-G Ninja' bats tests/refusals.bats

bats_require_minimum_version 1.5.0

setup() {
  configure_args=()
  eval "configure_args=($ODD_PAIR_CONFIGURE)"
}

# configure [cmake arguments...]: a fresh configure of the project, without
# the compiler flags that dpkg-buildpackage and rpmbuild export, which are the
# host's and not a cross compiler's; what it said in $output, on one line.
configure() {
  rm -rf "$BATS_TEST_TMPDIR/build"
  run env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS \
    cmake -S "$ODD_PAIR_SOURCE_DIR" -B "$BATS_TEST_TMPDIR/build" "${configure_args[@]}" "$@"
  output=$(tr -s ' \n' ' ' <<<"$output")
}

# The project's configure refuses each, and so do the tools before it where
# they look: CMake where it formats a timestamp, and clang 19 and later at
# the compiler check. Each names SOURCE_DATE_EPOCH.
@test "a SOURCE_DATE_EPOCH that is not a whole number of seconds is refused, by name" {
  for epoch in abc 1.5 -1 ''; do
    SOURCE_DATE_EPOCH=$epoch configure
    ((status != 0)) || { echo "SOURCE_DATE_EPOCH=\"$epoch\": the configure went through"; return 1; }
    [[ $output == *SOURCE_DATE_EPOCH* ]] ||
      { echo "SOURCE_DATE_EPOCH=\"$epoch\": refused without naming it: $output"; return 1; }
  done
}

# Only a build for Windows makes a .zip; the tarball takes those times.
@test "a SOURCE_DATE_EPOCH that a .zip cannot hold is refused where a .zip is made, and only there" {
  for epoch in 315532799 4354819200; do
    SOURCE_DATE_EPOCH=$epoch configure -DODD_PAIR_PACKAGE=ON
    if [[ ${ODD_PAIR_WINDOWS-} != 1 ]]; then
      ((status == 0)) || { echo "SOURCE_DATE_EPOCH=$epoch: refused for a tarball: $output"; return 1; }
      continue
    fi
    ((status != 0)) || { echo "SOURCE_DATE_EPOCH=$epoch: the configure went through"; return 1; }
    [[ $output == *"SOURCE_DATE_EPOCH is $epoch: a .zip holds times from 315532800"* ]] ||
      { echo "SOURCE_DATE_EPOCH=$epoch: refused without saying why: $output"; return 1; }
  done
}
