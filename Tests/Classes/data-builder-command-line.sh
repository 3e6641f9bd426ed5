#!/bin/bash
# The data builder's command line: the kind of data and the folder, and its
# refusals with their exit codes and messages.
# The game's data is the player's: its start scene moves on to the title.
# Usage: data-builder-command-line.sh <deroz-data-builder> <scratch folder> <deroz-player>
set -u
builder=$1
scratch=$2
player=$3
rm -rf "$scratch"
mkdir -p "$scratch"
failed=0

# expect <exit code> <text in the output> <arguments...>
expect() {
    local code=$1 text=$2
    shift 2
    local output status
    output=$("$builder" "$@" 2>&1)
    status=$?
    if [ "$status" -ne "$code" ] || ! grep -qF -- "$text" <<<"$output"; then
        echo "FAILED: deroz-data-builder $*: exit $status (expected $code), output without '$text':"
        echo "$output" | tail -20
        failed=1
    fi
}

expect 2 "usage: "
expect 2 "game|sample <Data folder>" "$scratch/Data"
expect 2 "Unknown kind of data 'level': expected game or sample" level "$scratch/Data"
touch "$scratch/file"
expect 1 "Could not create the folder '$scratch/file/Data'" sample "$scratch/file/Data"
expect 0 "" sample "$scratch/Sample/Data"
for file in level0 globalgamemanagers sharedassets0.assets "deroz default resources"; do
    if [ ! -f "$scratch/Sample/Data/$file" ]; then
        echo "FAILED: sample data without '$file'"
        failed=1
    fi
done
if [ -e "$scratch/Sample/Data/level1" ]; then
    echo "FAILED: the sample data holds the game's scenes"
    failed=1
fi
# The game's scenes, its build indices 0 to 3; the process ends clean.
expect 0 "" game "$scratch/Game/Data"
for file in level0 level1 level2 level3 globalgamemanagers; do
    if [ ! -f "$scratch/Game/Data/$file" ]; then
        echo "FAILED: game data without '$file'"
        failed=1
    fi
done
ln "$player" "$scratch/Game/deroz-player" 2>/dev/null || cp "$player" "$scratch/Game/deroz-player"
# The address checker's tracking of the GL driver's thread-local block stays
# off, as in every player a test starts (Tests/Support/ProcessRun.h).
output=$(ASAN_OPTIONS="${ASAN_OPTIONS:-}:intercept_tls_get_addr=0" XDG_DATA_HOME="$scratch/home" \
    "$scratch/Game/deroz-player" -batchmode -frames 20 2>&1)
status=$?
if [ "$status" -ne 0 ] || ! grep -qF "scene 'Title'" <<<"$output"; then
    echo "FAILED: the player on the game's data: exit $status, not at the title:"
    echo "$output" | tail -20
    failed=1
fi
rm -rf "$scratch"
exit $failed
