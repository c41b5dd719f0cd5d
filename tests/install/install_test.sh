#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses what it installed:
# the program, both manual pages (linted, and shown by man), the examples,
# the editor files and the completions.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/quillo share/man/man1/quillo.1 share/man/ja/man1/quillo.1 \
         share/doc/quillo/examples/format.dat share/doc/quillo/examples/quillow.ini \
         share/doc/quillo/examples/reply.mpp share/doc/quillo/examples/mail.eml share/quillo/vim/plugin/quillo.vim share/quillo/vim/doc/quillo.txt \
         share/quillo/emacs/quillo.el share/quillo/mutt/quillo-edit \
         share/bash-completion/completions/quillo share/zsh/site-functions/_quillo \
         share/locale/en/LC_MESSAGES/quillo.mo share/locale/ja/LC_MESSAGES/quillo.mo; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/share/quillo/mutt/quillo-edit" ] || fail "the wrapper is not executable"

version=$("$prefix/bin/quillo" --version)
[[ $version =~ ^quillo\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version: $version"
"$prefix/bin/quillo" --help | grep -q -- '--post' || fail "--help lacks --post"
# The installed program finds its catalogs wherever the tree was installed.
if [ "$(LC_ALL=en_US.UTF-8 locale charmap 2>/dev/null)" = UTF-8 ]; then
  usage=$(LC_ALL=en_US.UTF-8 LANGUAGE= "$prefix/bin/quillo" --help | head -n 1)
  [ "$usage" = "Usage: quillo [OPTION]... FILE" ] || fail "--help in en_US.UTF-8: $usage"
else
  echo "no locale en_US.UTF-8 (scripts/install-deps makes it): the English catalog is not tried" >&2
fi
# The installed program formats an installed example.
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
cp "$prefix/share/doc/quillo/examples/"* "$work/"
(cd "$work" && "$prefix/bin/quillo" reply.mpp) || fail "the example"
[ -s "$work/reply.txt" ] || fail "no reply.txt"
# It reads a saved message, an HTML one too, through the modules installed
# with it.
for module in quillo-message.so quillo-html.so; do
  [ -n "$(find "$prefix" -name "$module")" ] || fail "not installed: $module"
done
"$prefix/bin/quillo" --pre "$work/mail.eml" | iconv -f ISO-2022-JP -t UTF-8 | grep -q 'さんは書きました:' ||
  fail "the saved message"
printf 'From: a@example.jp\nContent-Type: text/html\n\n<p>the <b>HTML</b> body</p>\n' |
  "$prefix/bin/quillo" --pre 2>/dev/null | grep -q '^the HTML body$' || fail "an HTML message"

# The pages carry the program's version, pass the linter and render.
for page in share/man/man1/quillo.1 share/man/ja/man1/quillo.1; do
  grep -q "quillo ${version#quillo }" "$prefix/$page" || fail "$page does not carry $version"
  mandoc -T lint -W warning "$prefix/$page" || fail "$page: mandoc lint"
  MANWIDTH=80 man -l -P cat "$prefix/$page" > "$work/page.txt" 2>/dev/null || fail "$page: man -l"
  grep -q -- '--strict' "$work/page.txt" || fail "$page: rendered page lacks --strict"
done
for page in share/man/man1/quillo.1 share/man/ja/man1/quillo.1; do
  warnings=$(MANWIDTH=80 man --warnings -l -P cat "$prefix/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: man --warnings: $warnings"
done
MANPATH="$prefix/share/man" MANWIDTH=80 man -P cat quillo 2>/dev/null | grep -q "^NAME" || fail "man quillo"
echo "install: all passed"
