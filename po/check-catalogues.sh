#!/bin/sh
# check-catalogues.sh TEMPLATE CATALOGUE...: whether each catalogue translates every text of the
# template (made from shell/texts_en.def) and keeps its printf conversions. For each catalogue
# that does not, one line for each kind of fault, naming the texts.
set -u
# The tools speak English here whatever the caller's language: their words are matched.
export LC_ALL=C.UTF-8 LANGUAGE=
pot=${1:?usage: check-catalogues.sh TEMPLATE CATALOGUE...}
shift
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
status=0
names() { sed -n 's/^\(#~ \)\{0,1\}msgctxt "\(.*\)"$/\2/p' | tr '\n' ' ' | sed 's/ $//'; }
for po in "$@"; do
  lang=$(basename "$po" .po)
  if ! out=$(msgfmt --check --statistics -o /dev/null "$po" 2>&1); then
    printf '%s: msgfmt --check fails:\n%s\n' "$lang" "$out"
    status=1
    continue
  fi
  # The catalogue as the template has it: the template's flags (c-format) on each text, a text
  # the catalogue lacks untranslated, one whose English has changed or is gone obsolete.
  merged=$work/$lang.po
  if ! msgmerge --quiet --no-fuzzy-matching --no-wrap -o "$merged" "$po" "$pot"; then
    echo "$lang: cannot be merged with $pot"
    status=1
    continue
  fi
  missing=$(msgattrib --untranslated --no-obsolete --no-wrap "$merged" | names)
  fuzzy=$(msgattrib --only-fuzzy --no-obsolete --no-wrap "$merged" | names)
  stale=$(msgattrib --only-obsolete --no-wrap "$merged" | names)
  [ -z "$missing" ] || { echo "$lang: missing or untranslated: $missing"; status=1; }
  [ -z "$fuzzy" ] || { echo "$lang: fuzzy (check the translation, then drop the flag): $fuzzy"; status=1; }
  [ -z "$stale" ] || { echo "$lang: not in the table (or its English changed): $stale"; status=1; }
  if ! out=$(msgfmt --check --statistics -o /dev/null "$merged" 2>&1); then
    printf '%s: against the template:\n%s\n' "$lang" "$out"
    status=1
  else
    echo "$lang: $out"
  fi
done
exit $status
