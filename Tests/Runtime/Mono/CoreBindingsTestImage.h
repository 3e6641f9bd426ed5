#pragma once

#include <string>
#include <vector>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

// Script classes of the core-binding tests: component-rule attributes on a
// small hierarchy below MonoBehaviour, and a message whose ToString counts.
namespace CoreBindingsTestScripts
{
// [RequiresComponents(Rigid)] right below MonoBehaviour: one type named.
class NeedsOne : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()
};

// Two RequiresComponents attributes, right below MonoBehaviour.
class NeedsTwo : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()
};

// [RequiresComponents(Collider)] on a subclass of NeedsOne.
class NeedsMore : public NeedsOne
{
    DEROZ_MANAGED_CLASS()
};

// [SingleComponent] on the base and on the derived class; [RunInEditMode] on
// the derived one.
class SingleBase : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()
};
class SingleDerived : public SingleBase
{
    DEROZ_MANAGED_CLASS()
};

// A plain class, not a component; its ToString is counted.
class Plain : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    System::String* ToString() override;
    static inline int s_ToStringCalls = 0;
};

// Receives Application.LogCallback calls and records them.
class LogReceiver : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void OnMain(System::String* text, System::String* stackTrace, DerozEngine::LogType type);
    void OnThreaded(System::String* text, System::String* stackTrace, DerozEngine::LogType type);
    void Throws(System::String* text, System::String* stackTrace, DerozEngine::LogType type);
    static inline std::vector<std::string> s_Calls;
};

// Generates samples for an audio clip's callbacks.
class SampleReceiver : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Fill(System::ArrayOf<float>* data);
    void Seek(int32_t position) { s_Position = position; }
    static inline int32_t s_Position = 0;
};

void RegisterCoreBindingsTestScripts();
} // namespace CoreBindingsTestScripts
