#!/usr/bin/env bash
# The Bash completion, called as Bash calls it; the Zsh completion loaded
# by compinit in a real Zsh.
# Usage: completion_test.sh CONTRIB
set -euo pipefail
contrib=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$contrib/completion/quillo.bash"

# complete WORDS... : the replies for the last word.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _quillo
  echo "${COMPREPLY[*]}"
}
[ "$(complete_words quillo --p)" = "--pre --post" ] || fail "--p: $(complete_words quillo --p)"
[ "$(complete_words quillo --kinsoku = j)" = "jlreq" ] || fail "--kinsoku = j"
[ "$(complete_words quillo --join=o)" = "on off" ] || fail "--join=o"
[ "$(complete_words quillo --enc)" = "--encoding=" ] || fail "--enc"
[ "$(complete_words quillo --encoding = u)" = "utf-8" ] || fail "--encoding = u"
[ "$(complete_words quillo --eol =)" = "lf crlf" ] || fail "--eol ="
[ "$(complete_words quillo --ambiguous=n)" = "narrow" ] || fail "--ambiguous=n"
[ "$(complete_words quillo -i)" = "-ini -ini:" ] || fail "-i"
[ "$(complete_words quillo --quote-s)" = "--quote-signature" ] || fail "--quote-s"
[ "$(complete_words quillo --message=o)" = "on off" ] || fail "--message=o"
[ "$(complete_words quillo --attr)" = "--attribution=" ] || fail "--attr"
cd "$work"
touch reply.mpp narrow.dat
[ "$(complete_words quillo rep)" = "reply.mpp" ] || fail "file"
[ "$(complete_words quillo -fna)" = "-fnarrow.dat" ] || fail "-fFILE"
[ "$(complete -p quillo)" = "complete -o bashdefault -o filenames -F _quillo quillo" ] || fail "registered"

if command -v zsh >/dev/null; then
  zsh -n "$contrib/completion/_quillo" || fail "zsh syntax"
  out=$(ZDOTDIR=$work zsh -fc "fpath=('$contrib/completion' \$fpath); autoload -Uz compinit; compinit -u -d '$work/zcd'; print -r -- \${_comps[quillo]}")
  [ "$out" = "_quillo" ] || fail "zsh does not take _quillo: $out"
else
  echo "no zsh: its completion is not checked"
fi
echo "completion: all passed"
