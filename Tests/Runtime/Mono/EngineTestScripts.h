#pragma once

#include <string>
#include <vector>

#include "Managed/Engine/Core/AsyncOperation.h"
#include "Managed/Engine/Core/Coroutine.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

// Scripts of a game ("EngineTestScripts.dll") written against the real engine
// API image: each records what it was called with in the shared event log.
namespace EngineTestScripts
{
using System::Collections::IEnumerator;

inline std::vector<std::string> gEvents;
inline void Record(const std::string& event)
{
    gEvents.push_back(event);
}

// The per-frame messages, a Start that is a coroutine, and a hook that runs
// once inside the next Update.
class Lifecycle : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Awake();
    void OnEnable() { Record(Tag("OnEnable")); }
    IEnumerator* Start() { return StartBody(); }
    void FixedUpdate() { Record(Tag("FixedUpdate")); }
    void Update();
    void LateUpdate() { Record(Tag("LateUpdate")); }
    void OnDisable() { Record(Tag("OnDisable")); }
    void OnDestroy() { Record(Tag("OnDestroy")); }

    std::string Tag(const char* event);

    static inline bool s_ThrowInAwake = false;
    static inline void (*s_OnUpdate)(Lifecycle& self) = nullptr;

private:
    ManagedIterator StartBody();
};

// Coroutine bodies the tests start by name or by enumerator.
class Coroutines : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    IEnumerator* NoYield() { return NoYieldBody(); }
    IEnumerator* YieldNull() { return YieldNullBody(); }
    IEnumerator* WaitZeroSeconds() { return WaitZeroSecondsBody(); }
    IEnumerator* Parent() { return ParentBody(); }
    IEnumerator* Child() { return ChildBody(); }
    // Waits for the coroutine handle in m_Awaited, recording under the name.
    IEnumerator* WaitForHandle(System::String* name) { return WaitForHandleBody(name); }
    // Waits for the operation in m_Operation.
    IEnumerator* WaitForOperation(System::String* name) { return WaitForOperationBody(name); }
    IEnumerator* Throwing() { return ThrowingBody(); }
    // Records the innermost managed frame's method at each step.
    IEnumerator* NameFrames() { return NameFramesBody(); }

    DerozEngine::Coroutine* m_Awaited;
    DerozEngine::AsyncOperation* m_Operation;

private:
    ManagedIterator NoYieldBody();
    ManagedIterator YieldNullBody();
    ManagedIterator WaitZeroSecondsBody();
    ManagedIterator ParentBody();
    ManagedIterator ChildBody();
    ManagedIterator WaitForHandleBody(System::String* name);
    ManagedIterator WaitForOperationBody(System::String* name);
    ManagedIterator ThrowingBody();
    ManagedIterator NameFramesBody();
};

// Receivers of messages by name.
class Receiver : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void TakeFloat(float value) { Record("TakeFloat " + std::to_string(value)); }
    void TakeInt(int32_t value) { Record("TakeInt " + std::to_string(value)); }
    void TakeString(System::String* value);
    void TakeObject(System::Object* value) { Record(value != nullptr ? "TakeObject" : "TakeObject null"); }
    void NoArgument() { Record("NoArgument"); }
    void TwoArguments(int32_t, int32_t) { Record("TwoArguments"); }
    IEnumerator* Routine() { return RoutineBody(); }
    // Destroys its own game object at once.
    void DestroySelf();
    // Destroys the game object of s_DoomedWrapper at once.
    void DestroyDoomed();
    void OnTransformParentChanged() { Record("OnTransformParentChanged"); }
    void OnGUI() { Record("OnGUI"); }

    // A bound wrapper: the engine object's handle keeps it alive.
    static inline DerozEngine::Object* s_DoomedWrapper = nullptr;

private:
    ManagedIterator RoutineBody();
};

// Image filters: OnRenderImage records which textures arrived. The opaque
// one carries ImageEffectOpaque and ImageEffectTransformsToLDR on the method.
class OpaqueFilter : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Start() { Record("OpaqueFilter Start"); }
    void OnRenderImage(DerozEngine::RenderTexture* source, DerozEngine::RenderTexture* destination);
};

// Disables itself in OnEnable while s_DisableInOnEnable is set; raises in
// OnRenderImage.
class FinalFilter : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnEnable();
    void OnRenderImage(DerozEngine::RenderTexture* source, DerozEngine::RenderTexture* destination);

    static inline bool s_DisableInOnEnable = false;
};

// Records its Start and each OnRenderObject; the first call after
// s_DestroyInCall is set destroys its game object inside the call.
class RenderObjectProbe : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Start() { Record("RenderObjectProbe Start"); }
    void OnRenderObject();

    static inline bool s_DestroyInCall = false;
};

// Destroys its own game object at once while it is being added: in Awake,
// or in OnEnable while s_DestroyInOnEnable is set.
class SelfDestroyer : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Awake();
    void OnEnable();

    static inline bool s_DestroyInOnEnable = false;
};

void RegisterEngineTestScripts();
} // namespace EngineTestScripts
