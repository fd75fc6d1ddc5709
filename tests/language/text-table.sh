#!/usr/bin/env bash
# make-text-table on small catalogues: what becomes a row of the table (continued
# strings, escapes, a translation's own quotes), what stays out (the header, fuzzy and
# empty entries), and what is refused with its file and line.
#   tests/language/text-table.sh MAKE_TEXT_TABLE
set -euo pipefail
tool=${1:?make-text-table}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cat >"$tmp/en.po" <<'PO'
# a comment
msgid ""
msgstr "Language: en\n"

msgid "沈黙"
msgstr "Silence"

#, fuzzy
msgid "敗北"
msgstr "Defeat?"

msgid "観戦モード"
msgstr ""

msgid "『{0}』が"
"見つかりません"
msgstr "\"{0}\" "
"was not found\n\ttab \\ back?"
PO
"$tool" "$tmp/out.inc" "$tmp/en.po" || fail "a good catalogue was refused"
expected='{"en", "沈黙", "Silence"},
{"en", "『{0}』が見つかりません", "\"{0}\" was not found\012\011tab \\ back\077"},'
[ "$(grep -v '^//' "$tmp/out.inc" | sort)" = "$(sort <<<"$expected")" ] ||
  fail "the table is not as expected:"$'\n'"$(cat "$tmp/out.inc")"

# The rows compile as C++ strings and read back as the catalogue's text.
cat >"$tmp/read.cpp" <<'CPP'
#include <cstdio>
struct Row { const char *language, *japanese, *translated; };
const Row rows[] = {
#include "out.inc"
};
int main() { for (const Row& r : rows) std::printf("%s|%s\n", r.japanese, r.translated); }
CPP
c++ -std=c++20 -Wall -Wextra -Werror -o "$tmp/read" "$tmp/read.cpp" || fail "the table does not compile"
[ "$("$tmp/read")" = "$(printf '『{0}』が見つかりません|"{0}" was not found\n\ttab \\ back?\n沈黙|Silence\n')" ] ||
  fail "the compiled table reads back otherwise: $("$tmp/read")"

# refused NAME LINE WHAT: the catalogue's text (stdin) is refused naming NAME.po:LINE.
refused() {
  cat >"$tmp/$1.po"
  if "$tool" "$tmp/x.inc" "$tmp/$1.po" 2>"$tmp/err"; then fail "$1.po was taken"; fi
  grep -q "$1.po:$2: $3" "$tmp/err" || fail "$1.po: not '$1.po:$2: $3' but: $(cat "$tmp/err")"
}
printf 'msgid "a"\nmsgstr "b"\n\nmsgid "a"\nmsgstr "c"\n' | refused twice 4 "this msgid comes twice"
printf 'msgctxt "x"\nmsgid "a"\nmsgstr "b"\n' | refused context 1 "not understood"
printf 'msgid "a"\nmsgid_plural "as"\nmsgstr[0] "b"\n' | refused plural 2 "not understood"
printf 'msgid "a\nmsgstr "b"\n' | refused open 1 "the string has no closing quote"
printf 'msgid "a"\nmsgstr "b\\q"\n' | refused escape 2 'unknown escape \\q'
printf 'msgstr "b"\n' | refused orphan 1 "msgstr without its msgid"
printf 'msgid "a" x\nmsgstr "b"\n' | refused trailing 1 "text after the closing quote"
echo "ok: make-text-table builds the table and refuses what it does not read"
