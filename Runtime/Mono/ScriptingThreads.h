#pragma once

#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

// The runtime record of the calling thread; null when it is not attached.
ScriptingThread ScriptingGetCurrentThread();
ScriptingThread ScriptingThreadAttach(ScriptingDomain domain);
void ScriptingThreadDetach(ScriptingThread thread);

// The thread-attachment table: 4 slots of {native thread, runtime record,
// nesting count} under one mutex. Attach returns the slot's native thread
// identifier, 0 when every slot belongs to another thread.
constexpr int kScriptingAttachSlotCount = 4;
uint64_t ScriptingAttachCurrentThread(ScriptingDomain domain);
// True when the calling thread had a slot.
bool ScriptingDetachCurrentThread();
