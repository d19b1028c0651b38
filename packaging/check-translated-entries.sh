#!/bin/sh
# check-translated-entries.sh LINGUAS DESKTOP-ENTRY METAINFO: whether the desktop entry and the
# software-centre entry speak every language of LINGUAS: the entry's GenericName, Comment and
# Keywords, and in the metainfo each summary, paragraph, list item and caption once for each
# language, and its keywords. Names each thing missing, by language.
set -u
# The tools speak English here whatever the caller's language: their words are matched.
export LC_ALL=C.UTF-8 LANGUAGE=
linguas=${1:?usage: check-translated-entries.sh LINGUAS DESKTOP-ENTRY METAINFO}
desktop=$2 metainfo=$3
status=0
for lang in $(grep -v '^#' "$linguas"); do
  for key in GenericName Comment Keywords; do
    grep -q "^$key\[$lang\]=." "$desktop" || { echo "$lang: no $key[$lang] in $desktop"; status=1; }
  done
  for tag in summary p li caption; do
    english=$(grep -c "<$tag>" "$metainfo")
    translated=$(grep -c "<$tag xml:lang=\"$lang\">" "$metainfo")
    [ "$english" -eq "$translated" ] ||
      { echo "$lang: $translated of $english <$tag> elements translated in $metainfo"; status=1; }
  done
  grep -q "<keyword xml:lang=\"$lang\">" "$metainfo" || { echo "$lang: no keywords in $metainfo"; status=1; }
done
[ $status -ne 0 ] || echo "every language of $linguas in both entries"
exit $status
