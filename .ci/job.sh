#!/usr/bin/env bash
# Runs one job of CI, JOB, as .ci/run names them (bash .ci/run --list), once
# what it needs has run: .ci/jobs.mk gives the order, and .ci/run runs make
# on it. What the job prints goes to build/ci/jobs/JOB.log, and one line,
# its status and its time, to build/ci/jobs/JOB.status; a job that fails
# exits non-zero. Each job builds in folders of its own, so that any that do
# not need each other run side by side. The RPMs of the first build are made
# under ODD_PAIR_TOPDIR, which the run gives and removes: reprotest's builds
# of them must share that path. The jobs' clones of the tree copy its
# objects (git clone --no-hardlinks): Debian 13's git failed local clones
# made side by side, saying that a hard link was "different from source".
#
#   ODD_PAIR_TOPDIR=DIR bash .ci/job.sh JOB
set -euo pipefail
cd "$(dirname "$0")/.."
(($# == 1)) || { echo "usage: job.sh JOB" >&2; exit 2; }
job=$1
# The tests that skip what a host lacks fail instead: this host has it all.
export ODD_PAIR_NO_SKIPS=1
ci=$PWD/build/ci
first=$ci/first artifacts=$ci/first/build/artifacts
topdir=${ODD_PAIR_TOPDIR:?ODD_PAIR_TOPDIR names no folder for the first build\'s RPMs}
host=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)

fail() { echo "FAILED: $*"; exit 1; }
# workflow PRESET: its workflow, noted for the job presets, which checks
# that every workflow preset has run.
workflow() { cmake --workflow --preset "$1" && echo "$1" >>"$ci/jobs/$job.presets"; }
# release: the last release's version, project(VERSION), as the first build
# holds it.
release() { cmake -D BUILD_DIR="$first/build/release" -P cmake/project-version.cmake; }

# compiled_with LOG FLAGS: where rpmbuild's LOG compiles src/main.cpp, it
# passes FLAGS, the configuration's compiler flags, as they are given, and no
# flag beside them but the project's own: its warnings, its path maps, its
# include folder, its language standard and its dependency files.
compiled_with() {
  local flags compile word foreign=()
  flags=$(tr -s ' ' <<<" $2 ")
  compile=$(grep -F -- '-o CMakeFiles/odd-pair.dir/src/main.cpp.o' "$1" | grep -m1 -F /BUILD/ | tr -s ' ')
  [[ -n $compile ]] || fail "$1: no compile of main.cpp"
  [[ $compile == *"$flags"* ]] || fail "$1: main.cpp is not compiled with the configuration's flags:$flags"
  for word in ${compile/"$flags"/ }; do
    case $word in
      -I* | -W* | -std=* | -ffile-prefix-map=* | -MD | -MT | -MF | -o | -c) ;;
      -*) foreign+=("$word") ;;
    esac
  done
  ((${#foreign[@]} == 0)) || fail "$1: main.cpp is compiled with flags beside the configuration's: ${foreign[*]}"
  echo "${1##*/}: main.cpp compiled with the configuration's flags alone:$flags"
}

# labelled CLONE: the version that the artifacts of CLONE carry, in
# $version, and their source tarball's name, in $tarball. The version is the
# release's where its HEAD is tagged vVERSION, else a snapshot's that names
# HEAD and sorts after the release and before the next, by dpkg's and rpm's
# comparisons.
labelled() {
  local artifacts=$1/build/artifacts hash next rpm_version release
  release=$(release)
  for tarball in "$artifacts"/odd-pair-*.tar.gz; do [[ $tarball == *-linux-* ]] || break; done
  tarball=${tarball##*/}
  version=${tarball#odd-pair-} version=${version%.tar.gz}
  if git -C "$1" describe --tags --exact-match --match "v$release" >/dev/null 2>&1; then
    [[ $version == "$release" ]] || fail "HEAD is tagged v$release, but the artifacts say $version"
    echo "the artifacts are labelled $version, the release that HEAD is tagged with"
    return
  fi
  hash=$(git -C "$1" rev-parse --short HEAD)
  [[ $version == "$release+"*"$hash" ]] ||
    fail "HEAD, $hash, is not tagged v$release, but the artifacts say $version, which does not name it"
  next=${release%.*}.$((${release##*.} + 1))
  if ! dpkg --compare-versions "$release" lt "$version" || ! dpkg --compare-versions "$version" lt "$next"; then
    fail "dpkg does not sort $version after $release and before $next"
  fi
  rpm_version=$(rpm -qp --qf '%{VERSION}' "$artifacts"/odd-pair-*.src.rpm)
  [[ $(rpm --eval "%{lua: print(rpm.vercmp('$release', '$rpm_version'), rpm.vercmp('$rpm_version', '$next'))}") == $'-1\t-1' ]] ||
    fail "rpm does not sort $rpm_version after $release and before $next"
  echo "the artifacts are labelled $version, the RPMs $rpm_version: a snapshot of HEAD," \
    "after $release and before $next by dpkg's and rpm's comparisons"
}

# rebuilt NAME MACROS [rpmbuild arguments...]: the first build's source RPM,
# rebuilt under the macro file MACROS, in build/ci/NAME; then its compile of
# main.cpp against the flags that MACROS and the same arguments give.
rebuilt() {
  local name=$1 macros=$2
  shift 2
  rpmbuild --rebuild --nodeps --load "$macros" --define "_topdir $ci/$name" "$@" \
    "$artifacts"/odd-pair-*.src.rpm >"$ci/$name.log" 2>&1 ||
    { tail -40 "$ci/$name.log"; fail "the source RPM does not build as $name"; }
  compiled_with "$ci/$name.log" "$(rpmbuild --load "$macros" "$@" --eval '%{build_cxxflags}')"
}
# suite_passed NAME: the build's %check ran the test suite, and it passed.
suite_passed() {
  grep -q '^100% tests passed, 0 tests failed out of [1-9]' "$ci/$1.log" ||
    fail "as $1, the build's %check did not pass the test suite"
}

# run_job JOB: the job's own work; what each says it checks is its first
# line.
run_job() {
  case $1 in
    dev)
      echo "the test suite, as the README runs it, in a locale the system lacks, west of UTC"
      LC_ALL=xx_XX.UTF-8 TZ=Etc/GMT+12 workflow dev ;;
    records)
      echo "the last release's records agree: its version and date in each file that keeps them; the check itself, on a release dated just after midnight in Paris, run in four zones"
      bash .ci/release-records.sh . "$(release)"
      ODD_PAIR_SOURCE_DIR=. bats tests/records.bats ;;
    sanitize)
      echo "the test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
      workflow sanitize ;;
    optimised)
      echo "the test suite on the host, built as released (-O3)"
      workflow optimised ;;
    platform-*)
      echo "the test suite on ${1#platform-}, built as released (-O3)"
      workflow "${1#platform-}" ;;
    first)
      echo "every artifact, built once in a fresh clone, as .ci/artifacts.sh makes them, labelled"
      git clone -q --no-hardlinks . "$first"
      # Address space randomisation off, as in reprotest's own first build.
      (cd "$first" && setarch "$(uname -m)" -R bash .ci/artifacts.sh "$topdir") >"$ci/first.log" 2>&1 ||
        { tail -40 "$ci/first.log"; fail "the first build"; }
      [[ -z $(git -C "$first" status --porcelain --ignored=no) ]] || fail "the build left files that git sees in $first"
      (cd "$artifacts" && echo "built:" *)
      labelled "$first"
      # Each file of HEAD, and no other: an export-ignore would leave some out.
      local members tracked
      members=$(tar -tzf "$artifacts/$tarball" | sed -n "s|^odd-pair-$version/\(.*[^/]\)\$|\1|p" | LC_ALL=C sort)
      tracked=$(git -C "$first" ls-files | LC_ALL=C sort)
      [[ $members == "$tracked" ]] ||
        fail "the source tarball holds other files than HEAD (<): $(diff <(echo "$tracked") <(echo "$members") | grep '^[<>]' | paste -sd ' ')"
      echo "the source tarball holds every file of HEAD, and no other" ;;
    snapshot-order)
      echo "snapshots rise along the history, by dpkg's and rpm's comparisons"
      bash .ci/snapshot-order.sh ;;
    programs)
      echo "the programs as the README builds them, static and dynamic"
      ODD_PAIR=$artifacts/release/odd-pair bats tests/cli.bats
      ODD_PAIR=$artifacts/dynamic/odd-pair ODD_PAIR_EVERY_CASE=1 bats tests/cli.bats
      local needed
      needed=$(readelf -d "$artifacts/dynamic/odd-pair" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | paste -sd ' ')
      [[ $needed == libc.so.6 ]] || fail "the dynamic build needs more than the C library: $needed"
      echo "the dynamic build needs no shared library but the C library" ;;
    packages)
      echo "every package checked, the RPM compiled with Debian's flags alone"
      ODD_PAIR_PACKAGES=$artifacts bats tests/packages.bats
      compiled_with "$ci/first.log" "$(rpmbuild --load rpm/macros.debian --eval '%{build_cxxflags}')" ;;
    unprivileged)
      # As root, tar and CPack would give root's members even where they did
      # not ask for them.
      echo "the source tarball and the installed tree's, made by a user who is not root, under umask 077: root's, with their modes"
      # Not local: the trap reads it as the job ends.
      unprivileged=$(mktemp -d /tmp/odd-pair-unprivileged.XXXXXX)
      trap 'rm -rf "$unprivileged"' EXIT
      git clone -q --no-hardlinks . "$unprivileged/odd-pair"
      chown -R 65534:65534 "$unprivileged"
      (cd "$unprivileged/odd-pair" && setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$unprivileged" \
        bash -c 'umask 077 && cmake --workflow --preset source && cmake --workflow --preset package') ||
        fail "the source and package presets, as nobody"
      mkdir "$unprivileged/tarballs"
      cp "$unprivileged"/odd-pair/build/{source,package}/odd-pair-*.tar.gz "$unprivileged/tarballs/"
      ODD_PAIR_PACKAGES=$unprivileged/tarballs bats --filter '^the (source tarball|tarball of the installed tree)' tests/packages.bats ;;
    untagged)
      local release other
      release=$(release)
      echo "every artifact of HEAD, the release $release, as a snapshot's, in a clone without its tag, checked"
      other=$ci/untagged
      git clone -q --no-hardlinks . "$other"
      git -C "$other" tag -d "v$release" >/dev/null
      (cd "$other" && bash .ci/artifacts.sh "$other/build/rpmbuild") >"$ci/untagged-build.log" 2>&1 ||
        { tail -40 "$ci/untagged-build.log"; fail "the build of HEAD in $other"; }
      labelled "$other"
      [[ $version != "$release" ]] || fail "without its tag, HEAD is still labelled the release $release"
      (cd "$other" && ODD_PAIR_PACKAGES=build/artifacts bats tests/packages.bats) ;;
    cut)
      # From any commit, the next release, cut by the command that
      # CONTRIBUTING.md gives, so that a release cannot fail on what a
      # snapshot's own changelog entries hide, nor on the release before it.
      # It is cut in a clone of HEAD with one change more under "##
      # Unreleased", by a committer where it is already tomorrow in most of
      # the world, with a key made for it alone.
      local release next cut key item command
      release=$(release)
      next=${release%.*}.$((${release##*.} + 1))
      echo "the release $next, cut as CONTRIBUTING.md says in a clone of HEAD with a change, at UTC+14, signed; what it publishes checked"
      cut=$ci/cut
      gnupg=$(mktemp -d /tmp/odd-pair-gnupg.XXXXXX)
      trap 'GNUPGHOME=$gnupg gpgconf --kill gpg-agent; rm -rf "$gnupg"' EXIT
      git clone -q --no-hardlinks . "$cut"
      GNUPGHOME=$gnupg gpg --batch --passphrase '' --quick-gen-key 'odd-pair CI <ci@odd-pair.invalid>' ed25519 sign never 2>/dev/null
      key=$(GNUPGHOME=$gnupg gpg --batch --quiet --list-secret-keys --with-colons | awk -F: '$1 == "fpr" { print $10; exit }')
      git -C "$cut" config user.name "odd-pair CI"
      git -C "$cut" config user.email ci@odd-pair.invalid
      git -C "$cut" config user.signingkey "$key"
      item="- A change of CI's own, released in a scratch clone."
      if grep -qx '## Unreleased' "$cut/CHANGELOG.md"; then
        sed -i "0,/^## Unreleased\$/{/^## Unreleased\$/{n;a $item
}}" "$cut/CHANGELOG.md"
      else
        sed -i "0,/^## /s//## Unreleased\n\n$item\n\n&/" "$cut/CHANGELOG.md"
      fi
      git -C "$cut" commit -q -am "A change of CI's own"
      command=$(bash tests/examples.sh recipe release CONTRIBUTING.md)
      (cd "$cut" && GNUPGHOME=$gnupg TZ=LINT-14 bash -euc "${command//VERSION/$next}") >"$ci/cut.log" 2>&1 ||
        { tail -40 "$ci/cut.log"; fail "the release $next, cut by: ${command//VERSION/$next}"; }
      tail -3 "$ci/cut.log"
      GNUPGHOME=$gnupg ODD_PAIR_RELEASE=$(tail -1 "$ci/cut.log") bats tests/release.bats ;;
    reproducible)
      echo "every artifact built again, varied by reprotest, the same bit for bit"
      rm -rf "$topdir"
      bash .ci/reproducible.sh "$first" "$topdir" ;;
    fedora)
      echo "the source RPM rebuilt as Fedora builds it, with 2 CPUs, in a model of its configuration"
      rebuilt fedora .ci/fedora.macros --define "_smp_build_ncpus 2"
      suite_passed fedora
      local command jobs rpm_release
      for command in 'cmake --build redhat-linux-build' 'ctest --test-dir redhat-linux-build'; do
        jobs=$(grep -m1 "^+ $command" "$ci/fedora.log" | grep -oE -- ' -j ?[0-9]*' | tr -d ' ' | paste -sd ' ')
        [[ $jobs == -j2 ]] || fail "as Fedora, with 2 CPUs, \"$command\" is given \"$jobs\", not -j2 alone"
      done
      rpm_release=$(rpm -qp --qf '%{RELEASE}' "$ci"/fedora/RPMS/*/odd-pair-[0-9]*.rpm)
      [[ $rpm_release == *.fc41 ]] || fail "as Fedora, the RPM's release, $rpm_release, has no dist tag"
      echo "as Fedora, with 2 CPUs: the build and the tests are given -j2 alone; the release is $rpm_release; the test suite passed"
      labelled "$first" >/dev/null
      ODD_PAIR_PACKAGES=$ci/fedora/RPMS ODD_PAIR_VERSION=$version bats --filter '^(rpmlint|every package|each RPM)' tests/packages.bats ;;
    opensuse)
      echo "the source RPM rebuilt as openSUSE builds it, in a model of its configuration"
      rebuilt opensuse .ci/opensuse.macros
      suite_passed opensuse
      rpm -qpl "$ci"/opensuse/RPMS/*/odd-pair-[0-9]*.rpm | grep -x /usr/share/doc/packages/odd-pair/README.md >/dev/null ||
        fail "openSUSE's build puts the README elsewhere than its doc folder"
      echo "as openSUSE: the README in /usr/share/doc/packages/odd-pair; the test suite passed"
      labelled "$first" >/dev/null
      ODD_PAIR_PACKAGES=$ci/opensuse/RPMS ODD_PAIR_VERSION=$version bats --filter '^(rpmlint|every package|each RPM)' tests/packages.bats ;;
    fedora-plain)
      # Debug packages off as a Fedora package turns them off: rpm 4.20's own
      # platform file defines %_enable_debug_packages as well, which one
      # --undefine would leave.
      echo "as Fedora, without debug packages and without %_hardened_build, and without the test suite"
      rebuilt fedora-plain .ci/fedora.macros --define 'debug_package %{nil}' --undefine _hardened_build --without check
      local made
      made=("$ci"/fedora-plain/RPMS/*/*.rpm)
      [[ ${#made[@]} == 1 && ${made[0]} == */odd-pair-[0-9]* ]] ||
        fail "as Fedora, without debug packages, the build made ${made[*]##*/}"
      echo "as Fedora, without debug packages: ${made[0]##*/} alone" ;;
    distributions)
      echo "what distributions do to a release: each builds and passes the package's tests"
      labelled "$first" >/dev/null
      bash .ci/distributions.sh "$artifacts/$tarball" ;;
    bare-*)
      echo "a bare Debian ${1#bare-}, which the README's recipes and the packages' cases copy"
      bash .ci/recipes.sh bare "${1#bare-}" "$ci/bare/${1#bare-}" ;;
    recipe-*)
      local suite=${1##*-} name=${1#recipe-}
      name=${name%-*}
      echo "the README's recipe $name, as written, on a fresh bare Debian $suite"
      bash .ci/recipes.sh recipe "$name" "$ci/bare/$suite" ;;
    autopkgtest | buildrequires | no-tests | skips)
      echo "the packages' case $1, on a fresh bare Debian $host"
      bash .ci/recipes.sh case "$1" "$ci/bare/$host" "$artifacts" "$topdir" ;;
    proof)
      echo "find_odd_pair proved by CBMC for every list of 1 to 16 values, and each fault put into it failing the proof, on a fresh bare Debian trixie"
      bash .ci/recipes.sh proof "$ci/bare/trixie" ;;
    bench)
      echo "the benchmarks, each run once at the smallest size (no timing is checked)"
      workflow bench
      bash bench/startup.sh --pairs 100 "$artifacts/release/odd-pair" "$artifacts/dynamic/odd-pair" ;;
    lint)
      echo "clang-tidy over every target"
      workflow lint ;;
    format)
      echo "clang-format"
      git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run --Werror ;;
    shellcheck)
      echo "shellcheck, at its default level"
      git ls-files -z '*.sh' '*.bats' .ci/run | xargs -0 shellcheck ;;
    presets)
      echo "every workflow preset has run: in a job, or in the first build, by .ci/artifacts.sh"
      local ran built_first not_run=() preset
      # A platform whose display name lost "Platform: " would have dropped out.
      ran=$(cat "$ci"/jobs/*.presets)
      mapfile -t built_first < <(sed -n 's/^Executing workflow step 1 of [0-9]*: configure preset "\(.*\)"$/\1/p' "$ci/first.log")
      for preset in $(cmake --list-presets=workflow | sed -n 's/^ *"\(.*\)"$/\1/p'); do
        [[ " ${ran//$'\n'/ } ${built_first[*]} " == *" $preset "* ]] || not_run+=("$preset")
      done
      ((${#not_run[@]} == 0)) || fail "no job ran the workflow presets ${not_run[*]}"
      echo "ran every workflow preset: ${ran//$'\n'/ } in jobs, ${built_first[*]} in the first build" ;;
    *) echo "job.sh: no job \"$1\"; bash .ci/run --list names them" >&2; return 2 ;;
  esac
}

mkdir -p "$ci/jobs"
rm -f "$ci/jobs/$job".{log,status,presets}
start=$SECONDS
# Not in a condition, where bash would ignore set -e within the job.
set +e
(
  set -e
  run_job "$job"
) >"$ci/jobs/$job.log" 2>&1
code=$?
set -e
status=passed
((code == 0)) || status=failed
echo "$status $((SECONDS - start))" >"$ci/jobs/$job.status"
printf '%-8s %-34s %4d s\n' "$status" "$job" "$((SECONDS - start))"
[[ $status == passed ]]
