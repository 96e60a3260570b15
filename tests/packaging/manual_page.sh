#!/usr/bin/env bash
# Compares zomera-cli's help with its manual page: every command and long option the help lists is in the
# manual page, and every long option the manual page's OPTIONS and COMMANDS name is one the help lists.
# Usage: manual_page.sh ZOMERA_CLI MANUAL_PAGE
set -euo pipefail
cli=$1
page=$2
here=$(dirname "$0")
fail=0

# The page's text without font changes and with roff's escaped hyphens as hyphens.
text=$(sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' "$page")
words=$("$here/help_words.sh" "$cli")
[[ $(wc -l <<<"$words") -gt 20 ]] || { echo "manual_page: the help lists too little: $words" >&2; exit 1; }

while IFS='|' read -r path word; do
  if [[ $word == --* ]]; then
    grep -qe "$word\b" <<<"$text" || { echo "manual page lacks option $word (of '${path:-zomera-cli}')"; fail=1; }
  else
    grep -qe "\b${path:+$path }$word\b" <<<"$text" || { echo "manual page lacks command '${path:+$path }$word'"; fail=1; }
  fi
done <<<"$words"

described=$(sed -n '/^\.SH OPTIONS/,/^\.SH SIMULATED WATCH/p' <<<"$text")
for option in $(grep -o -e '--[a-z][a-z-]*' <<<"$described" | sort -u); do
  cut -d '|' -f 2 <<<"$words" | grep -qxF -- "$option" || { echo "manual page names $option, which the help does not list"; fail=1; }
done
exit $fail
