#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/SystemInterface.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Runtime/Mono/ScriptingTypes.h"

// A small image for the scripting seam's tests, and fakes of the engine API
// classes the seam looks up by name.
namespace SeamTests
{
class ITestInterface : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;
    virtual int32_t Value() = 0;
};

class TestAttribute : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};

class OtherAttribute : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};

class Base : public System::Object, public ITestInterface
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t Value() override { return 1; }
    int32_t Compute(int32_t value) { return value + 1; }
    int32_t ComputeNothing() { return 0; }
    void Construct() { m_Count = 7; }
    static int32_t Helper() { return 5; }
    void Generic() {}

    int32_t m_Count;
    System::String* m_Name;
    float m_Speed;
    System::Object* m_Reference;
    System::ArrayOf<int32_t>* m_Numbers;
};

class Derived : public Base
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t ComputeTwo(int32_t first, int32_t second) { return first + second; }
    int32_t ComputeDerived(int32_t value) { return value + 100; }
};

// First field receives the handle slot's address.
class Held : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void* m_Slot;
};

// Implements an interface, so its first field follows the interface's
// vtable word (at 24, not 16).
class HeldThroughInterface : public System::Object, public ITestInterface
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t Value() override { return 3; }

    void* m_Slot;
};

// A class whose managed constructor throws.
class Faulty : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() { ThrowInvalidOperationException("constructor failed"); }
};

// A finalizer that throws.
class ThrowingFinalizer : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Finalize() override { ThrowInvalidOperationException("finalizer failed"); }
};

// Methods whose bodies are internal calls raising from native code.
class Raiser : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void RaiseLongArgument();
    static void RaiseThroughGuard();
    static void RaiseEngine();
    static void RaiseNullObject();

    static bool s_GuardDestroyed;
};

class FakeDerozException : public System::SystemException
{
    DEROZ_MANAGED_CLASS()
};

// DerozEngine.StackTraceUtility stand-in.
class StackTraceUtility : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static System::String* ExtractStackTrace();
    static System::String* PostprocessStacktrace(System::String* raw, bool stripEngineFrames);
    static void ExtractStringFromExceptionInternal(System::Object* exception, System::String** message,
                                                   System::String** stackTrace);
    static void SetProjectFolder(System::String* folder);

    static int s_ProjectFolderCalls;
};

ScriptingImage RegisterSeamTestImage();
ScriptingImage GetFakeEngineImage();
void InitializeSeamTests();
ScriptingMethod FindStatic(ScriptingClass klass, const char* name);
} // namespace SeamTests
