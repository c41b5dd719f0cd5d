#!/usr/bin/env bash
# The Bash completion, called as Bash calls it; the Zsh completion loaded
# by compinit in a real Zsh.
# Usage: completion_test.sh CONTRIB
set -euo pipefail
contrib=$(cd "$1" && pwd)  # the cases run in a scratch directory
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$contrib/completion/quillo.bash"

# offer LINE: what the completion offers at the end of LINE, as Bash calls
# it: the words split at blanks and at the word breaks (not inside quotes
# or after a backslash), each reply made whole again (readline replaces
# only the text after the last break, or after an opening quote), one a
# line, sorted; $options holds what it asked compopt for.
compopt() { options+=" $*"; }
offer() {
  local line=$1 word= kind last= stem= since= quoted= c i
  COMP_WORDS=()
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [[ -n $quoted ]]; then kind=word
    elif [[ $c == [\'\"] ]]; then kind=word quoted=1 stem=$since
    elif [[ $c == \\ ]]; then kind=word c+=${line:(++i):1}
    elif [[ $c == [[:blank:]] ]]; then kind=blank
    elif [[ $COMP_WORDBREAKS == *"$c"* ]]; then kind=break
    else kind=word
    fi
    if [[ $kind != "$last" && -n $word ]]; then COMP_WORDS+=("$word") word=; fi
    [[ $kind == blank ]] || word+=$c
    case $kind in
      blank) since= stem= ;;
      break) since+=$c stem=$since ;;
      *) since+=$c ;;
    esac
    last=$kind
  done
  COMP_WORDS+=("$word")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$line COMP_POINT=${#line}
  COMPREPLY=() options=
  _quillo quillo "$word" "${COMP_WORDS[COMP_CWORD-1]}"
  for c in "${COMPREPLY[@]}"; do printf '%s%s\n' "$stem" "$c"; done | LC_ALL=C sort
}

cd "$work"
touch reply.mpp narrow.dat quillow.ini 'my reply.mpp' 'a*b.mpp' aXb.mpp '[x].mpp' x.mpp -- --odd.mpp
mkdir conf
# Each case: the line, then the words it is completed to, "|" between.
cases=(
  "quillo --p|--pre|--post"
  "quillo --enc|--encoding="
  "quillo --ki|--kinsoku="
  "quillo --encoding=|--encoding=auto|--encoding=euc-jp|--encoding=iso-2022-jp|--encoding=shift_jis|--encoding=utf-8"
  "quillo --encoding=u|--encoding=utf-8"
  "quillo --kinsoku=|--kinsoku=jlreq|--kinsoku=legacy"
  "quillo --kinsoku=j|--kinsoku=jlreq"
  "quillo --line-break=|--line-break=tokens|--line-break=unicode"
  "quillo --eol=|--eol=crlf|--eol=lf"
  "quillo --ambiguous=n|--ambiguous=narrow"
  "quillo --quote-blanks=|--quote-blanks=off|--quote-blanks=on"
  "quillo --post --join=o|--join=off|--join=on"
  "quillo --urls=of|--urls=off"
  "quillo --signature=|--signature=off|--signature=on"
  "quillo --width=|--width=71"
  "quillo --quote-s|--quote-signature"
  "quillo --message=o|--message=off|--message=on"
  "quillo --attr|--attribution="
  "quillo --width=9"
  "quillo --pre=x"
  "quillo -i|-ini|-ini:"
  "quillo -fna|-fnarrow.dat"
  "quillo -Fmy|-Fmy reply.mpp"
  "quillo -fco|-fconf/"
  "quillo -ini:|-ini:--odd.mpp|-ini:[x].mpp|-ini:a*b.mpp|-ini:aXb.mpp|-ini:conf|-ini:my reply.mpp|-ini:narrow.dat|-ini:quillow.ini|-ini:reply.mpp|-ini:x.mpp"
  "quillo -ini:qu|-ini:quillow.ini"
  "quillo -ini:my|-ini:my reply.mpp"
  "quillo rep|reply.mpp"
  "quillo my|my reply.mpp"
  "quillo my\\ r|my reply.mpp"
  "quillo 'my r|my reply.mpp"
  "quillo a|a*b.mpp|aXb.mpp"
  "quillo a\\*|a*b.mpp"
  "quillo [|[x].mpp"
  "quillo --post --s|--signature|--strict"
  "quillo -- --o|--odd.mpp"
)
default_breaks=$COMP_WORDBREAKS
for breaks in "$default_breaks" "${default_breaks//=/}" "${default_breaks//[=:]/}"; do
  COMP_WORDBREAKS=$breaks
  for case in "${cases[@]}"; do
    line=${case%%|*} want=
    [[ $case != *\|* ]] || want=$(tr '|' '\n' <<<"${case#*|}" | LC_ALL=C sort)
    got=$(offer "$line")
    [ "$got" = "$want" ] || fail "breaks $(printf %q "$breaks"): '$line' offers: ${got//$'\n'/|}"
  done
done
COMP_WORDBREAKS=$default_breaks
# File names are quoted as such (a blank, "*" or "[" escaped), option
# names never: "--encoding=" keeps its "=" bare, and no blank after it.
for line in "quillo my" "quillo -fmy" "quillo -ini:my"; do
  offer "$line" >/dev/null
  [[ $options == *filenames* ]] || fail "'$line': not quoted as file names"
done
offer "quillo --enc" >/dev/null
[[ $options == *nospace* && $options != *filenames* ]] || fail "--enc: options$options"
offer "quillo --pre" >/dev/null
[[ $options != *nospace* ]] || fail "--pre: no blank after it"
[ "$(complete -p quillo)" = "complete -F _quillo quillo" ] || fail "registered: $(complete -p quillo)"

if command -v zsh >/dev/null; then
  zsh -n "$contrib/completion/_quillo" || fail "zsh syntax"
  out=$(ZDOTDIR=$work zsh -fc "fpath=('$contrib/completion' \$fpath); autoload -Uz compinit; compinit -u -d '$work/zcd'; print -r -- \${_comps[quillo]}")
  [ "$out" = "_quillo" ] || fail "zsh does not take _quillo: $out"
else
  echo "no zsh: its completion is not checked"
fi
echo "completion: all passed"
