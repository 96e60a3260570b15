# Sourced by this folder's case scripts once case_name is set: a temporary folder $dir removed on exit, and
# fail MESSAGE, which names the case on stderr and ends the script with status 1.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() {
  echo "$case_name: $1" >&2
  exit 1
}
