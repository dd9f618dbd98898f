#!/bin/sh
# Runs the game headless in a data dir of its own, made afresh: in_fresh_data_dir.sh DIR STORE GAME ARG...
# DIR is emptied and made again; STORE, when not empty, becomes its UserDefault.xml (the stored
# settings, e.g. the tutorials already seen); then GAME --headless --data-dir DIR ARG... runs, its log
# and report on standard output.
dir=$1
store=$2
game=$3
shift 3
rm -rf "$dir" && mkdir -p "$dir" || exit 1
if [ -n "$store" ]; then
    printf '%s\n' "$store" > "$dir/UserDefault.xml" || exit 1
fi
exec "$game" --headless --data-dir "$dir" "$@" 2>&1
