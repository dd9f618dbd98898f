#!/usr/bin/env bash
# Runs one configure step of the Makefile into a build tree of its own, with GoogleTest hidden from
# CMake as on a machine that has only what `scripts/bootstrap` installs, and checks what came of it.
#   configure_check.sh SOURCE STEP TREE_VARIABLE TREE EXPECTED_CODE TEXT [TARGET | !TARGET]...
# EXPECTED_CODE is 0 or "fail" (any other code); TEXT must be in the output; every TARGET must be
# among the targets the tree offers, every !TARGET must not (checked only after a configure that passed).
set -uo pipefail
source_dir="$1"
step="$2"
tree_variable="$3"
tree="$4"
expected="$5"
text="$6"
shift 6
rm -rf "$tree"
output="$(make -s -C "$source_dir" "$step" "$tree_variable=$tree" \
    CMAKE_ARGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON 2>&1)"
code=$?
printf '%s\n' "$output"
if [ "$expected" = fail ]; then
    if [ "$code" -eq 0 ]; then
        echo "configure_check: '$step' passed; it must stop without GoogleTest" >&2
        exit 1
    fi
elif [ "$code" -ne "$expected" ]; then
    echo "configure_check: '$step' exited with $code, expected $expected" >&2
    exit 1
fi
if ! grep -qF -- "$text" <<<"$output"; then
    echo "configure_check: the output lacks: $text" >&2
    exit 1
fi
[ "$code" -ne 0 ] && exit 0
targets="$(cmake --build "$tree" --target help 2>&1)"
status=0
for want in "$@"; do
    name="${want#!}"
    if grep -qE -- "^\.\.\. $name( |\$)" <<<"$targets"; then found=1; else found=0; fi
    if [ "$want" != "$name" ] && [ "$found" -eq 1 ]; then
        echo "configure_check: '$step' configured $name, which it must leave out" >&2
        status=1
    elif [ "$want" = "$name" ] && [ "$found" -eq 0 ]; then
        echo "configure_check: '$step' did not configure $name" >&2
        status=1
    fi
done
exit $status
