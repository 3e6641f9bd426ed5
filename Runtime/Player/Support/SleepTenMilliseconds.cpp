/*
 * Pauses the calling thread through the engine's thread layer, in seconds.
 */
#include "Runtime/Player/Support/SleepTenMilliseconds.h"

#include "Runtime/Core/Threads/Thread.h"

void SleepTenMilliseconds()
{
    Thread::Sleep(0.01);
}
