#!/usr/bin/env bash
# Runs a checking tool on a file and fails on anything it says, warnings
# included; skipped (status 77) where the tool is not installed.
#   check_tool_output.sh FILE TOOL [OPTIONS...]
set -uo pipefail
file=$1
shift
command -v "$1" >/dev/null || { echo "$1 is not installed: skipped"; exit 77; }
said=$("$@" "$file" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$said" ]; then
  echo "$* $file: status $status"
  echo "$said"
  exit 1
fi
