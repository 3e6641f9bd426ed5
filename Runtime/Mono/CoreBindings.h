#pragma once

// The internal calls of the core managed classes, registered before the
// runtime starts (RegisterAllInternalCalls): Behaviour, Debug and
// DebugLogHandler, MonoBehaviour and Coroutine; Object, Component and
// GameObject; Application, AsyncOperation, Screen and the quality level's
// vertical sync; Transform, Time and Random;
// SceneManager and Scene.
void RegisterApplicationBindings();
void RegisterBehaviourBindings();
void RegisterObjectBindings();
void RegisterSceneBindings();
void RegisterTransformBindings();
