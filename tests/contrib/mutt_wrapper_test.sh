#!/usr/bin/env bash
# The mutt wrapper with an editor stand-in: it fills the body of what was
# written and keeps the headers and the signature as they are.
# Usage: mutt_wrapper_test.sh QUILLO CONTRIB
set -euo pipefail
export LC_ALL=C.UTF-8  # the expected lines are cut in characters
quillo=$1 contrib=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

long=$(printf 'あいうえおかきくけこ%.0s' 1 2 3 4 5 6 7 8)
# The stand-in "editor" types a paragraph at the end of the body.
cat > "$work/typist" <<TYPIST
#!/bin/sh
printf '%s\n' '$long' >> "\$1"
TYPIST
chmod +x "$work/typist"

printf 'From: a@example.jp\nSubject: Re: 会議\n\n' > "$work/msg"
printf 'こんにちは。\n' >> "$work/msg"
QUILLO=$quillo QUILLO_EDITOR="$work/typist" "$contrib/mutt/quillo-edit" "$work/msg"
expected=$(printf 'From: a@example.jp\nSubject: Re: 会議\n\nこんにちは。\n%s\n%s\n%s' \
  "${long:0:35}" "${long:35:35}" "${long:70}")
[ "$(cat "$work/msg")" = "$expected" ] || fail "filled message: $(cat "$work/msg")"

# The quoted mail mutt put in is re-filled at its depth, with no comb.
printf '> > %s\n> > %s\n\n' "${long:0:30}" "${long:30:3}。" > "$work/quoted"
QUILLO=$quillo QUILLO_EDITOR=true "$contrib/mutt/quillo-edit" "$work/quoted"
[ "$(cat "$work/quoted")" = "$(printf '> > %s\n' "${long:0:33}。")" ] || fail "quoted: $(cat "$work/quoted")"

# A signature stays as written, however long its lines; no headers.
printf '本文\n-- \n%s\n' "$long" > "$work/sig"
QUILLO=$quillo QUILLO_EDITOR=true "$contrib/mutt/quillo-edit" "$work/sig"
[ "$(cat "$work/sig")" = "$(printf '本文\n-- \n%s' "$long")" ] || fail "signature: $(cat "$work/sig")"

# An editor that fails leaves the message as it was, and says so.
printf '%s\n' "$long" > "$work/keep"
if QUILLO=$quillo QUILLO_EDITOR=false "$contrib/mutt/quillo-edit" "$work/keep"; then fail "editor failure passed"; fi
[ "$(cat "$work/keep")" = "$long" ] || fail "kept after editor failure"
# So does a quillo that fails.
QUILLO=/nonexistent/quillo QUILLO_EDITOR=true "$contrib/mutt/quillo-edit" "$work/keep" 2>/dev/null
[ "$(cat "$work/keep")" = "$long" ] || fail "kept after quillo failure"
echo "mutt wrapper: all passed"
