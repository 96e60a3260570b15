# timed NAME COMMAND...: runs the command and, when ZOMERA_STEP_TIMES names a file, appends "NAME SECONDS" to it,
# so that .ci/run can print how long each step of a run took. Sourced by the CI scripts.
timed() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  if [[ -n "${ZOMERA_STEP_TIMES:-}" ]]; then
    printf '%s\t%d\n' "$name" $((SECONDS - start)) >>"$ZOMERA_STEP_TIMES"
  fi
}
