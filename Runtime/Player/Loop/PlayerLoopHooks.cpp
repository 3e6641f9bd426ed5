/*
 * Holds the single hook table that modules fill and the frame reads.
 */
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

namespace
{
PlayerLoopHooks gPlayerLoopHooks{};
} // namespace

PlayerLoopHooks& GetPlayerLoopHooks()
{
    return gPlayerLoopHooks;
}

void ResetPlayerLoopHooks()
{
    gPlayerLoopHooks = PlayerLoopHooks{};
}
