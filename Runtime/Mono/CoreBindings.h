#pragma once

// The internal calls of the core managed classes, registered before the
// runtime starts (RegisterAllInternalCalls): Behaviour, Debug and
// DebugLogHandler, MonoBehaviour and Coroutine; Object, Component and
// GameObject.
void RegisterBehaviourBindings();
void RegisterObjectBindings();
