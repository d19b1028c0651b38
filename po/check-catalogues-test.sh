#!/bin/sh
# check-catalogues-test.sh CHECK TEMPLATE: the catalogue check fails, naming the text, for each
# fault put into a copy of a complete catalogue (the template with its English as every
# translation), and passes that catalogue itself.
set -u
# The tools speak English here whatever the caller's language: their words are matched.
export LC_ALL=C.UTF-8 LANGUAGE=
check=$1 pot=$2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
po=$work/de.po
msgen --no-wrap -o "$po" "$pot" || exit 2
failed=0
"$check" "$pot" "$po" >"$work/out" 2>&1 || { echo "the complete catalogue fails:"; cat "$work/out"; failed=1; }
# expect NAME FAULT SED-SCRIPT: the check of the catalogue changed by the script fails and says
# the name on the line of the fault.
expect() {
  name=$1 fault=$2 script=$3
  mkdir -p "$work/$name"
  sed "$script" "$po" >"$work/$name/de.po"
  if cmp -s "$po" "$work/$name/de.po"; then echo "$name: the fault was not put in"; failed=1; return; fi
  if "$check" "$pot" "$work/$name/de.po" >"$work/$name/out" 2>&1; then
    echo "$name: passes"; failed=1
  elif ! grep -q "$fault" "$work/$name/out"; then
    echo "$name: not told as expected ($fault):"; cat "$work/$name/out"; failed=1
  fi
}
# A text missing: its whole entry taken out.
expect missing 'missing or untranslated: IDS_TITLE_CAT$' '/^msgctxt "IDS_TITLE_CAT"$/,/^$/d'
# A text untranslated.
expect untranslated 'missing or untranslated: IDS_TAB_ALL_PAGES$' '/^msgctxt "IDS_TAB_ALL_PAGES"$/,/^$/{s/^msgstr ".*"$/msgstr ""/}'
# A text marked fuzzy.
expect fuzzy 'fuzzy.*IDS_TITLE_SNOWMAN' '/^msgctxt "IDS_TITLE_SNOWMAN"$/i #, fuzzy'
# A conversion dropped from a translation (the flag only in the template).
expect conversion 'format' '/^msgctxt "IDS_PAGE_MISSING"$/,/^$/{/^#, c-format$/d;s/^\(msgstr .*\)%s/\1/}'
# A translation of an English the table no longer has.
expect stale 'not in the table.*IDS_TITLE_OWL' '/^msgctxt "IDS_TITLE_OWL"$/{n;s/^msgid ".*"$/msgid "Old Owl"/}'
exit $failed
