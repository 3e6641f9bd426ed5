#!/usr/bin/env bash
# kill-after-first-save.sh <milliseconds> <command...>
# Runs the command, waits until the game's first save exists in the run's
# data home, then kills the command with SIGKILL that many milliseconds later:
# a run killed in the middle of its save loop, however fast the machine is.
# Exits with the command's status (137 when it was killed).
delay_ms="$1"
shift
save="$XDG_DATA_HOME/Deroz/Documents/progress.sav"
"$@" &
pid=$!
# At most ten minutes for the first save; a run that ends first is not killed.
for _ in $(seq 1 6000); do
    if [ -s "$save" ] || ! kill -0 "$pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
kill -KILL "$pid" 2>/dev/null
wait "$pid"
