#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/SystemInterface.h"
#include "Runtime/Mono/ScriptingTypes.h"

namespace System
{
class String;
}

// Two images for the scripting glue's tests: stand-ins of the engine API
// ("DerozEngine.dll", only the classes these tests need: no SetupCoroutine,
// no WWW) and a game's scripts ("Assembly-CSharp.dll").
namespace GlueTests
{
namespace Engine
{
class Object : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_InstanceID;
    void* m_CachedPtr;
};

class Component : public Object
{
    DEROZ_MANAGED_CLASS()
};

class Behaviour : public Component
{
    DEROZ_MANAGED_CLASS()
};

class MonoBehaviour : public Behaviour
{
    DEROZ_MANAGED_CLASS()
};

class ScriptableObject : public Object
{
    DEROZ_MANAGED_CLASS()
};

class Transform : public Component
{
    DEROZ_MANAGED_CLASS()
};

class GameObject : public Object
{
    DEROZ_MANAGED_CLASS()
};

class IDamageable : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;
    virtual void Damage() = 0;
};

// An engine component whose wrapper class implements a script interface.
class Rigidbody2D : public Component, public IDamageable
{
    DEROZ_MANAGED_CLASS()

public:
    void Damage() override {}
};

class Collision : public System::Object
{
    DEROZ_MANAGED_CLASS()
};

class DerozException : public System::SystemException
{
    DEROZ_MANAGED_CLASS()
};

class UnhandledExceptionHandler : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void RegisterUECatcher() { ++s_Registrations; }
    static inline int s_Registrations = 0;
};
} // namespace Engine

namespace Scripts
{
// Records the calls it receives by name.
class Player : public Engine::MonoBehaviour, public Engine::IDamageable
{
    DEROZ_MANAGED_CLASS()

public:
    void Update() {}
    void Awake() {}
    void A() { ++s_CallsOfA; }
    void AB() { ++s_CallsOfAB; }
    void Damage() override {}

    static inline int s_CallsOfA = 0;
    static inline int s_CallsOfAB = 0;
};

class CoroutineStart : public Engine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    System::Collections::IEnumerator* Start();
    void Update() {}
};

// Malformed messages: a coroutine Update, an Awake with a parameter and a
// collision message taking a string.
class Malformed : public Engine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    System::Collections::IEnumerator* Update();
    void Awake(int32_t value) { (void)value; }
    void OnCollisionEnter(System::String* text) { (void)text; }
    void LateUpdate() {}
};

class Generic : public Engine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()
};

class Settings : public Engine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()
};

class Plain : public System::Object
{
    DEROZ_MANAGED_CLASS()
};

// Static methods that the invocation tests call.
class Calls : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void Accumulate(int32_t count, float weight, bool enabled);
    static void Throw();
    static bool ReturnTrue() { return true; }
    static bool ThrowReturningBool();
    static int32_t Pair(int32_t first, int32_t second) { return first * 10 + second; }

    static inline int32_t s_Total = 0;
    static inline float s_Weight = 0.0f;
    static inline int32_t s_EnabledCount = 0;
};
} // namespace Scripts

// Registers both images once; later calls return at once.
void RegisterGlueTestImages();
} // namespace GlueTests
