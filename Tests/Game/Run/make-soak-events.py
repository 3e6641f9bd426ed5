#!/usr/bin/env python3
# Writes an events file for a 30-minute soak of the game: the demo's first
# start (title, tutorial, menu, first stage), then the menu -> stage -> result
# -> menu cycle repeated until 30 minutes of game time (60 Hz ticks), with a
# screenshot each game minute and after each cycle's result and menu.
# Usage: make-soak-events.py Game/Demo/demo.events soak.events
# then play it as scripts/run-player plays the demo, e.g. with the test
# preset's sanitized player from a fresh data home:
#   build/test/deroz-player -batchmode -device <data>/demo-device.json \
#       -events soak.events -screenshot-folder shots -memoryoverview
import sys

demo = [l.rstrip('\n') for l in open(sys.argv[1])]
out = []
for l in demo:
    if l.startswith('#5760 terminate'):
        break
    out.append(l)
end = 108000 + 600
cycle = 6000
t = 5800
k = 0
while t + cycle < end:
    k += 1
    ev = []
    ev.append((t, 'touch 1 began 35 75')); ev.append((t + 4, 'touch 1 ended 35 75'))
    ev.append((t + 80, 'touch 1 began 280 150')); ev.append((t + 84, 'touch 1 ended 280 150'))
    # messages, if any, close on taps; a finger sweeps the player about
    for j in range(8):
        s = t + 200 + j * 100
        ev.append((s, 'touch 1 began 160 150')); ev.append((s + 4, 'touch 1 ended 160 150'))
    for j in range(10):
        s = t + 1100 + j * 300
        y = 60 + (j % 3) * 40
        ev.append((s, 'touch 3 began 40 %d' % y))
        for m in range(1, 11):
            ev.append((s + 2 * m, 'touch 3 moved %d %d' % (40 + 6 * m, y)))
        ev.append((s + 120, 'touch 3 ended 100 %d' % y))
    ev.append((t + 4300, 'screenshot cycle-%02d-result' % k))
    for s in (t + 4400, t + 4700, t + 5000, t + 5300):
        ev.append((s, 'touch 5 began 280 150')); ev.append((s + 4, 'touch 5 ended 280 150'))
    ev.append((t + 5900, 'screenshot cycle-%02d-menu' % k))
    out.extend('#%d %s' % e for e in ev)
    t += cycle
# minute marks
timed = []
for l in out:
    if l.startswith('#'):
        timed.append((int(l[1:].split()[0]), l))
    else:
        timed.append((None, l))
head = [l for (tk, l) in timed if tk is None]
body = [(tk, l) for (tk, l) in timed if tk is not None] + [(m * 3600, '#%d screenshot minute-%02d' % (m * 3600, m)) for m in range(1, 31)]
body.sort(key=lambda x: x[0])
# keep comments before the first timed line only
lines = [l for l in head if not l.startswith('//')] + [l for _, l in body] + ['#%d terminate' % (108000 + 60)]
open(sys.argv[2], 'w').write('\n'.join(lines) + '\n')
