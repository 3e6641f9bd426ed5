#pragma once

// The internal calls of DerozEngine.Input: keys, mouse buttons, axes and the
// composition state from the input manager, touches from the touch table.
// Registered before the runtime starts (RegisterAllInternalCalls).
void RegisterInputBindings();
