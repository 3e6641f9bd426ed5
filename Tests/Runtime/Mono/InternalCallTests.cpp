/*
 * Covers the border between managed code and native functions: how an internal call is registered
 * and found by name, and how argument types turn managed objects, strings and pointer fields into
 * native values or raise a managed exception. Registrations and static class data outlive a single
 * test, so tests that depend on a first registration put a run counter into their names.
 * Exceptions are caught with RaisedManagedException and told apart by class or message, while
 * reports that do not stop a call are read from a LogCapture.
 */
#include <gtest/gtest.h>

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManagedExceptionCapture.h"

#include <cstring>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedBoxing.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Tests/Runtime/Mono/ScriptingTestImage.h"

using namespace SeamTests;

namespace
{
class InternalCallTests : public ::testing::Test
{
protected:
    // Runs before each test of the fixture, so the initialization has to tolerate being called
    // again in the same process.
    void SetUp() override { InitializeSeamTests(); }
};

// First and Second have different bodies, so a linker that folds identical functions cannot give
// them one address. The registry checks compare addresses.
int First()
{
    return 1;
}

int Second()
{
    return 2;
}

// Runs body and returns the managed exception it raised (null when none).

struct NativeThing
{
    int value;
};

// Registered by the test that reads it, its layout changed between reads.
class CountedParent : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // An integer as the first field: once this class is a parent, reading the first field as a
    // pointer has to fail.
    int32_t m_Count;
};

class LaterHeld : public CountedParent
{
    DEROZ_MANAGED_CLASS()

public:
    // The C++ member alone is not enough for GetRef, which goes by registered fields. The test
    // registers this one only after the first reads.
    void* m_Slot;
};

// Its signature matters more than its result: the extern declarations further down are compared
// with an object argument, a float and an int32_t result.
int32_t Scale(ScriptingObjectArg, const float factor)
{
    return static_cast<int32_t>(factor * 2.0f);
}
} // namespace

TEST_F(InternalCallTests, RegistryResolvesExactThenShortNameAndKeepsTheLastRegistration)
{
    // The table lives for the process: a name of this run's own.
    static int s_Run = 0;
    // The first run uses Tests.Registry1::Call and a repeat in the same process
    // Tests.Registry2::Call, so the first registration below is new and logs nothing.
    const std::string name = "Tests.Registry" + std::to_string(++s_Run) + "::Call";
    LogCapture log;
    RegisterInternalCall(name.c_str(), &First);
    EXPECT_EQ(log.Text(), "");
    RegisterInternalCall(name.c_str(), &Second);
    EXPECT_NE(log.Text().find("Internal call '" + name + "' is registered twice"), std::string::npos) << log.Text();
    log.Clear();
    RegisterInternalCall(name.c_str(), &Second);
    EXPECT_EQ(log.Text(), "") << "the same function again changes nothing";

    EXPECT_EQ(ManagedResolveInternalCall(name.c_str()), reinterpret_cast<const void*>(&Second));
    // The name was registered without parameters, so a request that carries a parameter list has
    // to fall back to the part before the parenthesis.
    EXPECT_EQ(ManagedResolveInternalCall((name + "(System.Int32,DerozEngine.Vector3&)").c_str()),
              reinterpret_cast<const void*>(&Second));
    EXPECT_EQ(ManagedResolveInternalCall("Tests.Registry::Other()"), nullptr);
    // One character short of the registered name: a mere prefix must not match.
    EXPECT_EQ(ManagedResolveInternalCall(name.substr(0, name.size() - 1).c_str()), nullptr);

    // A name registered with its parameter list is found by that full text.
    RegisterInternalCall("Tests.Registry::Exact(System.Int32)", &First);
    EXPECT_EQ(ManagedResolveInternalCall("Tests.Registry::Exact(System.Int32)"), reinterpret_cast<const void*>(&First));
}

TEST_F(InternalCallTests, ObjectArgumentsRaiseNullReferenceForNullOrDestroyedWrappers)
{
    // A wrapper: instance identifier at 16, cached pointer at 24.
    Held* const wrapper = ManagedNew<Held>();
    NativeThing thing{5};
    int32_t instanceID = 42;
    // Written as raw bytes at fixed offsets, so the test also pins the layout that the argument
    // type reads.
    std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 16, &instanceID, sizeof(instanceID));
    NativeThing* pointer = &thing;
    std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 24, &pointer, sizeof(pointer));

    // The argument keeps the wrapper and reads the pointer at each request. That is why this same
    // object notices below that the pointer was cleared.
    const ScriptingObjectArg live{wrapper};
    EXPECT_EQ(live.GetNativeOrThrow<NativeThing>()->value, 5);
    EXPECT_EQ(live.GetInstanceID(), 42);

    pointer = nullptr; // destroyed: the engine clears the cached pointer
    std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 24, &pointer, sizeof(pointer));
    System::Exception* const destroyed = RaisedManagedException([&] { live.GetNativeOrThrow<NativeThing>(); });
    ASSERT_NE(destroyed, nullptr);
    EXPECT_EQ(destroyed->GetManagedClass(), System::NullReferenceException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(destroyed), "");
    EXPECT_NE(RaisedManagedException([] { ScriptingObjectArg{nullptr}.GetNativeOrThrow<NativeThing>(); }), nullptr);
    // A null wrapper is no error for the identifier, which reads as 0; only asking for the native
    // object raises.
    EXPECT_EQ(ScriptingObjectArg{nullptr}.GetInstanceID(), 0);
}

TEST_F(InternalCallTests, PointerStringAndNullArgumentConventions)
{
    Held* const owner = ManagedNew<Held>();
    // The new object's slot is still null, and a null field raises with the same message as a null
    // object in the next check.
    EXPECT_EQ(ManagedExceptionMessage(RaisedManagedException([&] { ScriptingPtrArg{owner}.GetRef<NativeThing>(); })),
              "GetRef");
    EXPECT_EQ(ManagedExceptionMessage(RaisedManagedException([] { ScriptingPtrArg{nullptr}.GetRef<NativeThing>(); })),
              "GetRef");
    NativeThing thing{3};
    owner->m_Slot = &thing;
    EXPECT_EQ(ScriptingPtrArg{owner}.GetRef<NativeThing>()->value, 3);

    // Objects whose class is their own word (a string in uncleared memory, a
    // box, an array) have no pointer field, on the first call and after it.
    ScriptingObject const perObjectClass[] = {System::String::NewUtf8("x"), ManagedBox<int32_t>(7),
                                              System::Array::New(ManagedClassOf<int32_t>(), 2)};
    for (ScriptingObject const object : perObjectClass)
    {
        for (int call = 0; call < 2; ++call)
            EXPECT_EQ(
                ManagedExceptionMessage(RaisedManagedException([&] { ScriptingPtrArg{object}.GetRef<NativeThing>(); })),
                "GetRef")
                << object->GetManagedClass()->name << " call " << call;
    }

    EXPECT_EQ(ManagedExceptionMessage(RaisedManagedException([] { ScriptingArgumentCheckNotNull<void>(nullptr); })),
              "(null)");
    // A pointer that is not null comes back unchanged, so the check can stand inside an
    // expression.
    EXPECT_EQ(ScriptingArgumentCheckNotNull(&thing), &thing);

    // A null string is accepted rather than raised: IsNull tells the callee, and ToCpp still
    // returns a value.
    const ScriptingStringArg nullString{nullptr};
    EXPECT_TRUE(nullString.IsNull());
    EXPECT_EQ(nullString.ToCpp(), "");
    EXPECT_EQ(ScriptingStringArg{System::String::NewUtf8("Enemy")}.ToCpp(), "Enemy");
}

// One object stays alive while its class changes twice: no field, then a pointer field, then a
// parent whose integer comes first. Each state is read twice, so both the read that meets the
// change and the one after it must be right.
TEST_F(InternalCallTests, PointerArgumentsFollowTheLayoutOfTheirClassAsRegisteredSinceTheLastRead)
{
    static int s_Run = 0;
    const std::string suffix = std::to_string(++s_Run);
    ManagedImage* const image = ManagedImageCreate(("LaterHeld" + suffix).c_str(), "LaterHeld.dll");
    ManagedClassBuilder later = RegisterManagedClass<LaterHeld>(image, "SeamTests", "LaterHeld");
    RegisterManagedClass<CountedParent>(image, "SeamTests", "CountedParent").Field(DEROZ_FIELD(CountedParent, m_Count));

    LaterHeld* const object = ManagedNew<LaterHeld>();
    NativeThing thing{4};
    // Stored through the C++ member, so the pointer is in memory from the start. The first reads
    // therefore fail for want of a registered field and not because of a null value.
    object->m_Slot = &thing;
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(
            ManagedExceptionMessage(RaisedManagedException([&] { ScriptingPtrArg{object}.GetRef<NativeThing>(); })),
            "GetRef")
            << "no field yet, call " << call;

    later.Field(DEROZ_FIELD(LaterHeld, m_Slot));
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(ScriptingPtrArg{object}.GetRef<NativeThing>(), &thing) << "field registered, call " << call;

    // A parent whose first field is an integer: the class's first field is
    // no longer a pointer.
    later.Parent(CountedParent::s_Class);
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(
            ManagedExceptionMessage(RaisedManagedException([&] { ScriptingPtrArg{object}.GetRef<NativeThing>(); })),
            "GetRef")
            << "integer parent field first, call " << call;
}

TEST_F(InternalCallTests, InterfaceClassFieldsAreWrittenAndReadAtTheirRegisteredOffsets)
{
    // The interface's vtable word sits at 16; the first field follows it.
    ScriptingGCHandle slot = kScriptingGCHandleNone;
    // The call fills slot with a handle and stores the address of slot in the object, which the
    // check of m_Slot confirms.
    ScriptingObject const held = GetOrCreateHandleHeldObject(&slot, HeldThroughInterface::s_Class);
    ASSERT_NE(held, nullptr);
    HeldThroughInterface* const object = static_cast<HeldThroughInterface*>(held);
    ASSERT_EQ(object->m_Slot, &slot);
    // This call goes through the interface's vtable word. A slot written at 16 instead of behind
    // it would have overwritten that word.
    EXPECT_EQ(static_cast<ITestInterface*>(object)->Value(), 3) << "the interface part is intact";

    NativeThing thing{8};
    object->m_Slot = &thing;
    EXPECT_EQ(ScriptingPtrArg{held}.GetRef<NativeThing>(), &thing);
    // The handle was created for this test's variable, so the test frees it.
    ScriptingGCHandleFree(slot);
}

TEST_F(InternalCallTests, ExternDeclaredWithAnotherCallingConventionIsLoggedWhenItResolves)
{
    RegisterInternalCall("Tests.Signature::Scale", &Scale);
    struct Case
    {
        const char* description;
        const void* (*resolve)(); // resolves through a fresh extern slot
        bool logged;
    };
    const Case cases[] = {
        {"same convention, managed types",
         []
         {
             // System::Object* here stands against ScriptingObjectArg in Scale. The types differ
             // but are passed alike, so no mismatch is logged.
             ExternSlot slot{nullptr};
             return reinterpret_cast<const void*>(
                 GetExtern<int32_t (*)(System::Object*, float)>(slot, "Tests.Signature::Scale(System.Single)"));
         },
         false},
        {"an int where the function takes a float",
         []
         {
             // Common 64-bit conventions pass an int and a float in different registers, so a call
             // through this type would give Scale a wrong factor. The test only resolves the
             // function and does not call it.
             ExternSlot slot{nullptr};
             return reinterpret_cast<const void*>(
                 GetExtern<int32_t (*)(System::Object*, int32_t)>(slot, "Tests.Signature::Scale(System.Int32)"));
         },
         true},
        {"a bool result where the function gives an int",
         []
         {
             // The arguments agree and only the result differs, so the comparison has to include
             // the return type.
             ExternSlot slot{nullptr};
             return reinterpret_cast<const void*>(
                 GetExtern<bool (*)(System::Object*, float)>(slot, "Tests.Signature::Scale(System.Single)"));
         },
         true},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.description);
        // One capture for each case, so a line logged by one is not counted for the next.
        LogCapture log;
        EXPECT_EQ(entry.resolve(), reinterpret_cast<const void*>(&Scale)) << "the function is still found";
#ifndef NDEBUG
        // The report is expected only in builds with assertions enabled; the lookup above is
        // checked in every build.
        EXPECT_EQ(log.Text().find("Internal call 'Tests.Signature::Scale") != std::string::npos, entry.logged)
            << log.Text();
#endif
    }
}
