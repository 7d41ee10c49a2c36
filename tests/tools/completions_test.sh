#!/usr/bin/env bash
# The bash completions of qz and qorsend, sourced into bash as bash-completion sources them and
# asked as bash asks them (COMP_WORDS, COMP_CWORD): options, the values of options, commands,
# and file names (for qz -d and -t only the containers).
# Usage: completions_test.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir notes.d
touch notes.txt notes.txt.qz "name with blanks.qz"
status=0

# Completes the words given, the last one being the word under the cursor; prints what is
# offered, one a line, sorted.
complete_words() {
  local function=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$function"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect() {
  local what=$1 wanted=$2 got=$3
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: $what: wanted [$wanted], got [$got]"
    status=1
  fi
}

# shellcheck source=/dev/null
source "$source_dir/packaging/completions/qz"
# shellcheck source=/dev/null
source "$source_dir/packaging/completions/qorsend"
complete -p qz | grep -q -- '-F _qz' || { echo "FAIL: qz has no completion"; status=1; }
complete -p qorsend | grep -q -- '-F _qorsend' \
  || { echo "FAIL: qorsend has no completion"; status=1; }

expect "qz --fo" "--force" "$(complete_words _qz qz --fo)"
expect "qz --up" "--update" "$(complete_words _qz qz --up)"
expect "qz --na" "--name" "$(complete_words _qz qz --na)"
expect "qz --sy" $'--sync\n--synchronous' "$(complete_words _qz qz --sy)"
expect "qz --be" "--best" "$(complete_words _qz qz --be)"
# The value of --name is no operand: the command stays unpack.
expect "qz -d --name x notes" $'notes.d\nnotes.txt.qz' "$(complete_words _qz qz -d --name x notes)"
expect "qz -j" $'0\n1\n2\n4\n8' "$(complete_words _qz qz -j '')"
expect "qz notes" $'notes.d\nnotes.txt\nnotes.txt.qz' "$(complete_words _qz qz notes)"
expect "qz -d notes" $'notes.d\nnotes.txt.qz' "$(complete_words _qz qz -d notes)"
expect "qz -dc notes" $'notes.d\nnotes.txt.qz' "$(complete_words _qz qz -dc notes)"
expect "qz unpack notes" $'notes.d\nnotes.txt.qz' "$(complete_words _qz qz unpack notes)"
expect "qz test name" "name with blanks.qz" "$(complete_words _qz qz test name)"
expect "qz -o notes (any file)" $'notes.d\nnotes.txt\nnotes.txt.qz' \
  "$(complete_words _qz qz -d x.qz -o notes)"
# -od: d is the value of -o, not the command.
expect "qz -od notes" $'notes.d\nnotes.txt\nnotes.txt.qz' "$(complete_words _qz qz -od a notes)"

expect "qorsend c" $'close\ncompress' "$(complete_words _qorsend qorsend c)"
expect "qorsend --ver" "--version" "$(complete_words _qorsend qorsend --ver)"
expect "qorsend compress notes" $'notes.d\nnotes.txt\nnotes.txt.qz' \
  "$(complete_words _qorsend qorsend compress notes)"
expect "qorsend send --cl" "--class" "$(complete_words _qorsend qorsend send --cl)"
expect "qorsend compress --cl" "" "$(complete_words _qorsend qorsend compress --cl)"

[ $status -eq 0 ] && echo "the completions of qz and qorsend offer options, commands and files"
exit $status
