#include "Runtime/Mono/ScriptingLoopHooks.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

namespace
{
void RunPendingFinalizers()
{
    ScriptingRunPendingFinalizers();
}

// A build whose engine image lacks the dispatcher logged that when the core
// class table was built; its frames send no mouse messages.
void SendMouseEvents(const int skipRenderTextureCameras)
{
    const ScriptingMethod method = GetCoreScriptingClasses().sendMouseEventsDoSendMouseEvents;
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    invocation.AddInt(skipRenderTextureCameras);
    invocation.InvokeChecked();
}
} // namespace

void InstallScriptingLoopHooks()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.runPendingFinalizers = &RunPendingFinalizers;
    hooks.sendMouseEvents = &SendMouseEvents;
}
