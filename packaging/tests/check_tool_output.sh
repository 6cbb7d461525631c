#!/usr/bin/env bash
# Runs a checking tool on a file and fails on anything it says, warnings
# included, except lines matching the regular expression given with
# --all-well (the tool's own word that all is well); skipped (status 77)
# where the tool is not installed.
#   check_tool_output.sh FILE [--all-well REGEX] TOOL [OPTIONS...]
set -uo pipefail
file=$1
shift
all_well='^$'
if [ "$1" = --all-well ]; then
  all_well=$2
  shift 2
fi
command -v "$1" >/dev/null || { echo "skipped: $1 is not installed"; exit 77; }
said=$("$@" "$file" 2>&1)
status=$?
if [ "$status" -ne 0 ] || grep -Evq "$all_well" <<<"$said"; then
  echo "$* $file: status $status"
  echo "$said"
  exit 1
fi
