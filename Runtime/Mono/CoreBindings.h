#pragma once

// The internal calls of the core managed classes, registered before the
// runtime starts (RegisterAllInternalCalls): Behaviour, Debug and
// DebugLogHandler, MonoBehaviour and Coroutine; Object, Component and
// GameObject; Application and AsyncOperation; Transform, Time and Random;
// the director's Playable, SceneManager and Scene.
void RegisterApplicationBindings();
void RegisterBehaviourBindings();
void RegisterObjectBindings();
void RegisterSceneBindings();
void RegisterTransformBindings();
