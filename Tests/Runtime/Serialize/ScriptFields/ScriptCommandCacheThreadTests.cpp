// Two threads building one script's command lists at once, under
// ThreadSanitizer. Building reads class metadata only, so the classes here
// are plain metadata records and the collector never starts in this test.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Serialize/ScriptFields/ScriptCommandCache.h"

namespace
{
// Both threads ask for this same key, so they compete to build one and the same list.
constexpr ScriptCommandKey kThreadTestReadKey{kScriptTransferBinaryRead, 0};

// The by-value type points back at its class, so a field of this class can be declared with the
// address of byValue.
ManagedClass* MakeClass(ManagedImage* image, const char* nameSpace, const char* name, ManagedClass* parent,
                        const uint8_t typeCode)
{
    ManagedClass* const klass = ManagedClassCreate(image, nameSpace, name);
    klass->parent = parent;
    klass->byValue = ManagedType{typeCode, false, nullptr, klass};
    return klass;
}

// The type is kept by pointer and has to live as long as the class; callers pass static types or a
// class's own byValue. Fields are listed in the order of the calls.
void AddField(ManagedClass* klass, const char* name, const ManagedType* type, const uint32_t offset)
{
    ManagedField* const field = new ManagedField();
    field->name = name;
    field->parent = klass;
    field->type = type;
    field->offset = offset;
    field->flags = kFieldAttributePublic;
    klass->fields.push_back(field);
}

// A core library, the engine classes the selection stops at, and a script
// with numbers, a string, an array, a nested class and an engine reference.
ManagedClass* ThreadTestScriptClass()
{
    // Built on the first call and reused afterwards. The test calls this before it starts its
    // threads, so the plain null check needs no lock.
    static ManagedClass* script = nullptr;
    if (script != nullptr)
        return script;

    ManagedImage* const core = ManagedImageCreate("mscorlib", "mscorlib.dll");
    ManagedClass* const object = MakeClass(core, "System", "Object", nullptr, kManagedTypeClass);
    ManagedClass* const int32 = MakeClass(core, "System", "Int32", object, kManagedTypeI4);
    int32->isValueType = true;
    int32->valueSize = 4;

    ManagedImage* const engine = ManagedImageCreate("DerozEngine", "DerozEngine.dll");
    ManagedClass* const engineObject = MakeClass(engine, "DerozEngine", "Object", object, kManagedTypeClass);
    ManagedClass* const monoBehaviour =
        MakeClass(engine, "DerozEngine", "MonoBehaviour", engineObject, kManagedTypeClass);

    ManagedImage* const scripts = ManagedImageCreate("ThreadTestScripts", "ThreadTestScripts.dll");
    ManagedClass* const nested = MakeClass(scripts, "", "Nested", object, kManagedTypeClass);
    // Marks the class as serializable; the count expected by the test includes its one field.
    nested->flags |= kTypeAttributeSerializable;
    static const ManagedType intType{kManagedTypeI4, false, nullptr, int32};
    static const ManagedType floatType{kManagedTypeR4, false, nullptr, nullptr};
    static const ManagedType stringType{kManagedTypeString, false, nullptr, nullptr};
    AddField(nested, "m_Count", &intType, 16);

    script = MakeClass(scripts, "", "ThreadTestScript", monoBehaviour, kManagedTypeClass);
    static const ManagedType arrayType{kManagedTypeSzArray, false, nullptr, ManagedArrayClassOf(int32, 1)};
    // Offsets follow a 64-bit instance layout: the int and the float take 4 bytes each from 32,
    // and the references from 40 on take 8 each.
    AddField(script, "m_Health", &intType, 32);
    AddField(script, "m_Speed", &floatType, 36);
    AddField(script, "m_Name", &stringType, 40);
    AddField(script, "m_Values", &arrayType, 48);
    AddField(script, "m_Nested", &nested->byValue, 56);
    AddField(script, "m_Target", &engineObject->byValue, 64);
    // Runs last, when the images and classes above are in place.
    RebuildCoreScriptingClasses();
    return script;
}

TEST(ScriptCommandCacheThreadTests, TwoThreadsBuildingOneScriptEndWithOnePublishedTable)
{
    ManagedClass* const klass = ThreadTestScriptClass();
    for (int round = 0; round < 50; ++round)
    {
        // A fresh cache has no list yet, so each of the 50 rounds repeats the race from the empty
        // state.
        MonoScriptCache* const cache = CreateMonoScriptCache(klass);
        std::atomic<int> ready{0};
        const ScriptFieldCommandArray* lists[2] = {};
        auto build = [&](const int index)
        {
            // Each thread announces itself and spins until the other has too, so both enter the
            // build at nearly the same moment.
            ready.fetch_add(1);
            while (ready.load() < 2)
            {
            }
            bool depthErrorReported = false;
            // Each thread writes its own element and the main thread reads them after both joins,
            // so the array needs no lock.
            lists[index] = GetScriptCommandList(cache, kThreadTestReadKey, depthErrorReported);
        };
        std::thread first(build, 0);
        std::thread second(build, 1);
        first.join();
        second.join();

        ASSERT_NE(lists[0], nullptr);
        // Whichever thread finishes second must hand back the list already published and not its
        // own copy, so the pointers themselves are equal.
        EXPECT_EQ(lists[0], lists[1]);
        // m_Health, m_Speed, m_Name, m_Values, m_Nested and its m_Count, m_Target.
        EXPECT_EQ(lists[0]->size(), 7u);
        // Comes after the checks, because the lists compared above were handed out by this cache.
        cache->Release();
    }
}
} // namespace
