#pragma once

#include <cstdint>

#include "Managed/Engine/Core/ISerializationCallbackReceiver.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

struct ManagedClass;
struct ManagedMethod;

namespace System
{
class String;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozEngine
{
class Object;
}

namespace DerozEngine::Events
{
class ListenerCall;
class ListenerCallList;
class ScriptEventBase;

// How a stored listener's method takes its arguments; other values make the
// listener unresolvable.
enum class ListenerArgumentMode : int32_t
{
    EventArguments = 0,
    NoArguments = 1,
    ObjectArgument = 2,
    IntArgument = 3,
    FloatArgument = 4,
    StringArgument = 5,
    BoolArgument = 6,
};

// Every value other than Off counts as on.
enum class ListenerCallState : int32_t
{
    Off = 0,
    On = 2,
};

// The fixed arguments of one stored listener.
class ListenerArguments final : public System::Object, public ISerializationCallbackReceiver
{
    DEROZ_MANAGED_CLASS()

public:
    DerozEngine::Object* get_objectArgument() const { return m_ObjectArgument; }
    System::String* get_objectArgumentAssemblyTypeName() const { return m_ObjectArgumentAssemblyTypeName; }
    int32_t get_intArgument() const { return m_IntArgument; }
    float get_floatArgument() const { return m_FloatArgument; }
    System::String* get_stringArgument() const { return m_StringArgument; }
    bool get_boolArgument() const { return m_BoolArgument; }

    // Cuts the stored type name before its version, culture and public-key
    // token parts.
    void TidyAssemblyTypeName();
    void OnBeforeSerialize() override { TidyAssemblyTypeName(); }
    void OnAfterDeserialize() override { TidyAssemblyTypeName(); }

    DerozEngine::Object* m_ObjectArgument;
    System::String* m_ObjectArgumentAssemblyTypeName;
    int32_t m_IntArgument;
    float m_FloatArgument;
    System::String* m_StringArgument;
    bool m_BoolArgument;
};

// One listener stored with the scene: a target, a method name, how the
// method takes its arguments and the fixed values.
class PersistentListener final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor: empty arguments, call state On.
    void Construct();
    static PersistentListener* New();

    DerozEngine::Object* get_instance() const { return m_Instance; }
    System::String* get_methodName() const { return m_MethodName; }
    ListenerArgumentMode get_mode() const { return m_Mode; }
    ListenerArguments* get_arguments() const { return m_Arguments; }

    // A live target and a method name.
    bool IsValid();
    // The call this listener makes on the event, or null when it cannot be
    // made.
    ListenerCall* GetRuntimeCall(ScriptEventBase* event);
    static ListenerCall* GetObjectCall(DerozEngine::Object* target, const ManagedMethod* method,
                                       ListenerArguments* arguments);
    // The class named by the arguments' type name; DerozEngine.Object when
    // it names none.
    static ManagedClass* ObjectArgumentClass(ListenerArguments* arguments);

    DerozEngine::Object* m_Instance;
    System::String* m_MethodName;
    ListenerArgumentMode m_Mode;
    ListenerArguments* m_Arguments;
    ListenerCallState m_ListenerState;
    // Not serialized: a non-public method was reported for this listener.
    bool m_NonPublicReported;
};

// The stored listeners of one event, in stored order.
class PersistentListenerGroup final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor: an empty list.
    void Construct();
    static PersistentListenerGroup* New();

    // Rebuilds the persistent calls of the list from the usable listeners;
    // calls built before are dropped first.
    void Initialize(ListenerCallList* calls, ScriptEventBase* event);

    System::Collections::Generic::List<PersistentListener*>* m_ListenerRecords;
};

// The class of an assembly-qualified type name; a name without an assembly
// is sought in the engine API's image first, then everywhere. Null when
// absent; never raises.
ManagedClass* FindClassByTypeName(const System::String* typeName);
} // namespace DerozEngine::Events
