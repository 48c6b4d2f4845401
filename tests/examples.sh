#!/usr/bin/env bash
# The documentation's examples: each command after "$ " in a ```console block
# of a Markdown file, or in an .EX block of a manual page, with the lines that
# follow it up to the next command or the block's end: what the command
# prints, on stdout and stderr together, as a terminal shows it.
#
#   examples.sh run FILE... -- [emulator...] path/to/odd-pair
#       runs each block in one bash, a command at a time, in an empty folder
#       of its own and with the program as odd-pair on PATH. Each command must
#       print exactly its lines and succeed; any other "$ " line in the files,
#       one that this test would not run, fails too. A failure names the file
#       and the line.
#   examples.sh output COMMAND FILE
#       prints the lines that FILE shows for its first example of COMMAND.
#   examples.sh recipe NAME FILE
#       prints the lines of the ```sh block that follows the line
#       "<!-- recipe: NAME -->" in the Markdown file FILE: a recipe, which CI
#       runs as it stands (.ci/recipes.sh, and the release in .ci/run).
set -uo pipefail
# The sessions run, and the tools' messages are read, in the C locale: a
# locale that the caller names but the system lacks would add bash's warning.
export LC_ALL=C

usage="usage: examples.sh run FILE... -- [emulator...] path/to/odd-pair | examples.sh output COMMAND FILE | examples.sh recipe NAME FILE"

# examples FILE: a line "B" where a block of examples begins,
# "$<TAB>LINE<TAB>COMMAND" for each command in it and ">LINE<TAB>OUTPUT" for
# each line the command prints; and "U<TAB>LINE<TAB>TEXT" for a "$ " line
# anywhere else. In a manual page only
# "\-" is unescaped: the examples use no other troff escape.
examples() {
  awk '
    FILENAME ~ /\.md$/ {
      if (fence == "" && /^```/) { fence = $0; if (fence == "```console") print "B"; next }
      if (fence != "" && /^```$/) { fence = ""; next }
      inside = fence == "```console"
    }
    FILENAME !~ /\.md$/ {
      if (/^\.EX$/) { inside = 1; print "B"; next }
      if (/^\.EE$/) { inside = 0; next }
      gsub(/\\-/, "-")
    }
    inside && /^\$ / { printf "$\t%d\t%s\n", FNR, substr($0, 3); next }
    inside { printf ">%d\t%s\n", FNR, $0; next }
    /^[ \t]*\$ / { printf "U\t%d\t%s\n", FNR, $0 }' "$1"
}

# readable FILE...: each exists and can be read, or examples.sh stops, naming it.
readable() {
  local file
  for file; do [[ -f $file && -r $file ]] || { echo "examples.sh: cannot read $file" >&2; exit 2; }; done
}

case ${1-} in
  output)
    (($# == 3)) || { echo "$usage" >&2; exit 2; }
    readable "$3"
    # It reads to the end, past the example, so that the awk before it is
    # never killed by SIGPIPE.
    examples "$3" | awk -F '\t' -v command="$2" '
      done { next }
      /^\$/ { if (found) done = 1; else found = ($3 == command); next }
      /^[BU]/ { if (found) done = 1; next }
      found { sub(/^>[0-9]*\t/, ""); print }
      END { exit !found }' || { echo "examples.sh: $3 has no example of \"$2\"" >&2; exit 1; }
    exit 0 ;;
  recipe)
    (($# == 3)) || { echo "$usage" >&2; exit 2; }
    readable "$3"
    awk -v want="$2" '
      /^<!-- recipe: [a-z-]+ -->$/ { name = $3; next }
      name != "" && /^```sh$/ { inside = 1; next }
      inside && /^```$/ { inside = 0; name = ""; next }
      inside && name == want { print; found = 1 }
      { name = inside ? name : "" }
      END { exit !found }' "$3" || { echo "examples.sh: $3 has no recipe \"$2\"" >&2; exit 1; }
    exit 0 ;;
  run) shift ;;
  *) echo "$usage" >&2; exit 2 ;;
esac

files=()
while (($#)) && [[ $1 != -- ]]; do files+=("$1") && shift; done
(($# >= 2 && ${#files[@]})) || { echo "$usage" >&2; exit 2; }
shift
readable "${files[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# Each block runs in a folder of its own, so the program's path is made absolute.
set -- "${@:1:$# - 1}" "$(realpath -- "${@: -1}")"
printf '#!/usr/bin/env bash\nexec %s "$@"\n' "$(printf '%q ' "$@")" >"$work/bin/odd-pair"
chmod +x "$work/bin/odd-pair"

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# run_block FILE: runs the commands collected in $commands, each of whose
# wanted output is in $work/want.K, in one bash, then checks each.
run_block() {
  ((${#commands[@]})) || return 0
  local k script session=$work/session.$blocks
  mkdir "$session"
  script="cd $(printf '%q' "$session") || exit"$'\n'
  for k in "${!commands[@]}"; do
    # What the command prints goes through a pipe, as to a terminal, not to a
    # file, which a file size limit would reach. The reader's process is
    # named before the command runs, whose own process substitutions would
    # take $! from it, and waited for, so that all it read is in its file.
    # The line end before the brace ends a comment at the end of a command.
    # shellcheck disable=SC2016 # the script's own variables, for where it runs
    printf -v script '%smkfifo %q && { cat %q >%q & } && examples_reader=$!\n{ %s\n} >%q 2>&1; echo $? >%q; wait "$examples_reader"\n' \
      "$script" "$work/pipe.$k" "$work/pipe.$k" "$work/out.$k" "${commands[k]#*$'\t'}" \
      "$work/pipe.$k" "$work/status.$k"
  done
  env -u BASH_ENV PATH="$work/bin:$PATH" bash -c "$script" </dev/null >/dev/null 2>&1
  for k in "${!commands[@]}"; do
    local where="$1:${commands[k]%%$'\t'*}: \$ ${commands[k]#*$'\t'}"
    if [[ ! -f $work/status.$k ]]; then
      fail "$where: did not run (an earlier command in its block ended the shell)"
    elif [[ $(<"$work/status.$k") == 0 ]] && cmp -s "$work/out.$k" "$work/want.$k"; then
      echo "ok: $where"
    else
      fail "$where: status $(<"$work/status.$k"); what it printed (<), against what the file shows (>):"
      diff "$work/out.$k" "$work/want.$k" | sed 's/^/  /'
    fi
  done
  rm -f "$work"/out.* "$work"/status.* "$work"/want.* "$work"/pipe.*
  commands=()
}

blocks=0
for file in "${files[@]}"; do
  examples "$file" >"$work/records"
  commands=() count=0
  while IFS= read -r record; do
    case $record in
      B) run_block "$file"; blocks=$((blocks + 1)) ;;
      '$'*)
        commands+=("${record#\$$'\t'}")
        : >"$work/want.$((${#commands[@]} - 1))"
        count=$((count + 1)) ;;
      U*)
        IFS=$'\t' read -r _ line text <<<"$record"
        fail "$file:$line: \"$text\" is not in a block of examples that this test runs" ;;
      *)
        if ((${#commands[@]})); then
          printf '%s\n' "${record#*$'\t'}" >>"$work/want.$((${#commands[@]} - 1))"
        else
          line=${record%%$'\t'*}
          fail "$file:${line#>}: a line in a block of examples before any command"
        fi ;;
    esac
  done <"$work/records"
  run_block "$file"
  ((count)) || fail "$file: no example"
done

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
