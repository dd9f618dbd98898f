#!/usr/bin/env bash
# Runs a command and passes when it exits with the expected code and its output (standard output and
# standard error together) contains the expected text.
#   expect_exit.sh CODE TEXT COMMAND [ARGS...]
set -uo pipefail
expected_code="$1"
expected_text="$2"
shift 2
output="$("$@" 2>&1)"
code=$?
printf '%s\n' "$output"
if [ "$code" -ne "$expected_code" ]; then
    echo "expect_exit: exit code $code, expected $expected_code" >&2
    exit 1
fi
if ! grep -qF -- "$expected_text" <<<"$output"; then
    echo "expect_exit: the output lacks: $expected_text" >&2
    exit 1
fi
