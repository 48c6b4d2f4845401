#!/usr/bin/env bash
# The documentation's examples: each command after "$ " in a ```console block
# of a Markdown file, or in an .EX block under .SH EXAMPLES of a manual page,
# with the lines that follow it up to the next command or the block's end:
# what the command prints.
#
#   examples.sh run FILE... -- [emulator...] path/to/odd-pair
#       runs each example in bash, with the program as odd-pair on PATH; it
#       must print exactly those lines, and nothing on stderr. A mismatch
#       names the file and the line.
#   examples.sh output COMMAND FILE
#       prints the lines that FILE shows for its first example of COMMAND.
set -uo pipefail

usage="usage: examples.sh run FILE... -- [emulator...] path/to/odd-pair | examples.sh output COMMAND FILE"

# examples FILE: a line "$<TAB>LINE<TAB>COMMAND" for each example and a line
# ">OUTPUT" for each line it prints. In a manual page only "\-" is unescaped:
# the examples use no other troff escape.
examples() {
  awk '
    FILENAME ~ /\.md$/ { if (/^```console$/) { inside = 1; next } }
    FILENAME !~ /\.md$/ {
      if (/^\.SH/) section = $0
      if (section == ".SH EXAMPLES" && /^\.EX$/) { inside = 1; next }
      if (/^\.EE$/) inside = 0
      gsub(/\\-/, "-")
    }
    inside && /^```$/ { inside = 0 }
    inside && /^\$ / { printf "$\t%d\t%s\n", FNR, substr($0, 3); next }
    inside { print ">" $0 }' "$1"
}

case ${1-} in
  output)
    (($# == 3)) || { echo "$usage" >&2; exit 2; }
    examples "$3" | awk -F '\t' -v command="$2" '
      /^\$/ { if (found) exit; found = ($3 == command); next }
      found { print substr($0, 2) }
      END { exit !found }' || { echo "examples.sh: $3 has no example of \"$2\"" >&2; exit 1; }
    exit 0 ;;
  run) shift ;;
  *) echo "$usage" >&2; exit 2 ;;
esac

files=()
while (($#)) && [[ $1 != -- ]]; do files+=("$1") && shift; done
(($# >= 2 && ${#files[@]})) || { echo "$usage" >&2; exit 2; }
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/usr/bin/env bash\nexec %s "$@"\n' "$(printf '%q ' "$@")" >"$work/bin/odd-pair"
chmod +x "$work/bin/odd-pair"

failures=0
# check FILE LINE COMMAND: runs the command, whose wanted output is in
# $work/want.
check() {
  local where="$1:$2: \$ $3"
  PATH="$work/bin:$PATH" bash -c "$3" >"$work/stdout" 2>"$work/stderr"
  local status=$?
  if ((status == 0)) && cmp -s "$work/stdout" "$work/want" && [[ ! -s $work/stderr ]]; then
    echo "ok: $where"
    return
  fi
  echo "FAILED: $where: status $status; what it printed (<), against what the file shows (>):"
  diff "$work/stdout" "$work/want" | sed 's/^/  /'
  sed 's/^/  stderr: /' "$work/stderr"
  failures=$((failures + 1))
}

for file in "${files[@]}"; do
  count=0 line='' command=''
  while IFS= read -r record; do
    if [[ $record == '$'* ]]; then
      [[ -n $line ]] && check "$file" "$line" "$command"
      IFS=$'\t' read -r _ line command <<<"$record"
      : >"$work/want"
      count=$((count + 1))
    else
      printf '%s\n' "${record#>}" >>"$work/want"
    fi
  done < <(examples "$file")
  [[ -n $line ]] && check "$file" "$line" "$command"
  ((count)) || { echo "FAILED: $file: no example"; failures=$((failures + 1)); }
done

if ((failures)); then
  echo "$failures example(s) failed"
  exit 1
fi
