#!/bin/bash
# A person at the game's window, played by xdotool's pointer on a virtual X
# server: it watches the run's probe log (DEROZ_GAME_PROBE_TUTORIAL=log,
# DEROZ_GAME_DRIVER='1 watch') and answers what the game shows, then closes
# the window as a window manager's close button does. Points are those of a
# 320 x 180 point window.
# Usage: play-with-pointer.sh <probe log> <deroz-window-close> tutorial|menu
#   tutorial: the title's start, the whole first-start tutorial to the menu;
#   menu: the title's start, then the game scene's first menu frame.
log=$1
close=$2
mode=$3
deadline=$((SECONDS + 300))
window=$(xdotool search --sync --name '^Deroz$' | head -1)

click() {
    xdotool mousemove --window "$window" "$1" "$2" mousedown 1
    sleep 0.1
    xdotool mouseup 1
}
# A drag of the pointer 60 points to the right.
drag() {
    xdotool mousemove --window "$window" 40 130 mousedown 1
    for x in 50 60 70 80 90 100; do
        sleep 0.05
        xdotool mousemove --window "$window" "$x" 130
    done
    sleep 0.1
    xdotool mouseup 1
}
waitFor() {
    until grep -q "$1" "$log" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

waitFor ' scene 1 Title$' && sleep 1 && click 160 99
if [ "$mode" = tutorial ]; then
    # The tutorial's last line: its step, time scale, message, state and progress.
    while [ "$SECONDS" -lt "$deadline" ]; do
        read -r step time message state progress < <(grep '^  tutorial step ' "$log" 2>/dev/null | tail -1 |
            awk '{ print $3, $7, $9, $24, $26 }')
        if [ "${progress:-0}" -ge 50 ] && [ "${state:-0}" -eq 1 ]; then
            break
        elif [ -n "${time:-}" ] && [ "$time" = "0.00" ] || [ "${message:--}" != "-" ]; then
            # A message, or tip 2's overlay over the frozen game: a tap.
            click 160 150
        elif [ "${step:-}" = 1 ]; then
            drag
        elif [ "${step:-}" = 3 ]; then
            # The wait for the missile launcher: the item button.
            click 282 165
        fi
        sleep 0.7
    done
fi
waitFor '^  driver state 1 ' && sleep 1
"$close" Deroz
