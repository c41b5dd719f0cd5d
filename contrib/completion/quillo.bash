# Bash completion for quillo: the long options and their values, the
# configuration options, and file names.

# The word as the shell will read it: "my\ r" and "'my r" are "my r".
_quillo_dequote() {
  local word=$1 i
  REPLY=
  case $word in
    \'*) REPLY=${word#\'} REPLY=${REPLY%\'} ;;
    \"*) REPLY=${word#\"} REPLY=${REPLY%\"} ;;
    *)
      for ((i = 0; i < ${#word}; i++)); do
        [[ ${word:i:1} == \\ ]] && ((i++))
        REPLY+=${word:i:1}
      done
      ;;
  esac
}

# _quillo_reply PREFIX ARGS...: the replies of compgen ARGS, each with
# PREFIX (the part of the word before the value), one a line: a name with
# blanks or glob characters stays one reply.
_quillo_reply() {
  local prefix=$1
  shift
  mapfile -t COMPREPLY < <(compgen -P "$prefix" "$@")
}

# _quillo_files PREFIX WORD: the files WORD begins, after PREFIX ("-f").
_quillo_files() {
  _quillo_dequote "$2"
  local name=$REPLY
  # Only file names are quoted as such: "--encoding=" must keep its "=".
  compopt -o filenames 2>/dev/null
  _quillo_reply "$1" -f -- "$name"
  # Behind a prefix Bash cannot see a directory: give it its "/".
  if [[ -n $1 && ${#COMPREPLY[@]} -eq 1 && -d ${COMPREPLY[0]#"$1"} ]]; then
    COMPREPLY[0]+=/
    compopt -o nospace 2>/dev/null
  fi
}

_quillo() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]:-}
  local option= value= prefix= i
  COMPREPLY=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      _quillo_files "" "$cur"
      return
    fi
  done
  # "--eol=c" and "-ini:f" arrive as one word, or, with "=" or ":" among
  # the word breaks, as "--eol" "=" "c": then the reply replaces only the
  # value, else the whole word.
  if [[ $cur == [=:] ]]; then
    option=$prev$cur
  elif [[ $prev == [=:] ]]; then
    option=${COMP_WORDS[COMP_CWORD-2]:-}$prev value=$cur
  elif [[ $cur == --*=* ]]; then
    option=${cur%%=*}= value=${cur#*=} prefix=$option
  elif [[ $cur == -ini:* ]]; then
    option=-ini: value=${cur#-ini:} prefix=$option
  fi
  local values=
  case $option in
    '') ;;
    --encoding=) values="auto shift_jis utf-8 iso-2022-jp euc-jp" ;;
    --eol=) values="lf crlf" ;;
    --ambiguous=) values="narrow wide" ;;
    --quote-blanks= | --join= | --urls= | --signature= | --quote-signature=) values="on off" ;;
    --message=) values="on off 1" ;;
    --kinsoku=) values="legacy jlreq" ;;
    --line-break=) values="tokens unicode" ;;
    --width=) values=71 ;;  # the default break column
    -ini:)
      _quillo_files "$prefix" "$value"
      return
      ;;
    *) return ;;
  esac
  if [[ -n $option ]]; then
    _quillo_reply "$prefix" -W "$values" -- "$value"
    return
  fi
  local long="--pre --post --reflow --strict --encoding= --eol= --ambiguous= --quote-blanks
    --join --urls --signature --kinsoku= --line-break= --width= --message --attribution= --quote-signature --help --version --"
  case $cur in
    --*) _quillo_reply "" -W "$long" -- "$cur" ;;
    -f* | -F*)
      # -fFILE: a format file joined to the option.
      _quillo_files "${cur:0:2}" "${cur:2}"
      return
      ;;
    -*) _quillo_reply "" -W "-f -ini -ini: -h $long" -- "$cur" ;;
    *)
      _quillo_files "" "$cur"
      return
      ;;
  esac
  # An option that takes its value behind "=" or ":" is not ended by a blank.
  [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *[=:] ]] && compopt -o nospace 2>/dev/null
  return 0
}
complete -F _quillo quillo
