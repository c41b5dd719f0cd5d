#!/usr/bin/env bash
# The mutt wrapper with an editor stand-in: it fills the body of what was
# written and keeps the headers and the signature as they are.
# Usage: mutt_wrapper_test.sh QUILLO CONTRIB
set -euo pipefail
export LC_ALL=C.UTF-8  # the expected lines are cut in characters
quillo=$1 contrib=$(cd "$2" && pwd)  # a case below runs in another directory
[[ $quillo != */* ]] || quillo=$(realpath "$quillo")
work=$(mktemp -d)
mounted=
trap '[ -z "$mounted" ] || umount "$mounted"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

long=$(printf 'あいうえおかきくけこ%.0s' 1 2 3 4 5 6 7 8)
# The stand-in "editor" types a paragraph at the end of the body; like a
# real one, it takes a name beginning with "-" for an option.
cat > "$work/typist" <<TYPIST
#!/bin/sh
case \$1 in -*) echo "typist: unknown option \$1" >&2; exit 2 ;; esac
printf '%s\n' '$long' >> "\$1"
TYPIST
chmod +x "$work/typist"
# This one writes what the user typed into $work/typed over the draft.
editor="cp $work/typed"

printf 'From: a@example.jp\nSubject: Re: 会議\n\n' > "$work/msg"
printf 'こんにちは。\n' >> "$work/msg"
chmod 640 "$work/msg"
QUILLO=$quillo QUILLO_EDITOR="$work/typist" "$contrib/mutt/quillo-edit" "$work/msg"
expected=$(printf 'From: a@example.jp\nSubject: Re: 会議\n\nこんにちは。\n%s\n%s\n%s' \
  "${long:0:35}" "${long:35:35}" "${long:70}")
[ "$(cat "$work/msg")" = "$expected" ] || fail "filled message: $(cat "$work/msg")"
# The filled message replaced the draft and took its permissions.
[ "$(ls -l "$work/msg" | cut -c1-10)" = -rw-r----- ] || fail "permissions: $(ls -l "$work/msg")"
# The width is $QUILLO_WIDTH's.
printf 'From: a@example.jp\n\nこんにちは。\n' > "$work/narrow"
QUILLO=$quillo QUILLO_WIDTH=40 QUILLO_EDITOR="$work/typist" "$contrib/mutt/quillo-edit" "$work/narrow"
[ "$(sed -n 4p "$work/narrow")" = "${long:0:20}" ] || fail "QUILLO_WIDTH=40: $(cat "$work/narrow")"

# A name that a tool could take for an option, an awk assignment or
# standard input names the draft all the same.
filled=$(printf 'こんにちは。\n%s\n%s\n%s' "${long:0:35}" "${long:35:35}" "${long:70}")
for name in a=b - -x; do
  printf 'こんにちは。\n' > "$work/$name"
  (cd "$work" && QUILLO=$quillo QUILLO_EDITOR="$work/typist" "$contrib/mutt/quillo-edit" "$name")
  [ "$(cat "$work/$name")" = "$filled" ] || fail "draft named $name: $(cat "$work/$name")"
done

# Any TMPDIR works (awk would read "\t" in a name as a TAB), and its
# scratch files go; one that cannot take them is passed over for /tmp.
odd='tmp\tmp dir'
mkdir "$work/$odd"
for tmp in "$work/$odd" "$work/missing"; do
  printf '%s\n' "$long" > "$work/typed" && : > "$work/t"
  TMPDIR=$tmp QUILLO=$quillo QUILLO_EDITOR=$editor "$contrib/mutt/quillo-edit" "$work/t"
  [ "$(cat "$work/t")" = "${filled#*$'\n'}" ] || fail "TMPDIR=$tmp: $(cat "$work/t")"
done
[ -z "$(ls -A "$work/$odd")" ] || fail "scratch files left: $(ls -A "$work/$odd")"

# The quoted mail mutt put in is re-filled at its depth, with no comb.
printf '> > %s\n> > %s\n\n' "${long:0:30}" "${long:30:3}。" > "$work/typed" && : > "$work/quoted"
QUILLO=$quillo QUILLO_EDITOR=$editor "$contrib/mutt/quillo-edit" "$work/quoted"
[ "$(cat "$work/quoted")" = "$(printf '> > %s\n' "${long:0:33}。")" ] || fail "quoted: $(cat "$work/quoted")"

# Only the quoted text has its wrapped lines joined: a line of your own
# stays a line (the closing one is not pulled up behind a long line), and
# the quoted mail is measured as a whole (the short lines of its second
# run were not wrapped, so they stay apart).
{
  printf 'From: a@example.jp\nSubject: Re: 会議\n\n> %s\n> %s\n\n' "${long:0:30}" "${long:30:3}。"
  printf '%s\nよろしくお願いいたします。\n> %s\n> %s\n' "${long:0:40}" "${long:0:20}。" "${long:0:24}。"
} > "$work/typed"
: > "$work/own"
QUILLO=$quillo QUILLO_EDITOR=$editor "$contrib/mutt/quillo-edit" "$work/own"
expected=$(printf 'From: a@example.jp\nSubject: Re: 会議\n\n> %s\n\n%s\n%s\nよろしくお願いいたします。\n> %s\n> %s' \
  "${long:0:33}。" "${long:0:35}" "${long:35:5}" "${long:0:20}。" "${long:0:24}。")
[ "$(cat "$work/own")" = "$expected" ] || fail "own lines: $(cat "$work/own")"

# Reports name the lines of the draft, in their order: the line the editor
# left, and the output line of the filled draft that is too long.
word=$(printf 'abcdefghij%.0s' 1 2 3 4 5 6 7 8 9)
{
  printf 'From: a@example.jp\nSubject: Re: 会議\n\n> %s\n> %s\n\n' "${long:0:30}" "${long:30:3}。"
  printf '%s\n> %s\n> 続き\n%s\n-- \n%s\n' "$long" "$word" "$word" "$word"
} > "$work/typed"
: > "$work/lines"
(cd "$work" && QUILLO=$quillo QUILLO_EDITOR=$editor "$contrib/mutt/quillo-edit" lines 2> err)
grep -v '^lines:[0-9]*: warning: ' "$work/err" && fail "a report names no draft line"
reported=
while IFS=: read -r name line rest; do
  [[ $rest =~ \(output\ line\ ([0-9]+)\)$ ]] || fail "no output line: $rest"
  out=${BASH_REMATCH[1]}
  [[ $(sed -n "${line}p" "$work/typed") == *"$word" ]] || fail "line $line of the draft: $rest"
  [[ $(sed -n "${out}p" "$work/lines") == *"$word" ]] || fail "line $out of the filled draft: $rest"
  reported+=" $line"
done < <(grep '行長' "$work/err")
[ "$reported" = " 8 10" ] || fail "reported lines:$reported; $(cat "$work/err")"

# A signature stays as written, however long its lines; no headers.
printf '本文\n-- \n%s\n' "$long" > "$work/typed" && : > "$work/sig"
QUILLO=$quillo QUILLO_EDITOR=$editor "$contrib/mutt/quillo-edit" "$work/sig"
[ "$(cat "$work/sig")" = "$(printf '本文\n-- \n%s' "$long")" ] || fail "signature: $(cat "$work/sig")"

# An editor that fails leaves the message as it was, and says so.
printf '%s\n' "$long" > "$work/keep"
if QUILLO=$quillo QUILLO_EDITOR=false "$contrib/mutt/quillo-edit" "$work/keep"; then fail "editor failure passed"; fi
[ "$(cat "$work/keep")" = "$long" ] || fail "kept after editor failure"

# A quillo that fails, missing or after writing half its output, leaves
# the message as the editor left it, and the wrapper says so.
printf '#!/bin/sh\necho half\necho "quillo: broken" >&2\nexit 3\n' > "$work/broken"
chmod +x "$work/broken"
for q in /nonexistent/quillo "$work/broken"; do
  printf 'こんにちは。\n' > "$work/keep"
  QUILLO=$q QUILLO_EDITOR="$work/typist" "$contrib/mutt/quillo-edit" "$work/keep" 2> "$work/err" ||
    fail "$q: the wrapper failed"
  [ "$(cat "$work/keep")" = "$(printf 'こんにちは。\n%s' "$long")" ] || fail "$q: not kept: $(cat "$work/keep")"
  grep -q 'left as written' "$work/err" || fail "$q: not said: $(cat "$work/err")"
done

# A draft the editor left as it was is not touched: the mailer sees it
# unmodified, by its time stamp too, and can offer to abort.
printf 'From: a@example.jp\n\n> %s\n%s\n' "$long" "$long" > "$work/same"
touch -d '2001-02-03 04:05:06' "$work/same"
cp -p "$work/same" "$work/same.orig"
QUILLO=$quillo QUILLO_EDITOR=true "$contrib/mutt/quillo-edit" "$work/same"
cmp -s "$work/same" "$work/same.orig" || fail "unchanged draft rewritten: $(cat "$work/same")"
[ "$(stat -c %Y "$work/same")" = "$(stat -c %Y "$work/same.orig")" ] || fail "unchanged draft touched"

# On a full disk: the draft's TABs expand, so the filled message is larger
# than the whole file system, though the draft fits. The draft stays as it
# was, nothing of the attempt is left beside it, and the wrapper says why.
mkdir "$work/full" "$work/scratch"
if mount -t tmpfs -o size=64k tmpfs "$work/full" 2>/dev/null; then
  mounted=$work/full
  for _ in $(seq 3000); do printf 'a\tb\tc\td\te\tf\tg\th\n'; done > "$work/typed"
  cp "$work/typed" "$work/draft.orig"
  : > "$work/full/draft"
  if TMPDIR=$work/scratch QUILLO=$quillo QUILLO_EDITOR=$editor "$contrib/mutt/quillo-edit" "$work/full/draft" 2> "$work/err"; then
    fail "a full disk passed"
  fi
  cmp -s "$work/full/draft" "$work/draft.orig" || fail "draft changed on a full disk"
  [ "$(ls -A "$work/full")" = draft ] || fail "left on a full disk: $(ls -A "$work/full")"
  [ -z "$(ls -A "$work/scratch")" ] || fail "scratch files left on a full disk: $(ls -A "$work/scratch")"
  grep -q 'No space left on device' "$work/err" && grep -q 'left as written' "$work/err" ||
    fail "full disk not said: $(cat "$work/err")"
else
  echo "note: cannot mount a tmpfs here; the full-disk case is skipped"
fi
# A quoted line that decodes to a directive stays text: the reply holds it
# and none of the file it names, in either mode of the wrapper.
for mode in --reflow --post; do
  mkdir -p "$work/attack" && cd "$work/attack"
  printf 'PRIVATE KEY\n' > secret
  printf 'From: a@example.jp\n\n\357\273\277\033(B@incn(secret)\n> \033(B@incn(secret)\n' > "$work/typed"
  : > draft
  QUILLO=$quillo QUILLO_EDITOR=$editor QUILLO_EDIT_MODE=$mode "$contrib/mutt/quillo-edit" draft
  ! grep -q 'PRIVATE KEY' draft || fail "$mode: the reply holds the named file"
  [ "$(grep -c '@incn(secret)' draft)" = 2 ] || fail "$mode: a line was lost: $(cat -v draft)"
  cd "$work"
done

# With reports to show, the wrapper waits for Enter only at a terminal
# (standard input and error) and unless QUILLO_EDIT_WAIT=0; otherwise it
# never reads a key. The idle FIFO is open for writing too, so a read of
# it would hang.
printf '%s\n' "$word" > "$work/typed"
mkfifo "$work/idle"
: > "$work/w"
timeout 20 env QUILLO="$quillo" QUILLO_EDITOR="$editor" "$contrib/mutt/quillo-edit" "$work/w" 0<> "$work/idle" 2> "$work/err" ||
  fail "off a terminal: ended with $?"
grep -q "^$work/w:1: warning: " "$work/err" || fail "off a terminal, no reports: $(cat "$work/err")"
if command -v script >/dev/null; then
  exec 4<> "$work/idle"  # the keys typed at the terminal
  run="QUILLO=$quillo QUILLO_EDITOR='$editor' $contrib/mutt/quillo-edit $work/w"
  for case in "waits|$run" "no wait|QUILLO_EDIT_WAIT=0 $run" "no wait|$run 0<> $work/idle" \
              "no wait|$run 2> $work/err"; do
    : > "$work/w" && rm -f "$work/done"
    SHELL=/bin/sh timeout 20 script -qec "${case#*|}; touch $work/done" /dev/null <&4 > "$work/screen" &
    pid=$!
    if [ "${case%%|*}" = waits ]; then
      for _ in $(seq 200); do grep -q 'press Enter' "$work/screen" && break; sleep 0.05; done
      sleep 0.3
      grep -q 'press Enter' "$work/screen" || fail "${case#*|}: no prompt: $(cat "$work/screen")"
      [ ! -e "$work/done" ] || fail "${case#*|}: did not wait"
      printf '\n' >&4
    fi
    wait "$pid" || fail "${case#*|}: ended with $?: $(cat "$work/screen")"
    [ -e "$work/done" ] || fail "${case#*|}: the wrapper did not end"
    [ "${case%%|*}" = waits ] || ! grep -q 'press Enter' "$work/screen" || fail "${case#*|}: prompted"
    grep -q "$work/w:1: warning: " "$work/screen" "$work/err" || fail "${case#*|}: no reports"
  done
  exec 4>&-
else
  echo "note: no script(1) here; the wait at a terminal is not checked"
fi
echo "mutt wrapper: all passed"
