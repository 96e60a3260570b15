#!/usr/bin/env bash
# Completes through the installed bash-completion library: zomera-cli's completion offers every command and long
# option its help lists, where they go; zomera's offers the window's options.
# Usage: bash_completion.sh ZOMERA_CLI COMPLETION_DIR
set -o pipefail
cli=$1
completions=$2
here=$(dirname "$0")
fail=0
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion || { echo "bash-completion is not installed" >&2; exit 1; }
source "$completions/zomera-cli"
source "$completions/zomera"

# Sets COMPREPLY for the command line $1, completed at its end.
complete_line() {
  COMP_LINE=$1
  COMP_POINT=${#COMP_LINE}
  read -r -a COMP_WORDS <<<"$COMP_LINE"
  [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$2"
}

offers() {
  local line=$1 function=$2 word=$3
  complete_line "$line" "$function"
  # grep reads every line (no -q): quitting at the first match could end printf with SIGPIPE, which pipefail
  # would count as "not offered".
  printf '%s\n' "${COMPREPLY[@]}" | grep -xF -- "$word" >/dev/null || { echo "'$line' does not offer $word"; fail=1; }
}

words=$("$here/help_words.sh" "$cli")
[[ $(wc -l <<<"$words") -gt 20 ]] || { echo "the help lists too little" >&2; exit 1; }
while IFS='|' read -r path word; do
  if [[ $word == --* ]]; then
    offers "zomera-cli --demo ${path:+$path }--" _zomera_cli "$word"
  else
    offers "zomera-cli --demo ${path:+$path }" _zomera_cli "$word"
  fi
done <<<"$words"
for option in --demo --simulate --replay --record --sim-fault --sim-latency --version --help; do
  offers "zomera --" _zomera "$option"
done
exit $fail
