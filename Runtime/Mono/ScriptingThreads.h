#pragma once

#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

// The runtime record of the calling thread; null when it is not attached.
ScriptingThread ScriptingGetCurrentThread();
ScriptingThread ScriptingThreadAttach(ScriptingDomain domain);
void ScriptingThreadDetach(ScriptingThread thread);

// The thread-attachment table: 4 slots of {native thread, runtime record,
// nesting count} under one mutex. Attach returns the slot's native thread
// identifier, 0 when every slot belongs to another thread; a thread the
// runtime does not attach (a stopped runtime, a refused registration) gets 0,
// claims no slot, and the failure is logged.
constexpr int kScriptingAttachSlotCount = 4;
uint64_t ScriptingAttachCurrentThread(ScriptingDomain domain);
// True when the calling thread had a slot.
bool ScriptingDetachCurrentThread();

// While installed, every engine thread (the core Thread class) registers its
// stack with the managed collector when it starts and unregisters before it
// ends, so managed objects its stack holds survive collections run elsewhere.
// Such threads are not attached: they get no managed stack traces. The
// runtime start installs the hooks and its cleanup removes them.
void SetScriptingThreadHooksInstalled(bool installed);
