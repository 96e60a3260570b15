#!/usr/bin/env bash
# Prints what zomera-cli's help lists, walking every command: one line "PATH|WORD" per subcommand and per long
# option, PATH the command words before it ("" for the tool itself, "gps-log save" for a subcommand's option).
# Usage: help_words.sh ZOMERA_CLI
set -euo pipefail
cli=$1

# The section of a help text whose heading is $1 (CLI11 writes "SUBCOMMANDS:" or "Subcommands:").
section() {
  awk -v heading="$1" 'tolower($0) == tolower(heading) ":" { inside = 1; next } /^[^ ]/ { inside = 0 } inside'
}

walk() {
  local path=$1 help word
  # shellcheck disable=SC2086  # the path is words
  help=$("$cli" $path --help)
  while read -r word _; do
    [[ -n $word ]] || continue
    printf '%s|%s\n' "$path" "$word"
    walk "${path:+$path }$word"
  done < <(section Subcommands <<<"$help")
  section Options <<<"$help" | awk '{ print $1 }' | tr ',' '\n' | grep -- '^--' | sed "s/^/$path|/" || true
}
walk ""
