# Bash completion for quillo: the long options and their values, the
# configuration options, and file names.
_quillo() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]:-} option=
  # With "=" among the word breaks, "--eol=c" arrives as "--eol" "=" "c".
  if [[ $cur == = ]]; then
    option=$prev cur=
  elif [[ $prev == = ]]; then
    option=${COMP_WORDS[COMP_CWORD-2]:-}
  elif [[ $cur == --*=* ]]; then
    option=${cur%%=*} cur=${cur#*=}
  fi
  local values=
  case $option in
    --encoding) values="auto shift_jis utf-8 iso-2022-jp euc-jp" ;;
    --eol) values="lf crlf" ;;
    --ambiguous) values="narrow wide" ;;
    --quote-blanks | --join | --urls | --signature | --quote-signature | --message) values="on off" ;;
    --kinsoku) values="legacy jlreq" ;;
  esac
  if [[ -n $option ]]; then
    COMPREPLY=($(compgen -W "$values" -- "$cur"))
    return
  fi
  case $cur in
    --*)
      COMPREPLY=($(compgen -W "--pre --post --reflow --strict --encoding= --eol= --ambiguous= --quote-blanks
        --join --urls --signature --kinsoku= --width= --message --attribution= --quote-signature --help --version
        --" -- "$cur"))
      [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
      ;;
    -f*)
      # -fFILE: a format file joined to the option.
      COMPREPLY=($(compgen -f -P -f -- "${cur#-f}"))
      ;;
    -*)
      COMPREPLY=($(compgen -W "-f -ini -ini: -h" -- "$cur"))
      ;;
    *)
      COMPREPLY=($(compgen -f -- "$cur"))
      ;;
  esac
}
complete -o filenames -o bashdefault -F _quillo quillo
