#!/usr/bin/env bats
# The proof of find_odd_pair (tests/proof/), and that it can fail: each
# fault below, put into a copy of the header, fails it; and a finder whose
# loops have another shape stops it, naming the header, before anything is
# proved. Run it where cbmc is installed, from the project's top.
#
#   bats tests/proof.bats

bats_require_minimum_version 1.5.0

setup() {
  header=$BATS_TEST_TMPDIR/odd_pair.hpp
  cp src/odd_pair.hpp "$header"
}

# faulty EXPRESSION: the header, changed by the sed EXPRESSION, which must
# change it.
faulty() {
  sed -i "$1" "$header"
  ! cmp -s src/odd_pair.hpp "$header" || { echo "the fault $1 changes nothing"; return 1; }
}

@test "the header's finder: proved for every list of 1 to 16 values" {
  run -0 bash tests/proof/prove.sh src/odd_pair.hpp
  [[ ${lines[-1]} == "proved for every list of 1 to 16 values, in "* ]]
}

@test "each fault of the finder fails the proof" {
  for fault in 's/if ((element \& split_mask) != 0) {/if ((element \& split_mask) == 0) {/' \
    's/      first_result ^= element;/      first_result += element;/' \
    's/    combined_xor ^= element;/    combined_xor |= element;/' \
    '/  if (split_bit == std::numeric_limits<std::uint32_t>::digits) {/,+2d'; do
    cp src/odd_pair.hpp "$header"
    faulty "$fault"
    run -1 bash tests/proof/prove.sh "$header"
    # A lemma's own failure, not CBMC's failing to read the copy.
    [[ $output == *"prove.sh: "*" fails for lists of "*" values: "*": FAILURE"* && $output != *ERROR* ]] ||
      { echo "with $fault: $output"; return 1; }
  done
}

@test "a finder whose loops have another shape: refused, naming the header" {
  faulty '0,/  for (const std::int32_t element : list) {/s//  for (std::size_t at = 0; at < list.size(); ++at) {\n    const std::int32_t element = list[at];/'
  run -1 bash tests/proof/prove.sh "$header"
  [[ $output == "extract.sh: $header: find_odd_pair no longer has the shape that the proof reads: 1 loops"* ]]
}
