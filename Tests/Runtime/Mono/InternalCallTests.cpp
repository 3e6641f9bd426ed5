#include <gtest/gtest.h>

#include "Tests/Support/ManagedExceptionCapture.h"

#include <cstring>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Runtime/Mono/ScriptingTestImage.h"

using namespace SeamTests;

namespace
{
class InternalCallTests : public ::testing::Test
{
protected:
    void SetUp() override { InitializeSeamTests(); }
};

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
} // namespace

TEST_F(InternalCallTests, RegistryResolvesExactThenShortNameAndKeepsTheLastRegistration)
{
    RegisterInternalCall("Tests.Registry::Call", &First);
    RegisterInternalCall("Tests.Registry::Call", &Second);
    EXPECT_EQ(ManagedResolveInternalCall("Tests.Registry::Call"), reinterpret_cast<const void*>(&Second));
    EXPECT_EQ(ManagedResolveInternalCall("Tests.Registry::Call(System.Int32,DerozEngine.Vector3&)"),
              reinterpret_cast<const void*>(&Second));
    EXPECT_EQ(ManagedResolveInternalCall("Tests.Registry::Other()"), nullptr);
    EXPECT_EQ(ManagedResolveInternalCall("Tests.Registry::Cal"), nullptr);

    RegisterInternalCall("Tests.Registry::Exact(System.Int32)", &First);
    EXPECT_EQ(ManagedResolveInternalCall("Tests.Registry::Exact(System.Int32)"), reinterpret_cast<const void*>(&First));
}

TEST_F(InternalCallTests, ObjectArgumentsRaiseNullReferenceForNullOrDestroyedWrappers)
{
    // A wrapper: instance identifier at 16, cached pointer at 24.
    Held* const wrapper = ManagedNew<Held>();
    NativeThing thing{5};
    int32_t instanceID = 42;
    std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 16, &instanceID, sizeof(instanceID));
    NativeThing* pointer = &thing;
    std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 24, &pointer, sizeof(pointer));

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
    EXPECT_EQ(ScriptingObjectArg{nullptr}.GetInstanceID(), 0);
}

TEST_F(InternalCallTests, PointerStringAndNullArgumentConventions)
{
    Held* const owner = ManagedNew<Held>();
    EXPECT_EQ(ManagedExceptionMessage(RaisedManagedException([&] { ScriptingPtrArg{owner}.GetRef<NativeThing>(); })),
              "GetRef");
    EXPECT_EQ(ManagedExceptionMessage(RaisedManagedException([] { ScriptingPtrArg{nullptr}.GetRef<NativeThing>(); })),
              "GetRef");
    NativeThing thing{3};
    owner->m_Slot = &thing;
    EXPECT_EQ(ScriptingPtrArg{owner}.GetRef<NativeThing>()->value, 3);

    EXPECT_EQ(ManagedExceptionMessage(RaisedManagedException([] { ScriptingArgumentCheckNotNull<void>(nullptr); })),
              "(null)");
    EXPECT_EQ(ScriptingArgumentCheckNotNull(&thing), &thing);

    const ScriptingStringArg nullString{nullptr};
    EXPECT_TRUE(nullString.IsNull());
    EXPECT_EQ(nullString.ToCpp(), "");
    EXPECT_EQ(ScriptingStringArg{System::String::NewUtf8("Enemy")}.ToCpp(), "Enemy");
}
