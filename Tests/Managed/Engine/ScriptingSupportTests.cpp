/*
 * Drives SetupCoroutine and the attribute classes from C++ through the managed runtime. The
 * fixture registers InvokeTarget as a managed class whose Step overloads write their signature and
 * argument into one static log, so a test can tell which overload a call by name reached. Calls
 * that should fail run inside RaisedManagedException, which hands back the exception so that its
 * class and message can be compared. The log is shared by all instances and is emptied before each
 * test.
 */
#include <gtest/gtest.h>

#include "Tests/Support/ManagedExceptionCapture.h"

#include <cstdint>
#include <string>

#include "Managed/Engine/Core/ApiTexts.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/SetupCoroutine.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/ScriptingAPI.h"

using DerozEngine::SetupCoroutine;
using System::String;

namespace
{
// A script with overloads of one name, as InvokeMember sees them.
class InvokeTarget final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Step() { calls += "Step() "; }
    void StepInt(int32_t value) { calls += "Step(Int32 " + std::to_string(value) + ") "; }
    void StepText(String*) { calls += "Step(String) "; }
    System::Collections::IEnumerator* Throwing() { return ThrowingBody(); }

    // Calls append in order, each entry ending in a space, so one comparison checks both the
    // choice of overload and the sequence.
    static inline std::string calls;

private:
    // The co_return makes this a coroutine, so calling it only creates the iterator and the
    // exception comes from MoveNext. A plain function would raise already inside Throwing(),
    // before InvokeMoveNext is entered.
    ManagedIterator ThrowingBody()
    {
        ThrowInvalidOperationException("from MoveNext");
        co_return;
    }
};

class ScriptingSupportTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        ManagedImage* const image = RegisterDerozEngineImage();
        // SetUp runs before every test, but s_Class outlives them, so the class is registered only
        // the first time.
        if (InvokeTarget::s_Class == nullptr)
        {
            // Three C++ methods share the managed name "Step" and differ in their parameters. The
            // String one is private, so the test also shows that InvokeMember reaches non-public
            // methods.
            RegisterManagedClass<InvokeTarget>(image, "DerozEngineTests", "InvokeTarget")
                .Method<&InvokeTarget::Step>("Step")
                .Method<&InvokeTarget::StepInt>("Step")
                .Method<&InvokeTarget::StepText>("Step", kMethodAttributePrivate)
                .Method<&InvokeTarget::Throwing>("Throwing");
        }
        InvokeTarget::calls.clear();
    }
};

TEST_F(ScriptingSupportTests, InvokeMemberPicksTheOverloadByTheArgument)
{
    InvokeTarget* const target = ManagedNew<InvokeTarget>();
    int32_t seven = 7;
    // A null argument means no argument at all: it picks Step(), not Step(String) with a null
    // string.
    SetupCoroutine::InvokeMember(target, String::NewUtf8("Step"), nullptr);
    SetupCoroutine::InvokeMember(target, String::NewUtf8("Step"),
                                 ManagedValueBox(TypeOf<int32_t>()->GetClass(), &seven));
    SetupCoroutine::InvokeMember(target, String::NewUtf8("Step"), String::NewUtf8("text"));
    EXPECT_EQ(InvokeTarget::calls, "Step() Step(Int32 7) Step(String) ");

    System::Exception* const missing =
        RaisedManagedException([&] { SetupCoroutine::InvokeMember(target, String::NewUtf8("Jump"), nullptr); });
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetManagedClass(), System::MissingMethodException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(missing), "Method 'DerozEngineTests.InvokeTarget.Jump' not found.");
}

TEST_F(ScriptingSupportTests, InvokeMoveNextNeedsAnAddressAndLetsExceptionsPass)
{
    InvokeTarget* const target = ManagedNew<InvokeTarget>();
    // Address 0 is refused before the iterator is advanced; otherwise the body's
    // InvalidOperationException would arrive here instead of the ArgumentException.
    System::Exception* const noAddress =
        RaisedManagedException([&] { SetupCoroutine::InvokeMoveNext(target->Throwing(), 0); });
    ASSERT_NE(noAddress, nullptr);
    ASSERT_EQ(noAddress->GetManagedClass(), System::ArgumentException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(noAddress), DerozEngine::ApiTexts::kMoveNextResultNullText);
    char paramName[64];
    ManagedStringToUtf8(static_cast<System::ArgumentException*>(noAddress)->get_ParamName(), paramName,
                        sizeof(paramName));
    EXPECT_STREQ(paramName, DerozEngine::ApiTexts::kMoveNextResultParamText);

    // 0xaa is neither 0 nor 1, so a bool of either value written to the first byte would show.
    uint8_t result[2] = {0xaa, 0xbb};
    System::Exception* const fromBody = RaisedManagedException(
        [&] { SetupCoroutine::InvokeMoveNext(target->Throwing(), reinterpret_cast<intptr_t>(&result[0])); });
    ASSERT_NE(fromBody, nullptr);
    EXPECT_EQ(fromBody->GetManagedClass(), System::InvalidOperationException::s_Class);
    EXPECT_EQ(result[0], 0xaa) << "nothing written when MoveNext raised";
}

TEST_F(ScriptingSupportTests, AttributeConstructorsStoreTheirValuesUnchecked)
{
    using namespace DerozEngine;
    VerticalSpaceAttribute* const space = ManagedNew<VerticalSpaceAttribute>();
    space->Construct();
    EXPECT_EQ(space->m_Height, 8.0f);
    space->Construct(2.5f);
    EXPECT_EQ(space->m_Height, 2.5f);

    ValueRangeAttribute* const range = ManagedNew<ValueRangeAttribute>();
    // The minimum 5 lies above the maximum -1, and the constructor neither swaps nor clamps them.
    range->Construct(5.0f, -1.0f);
    EXPECT_EQ(range->m_Min, 5.0f);
    EXPECT_EQ(range->m_Max, -1.0f);
    EXPECT_EQ(range->get_order(), 0);
    range->set_order(3);
    EXPECT_EQ(range->get_order(), 3);

    FormerlySerializedAsAttribute* const former = ManagedNew<FormerlySerializedAsAttribute>();
    String* const oldName = String::NewUtf8("m_Speed");
    former->Construct(oldName);
    // Pointers are compared, so the attribute must keep the very String object it was given, not
    // an equal copy.
    EXPECT_EQ(former->get_oldName(), oldName);

    // The engine's class table finds the serializer's attributes by these names.
    EXPECT_EQ(ManagedClassFromName(GetDerozEngineImage(), "DerozEngine.Serialization", "FormerlySerializedAsAttribute"),
              FormerlySerializedAsAttribute::s_Class);
    EXPECT_EQ(ManagedClassFromName(GetDerozEngineImage(), "DerozEngine", "RPC"), RPC::s_Class);
}

} // namespace
