#!/usr/bin/env bash
# Runs a checker (at most 60 s) and fails when it fails or says anything:
# desktop-file-validate and groff report warnings but still exit 0.
set -u
output=$(timeout 60 "$@" 2>&1)
status=$?
if [ "$status" -eq 124 ]; then
  echo "FAIL: $1 did not finish within 60 s" >&2
  exit 1
fi
if [ "$status" -ne 0 ] || [ -n "$output" ]; then
  printf 'FAIL: %s (exit %d):\n%s\n' "$*" "$status" "$output" >&2
  exit 1
fi
