#pragma once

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
};

void SetGameTimeHooks(const GameTimeHooks& hooks);
// Read inline where the delayed calls schedule a coroutine's next step.
extern GameTimeHooks gGameTimeHooks;
inline const GameTimeHooks& GetGameTimeHooks()
{
    return gGameTimeHooks;
}
