#pragma once

#include <cstdint>

// The time manager's clocks as the delayed calls read them; installed by the
// time manager at start-up. Unset entries read 0.
struct GameTimeHooks
{
    // The time scripts see: the fixed-step time inside fixed steps, the frame time otherwise (seconds).
    double (*getCurrentTime)();
    double (*getFixedTime)();
    double (*getFrameTime)();
    // Incremented once per frame by the time manager's update.
    int (*getFrameCount)();
    // A count that advances whenever an answer above may change, so a reader
    // may keep its answers while it is unchanged; null: read them every time.
    const uint64_t* clockChanges = nullptr;
};

// Installing hooks advances the count.
void SetGameTimeHooks(const GameTimeHooks& hooks);
// Read inline where the delayed calls schedule a coroutine's next step.
extern GameTimeHooks gGameTimeHooks;
inline const GameTimeHooks& GetGameTimeHooks()
{
    return gGameTimeHooks;
}

// The engine's clocks' count (the hooks the engine installs point at it):
// advanced by every write of the time manager's clocks and of a manager slot.
extern uint64_t gGameClockChanges;
inline void AdvanceGameClockChanges()
{
    ++gGameClockChanges;
}
