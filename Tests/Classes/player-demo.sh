#!/bin/bash
# The game's demo (Game/Demo/demo.events) played headless by the player on
# the game's data from a fresh start: title, tutorial, menu, the first stage
# and its result. It plays on a 320 x 180 screen of the demo device's points
# (the demo device is a phone's 1334 x 750 screen of the same points).
# Usage: player-demo.sh <deroz-data-builder> <deroz-player> <demo folder> <scratch folder>
set -u
builder=$1
player=$2
demo=$3
scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch/Game/shots" "$scratch/home"
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

"$builder" game "$scratch/Game/Data" >"$scratch/builder.log" 2>&1 || fail "the game's data was not written"
ln "$player" "$scratch/Game/deroz-player" 2>/dev/null || cp "$player" "$scratch/Game/deroz-player"
echo '{"screen": {"width": 320, "height": 180, "scale": 1}}' >"$scratch/device.json"
XDG_DATA_HOME="$scratch/home" "$scratch/Game/deroz-player" -batchmode -device "$scratch/device.json" \
    -events "$demo/demo.events" -screenshot-folder "$scratch/Game/shots" >"$scratch/console.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the demo exited $status"
grep -q "Exception" "$scratch/console.log" && fail "an exception was logged"
# Every source the game plays has its clip: the title's and the game scene's
# music tracks, cues and banks.
grep -q "Only custom filters can be played" "$scratch/console.log" && fail "a source without a clip was played"
grep -q "^Ran 2881 frames; scene 'Game'" "$scratch/console.log" || fail "the run did not end in the game scene at its terminate line"
for shot in demo-title demo-tutorial demo-menu demo-stage demo-result demo-menu-after; do
    [ -s "$scratch/Game/shots/$shot.png" ] || fail "no screenshot $shot.png"
done

# The tutorial and the guided first stage finished (progress 75); the save
# holds that stage's three stars and its reward on the 500 coins of a fresh
# start.
grep -A2 '"TutorialProgress"' "$scratch/home/Deroz/prefs.json" | grep -q '"value": 75' ||
    fail "the tutorial's progress is not 75"
save=$(tr -cd '[:print:]' <"$scratch/home/Deroz/Documents/progress.sav" 2>/dev/null)
grep -q '"stageStars":\[\[0,\[3,' <<<"$save" || fail "the first stage was not finished with three stars: $save"
coins=$(grep -o '"coins":[0-9]*' <<<"$save" | cut -d: -f2)
[ "${coins:-0}" -gt 500 ] || fail "no reward booked: ${coins:-no} coins"

if [ "$failed" -ne 0 ]; then
    tail -40 "$scratch/console.log"
else
    rm -rf "$scratch"
fi
exit $failed
