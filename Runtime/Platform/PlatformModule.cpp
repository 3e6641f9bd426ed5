#include "Runtime/Platform/PlatformModule.h"

#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/PlayerPause.h"
#include "Runtime/Platform/SendMessageDelivery.h"
#include "Runtime/Platform/SendMessageQueue.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

namespace
{
// The platform's deferred events, then the messages native code posted for
// scripts.
void RunPlatformCallbacks()
{
    DeliverDeferredPlatformEvents();
    DeliverQueuedMessages(GetSendMessageQueue());
}
} // namespace

void InstallPlatformPlayerHooks()
{
    GetPlayerLoopHooks().runPlatformCallbacks = &RunPlatformCallbacks;
    InstallPlatformServices();
}

void RemovePlatformPlayerHooks()
{
    UninstallPlatformServices();
}
