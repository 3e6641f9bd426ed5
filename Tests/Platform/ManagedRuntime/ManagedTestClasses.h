#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

struct ManagedImage;

namespace RuntimeTests
{
// Counts its finalizer runs and where they ran.
class Finalizable : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Finalize() override;

    int32_t m_Value;

    static std::atomic<int> s_FinalizeCount;
    static std::atomic<bool> s_FinalizedOnMainThread;
};

// A node of an object graph: one reference, one value, an array of references.
class Node : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    Node* m_Next;
    int32_t m_Value;
    System::ArrayOf<System::Object*>* m_Children;
    System::Collections::IEnumerator* m_Enumerator; // points 16 bytes into its object

    int32_t Add(int32_t amount, int32_t times);
    void Throw(int32_t value);
    static System::String* Describe(System::Object* object);
    static int32_t ValueOf(Node* node);
};

// Target of delegates: records calls in order.
class Recorder : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Record(int32_t value);
    static void RecordStatic(int32_t value);

    int32_t m_Calls[8];
    int32_t m_CallCount;
    static int32_t s_StaticCalls;
};

// A delegate type: void (int).
class TestAction : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()
};

ManagedImage* RegisterRuntimeTestImage();
void InitializeRuntimeForTests();
} // namespace RuntimeTests
