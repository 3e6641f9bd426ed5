/*
 * Checks four small, unrelated classes: the clock's conversion to Unix milliseconds, the equality
 * of tracked references, the generic stack, and the rule text of an attribute. Objects come from
 * ManagedNew or, for the stack, from the scripting API, where creating an object and running its
 * constructor are separate calls. The test of local times sets its own time zone, so its numbers
 * do not depend on the machine's setting.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/GenericStack.h"
#include "Managed/Engine/Core/TypeInferenceRuleAttribute.h"
#include "Managed/Engine/Objects/TrackedReference.h"
#include "Managed/Engine/Platform/SystemInfo.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemDateTime.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/ScopedTimeZone.h"

using namespace DerozEngine;
using System::DateTime;
using System::DateTimeKind;

namespace
{
// A tracked reference over a given record pointer.
TrackedReference* TrackedOver(void* record)
{
    TrackedReference* const reference = ManagedNew<TrackedReference>();
    // The record pointer is written straight into the object at byte 16, with no constructor run.
    // The helper works only while TrackedReference keeps its pointer at that offset.
    std::memcpy(reinterpret_cast<uint8_t*>(reference) + 16, &record, sizeof(record));
    return reference;
}

class ManagedSupportClassTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
    }
};

TEST_F(ManagedSupportClassTests, UnixMillisecondsConvertLocalTimesToUtcFirst)
{
    const DateTime epoch = DateTime::New(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(SystemClock::ToUnixTimeMilliseconds(epoch), 0);

    // Stays in force to the end of the test, so the Unspecified time below is read as Berlin time
    // too: midnight on 1970-01-01 there is 23:00 UTC the day before, 3,600,000 ms before the
    // epoch.
    const ScopedTimeZone berlin("Europe/Berlin");
    struct ZoneCase
    {
        int32_t month;
        int32_t hour;
        int64_t utcMilliseconds;
    };
    // 2021-01-15 and 2021-07-15 at the given Berlin hour: UTC+1 in winter, UTC+2 in summer.
    const ZoneCase cases[] = {{1, 13, 1610712000000}, {7, 14, 1626350400000}};
    for (const ZoneCase& zone : cases)
    {
        // Both rows name noon UTC, 13 - 1 in January and 14 - 2 in July, so the local and the UTC
        // value must give the same number.
        const DateTime local = DateTime::New(2021, zone.month, 15, zone.hour, 0, 0, DateTimeKind::Local);
        const DateTime utc = DateTime::New(2021, zone.month, 15, 12, 0, 0, DateTimeKind::Utc);
        EXPECT_EQ(SystemClock::ToUnixTimeMilliseconds(local), zone.utcMilliseconds) << "month " << zone.month;
        EXPECT_EQ(SystemClock::ToUnixTimeMilliseconds(utc), zone.utcMilliseconds) << "month " << zone.month;
    }
    // Unspecified counts as local; times before the epoch are negative.
    EXPECT_EQ(SystemClock::ToUnixTimeMilliseconds(DateTime::New(1970, 1, 1, 0, 0, 0, DateTimeKind::Unspecified)),
              -3600000);
}

TEST_F(ManagedSupportClassTests, UnixMillisecondsRoundHalvesToEven)
{
    // A tick is 100 ns, so 10,000 ticks make one millisecond and 5,000 make half of one.
    const int64_t epochTicks = DateTime::kUnixEpochTicks;
    // 0.5 ms and 1.5 ms after the epoch, 2.5 ms before it.
    EXPECT_EQ(SystemClock::ToUnixTimeMilliseconds(DateTime::FromTicks(epochTicks + 5000, DateTimeKind::Utc)), 0);
    // 15,000 ticks are 1.5 ms: the even neighbour is 2, where cutting off the fraction would give
    // 1.
    EXPECT_EQ(SystemClock::ToUnixTimeMilliseconds(DateTime::FromTicks(epochTicks + 15000, DateTimeKind::Utc)), 2);
    // -2.5 ms lies between -3 and -2, and the even one is -2; rounding halves away from zero would
    // give -3.
    EXPECT_EQ(SystemClock::ToUnixTimeMilliseconds(DateTime::FromTicks(epochTicks - 25000, DateTimeKind::Utc)), -2);
}

TEST_F(ManagedSupportClassTests, TrackedReferencesCompareByRecordPointer)
{
    // Only the addresses are used, as two distinct record pointers.
    int first = 0;
    int second = 0;
    TrackedReference* const a = TrackedOver(&first);
    TrackedReference* const sameAsA = TrackedOver(&first);
    TrackedReference* const b = TrackedOver(&second);
    TrackedReference* const released = TrackedOver(nullptr);
    EXPECT_TRUE(TrackedReference::op_Equality(a, sameAsA));
    EXPECT_FALSE(TrackedReference::op_Equality(a, b));
    EXPECT_TRUE(TrackedReference::op_Equality(released, nullptr)) << "a released record equals null";
    EXPECT_TRUE(TrackedReference::op_Equality(nullptr, nullptr));
    EXPECT_FALSE(TrackedReference::op_Equality(nullptr, a));
    EXPECT_TRUE(a->Equals(sameAsA));
    EXPECT_TRUE(released->Equals(ManagedNew<System::Object>())) << "another kind of object counts as null";
    // Equal references need equal hash codes, or hashed collections would miss them.
    EXPECT_EQ(a->GetHashCode(), sameAsA->GetHashCode());
}

TEST_F(ManagedSupportClassTests, GenericStackIsTheObjectStackWithRoomFor16)
{
    ScriptingClass const klass = ScriptingFindClass("DerozEngine.dll", "DerozEngineInternal", "GenericStack");
    ASSERT_NE(klass, nullptr);
    EXPECT_EQ(klass->parent, System::Collections::Stack::s_Class);
    // The constructor is looked up as ".ctor" with 0 parameters and invoked as a step of its own.
    // The array's length is read only after it has run without an exception.
    ScriptingObject const object = ScriptingObjectNew(klass);
    ScriptingMethod const constructor = ScriptingFindMethod(klass, ".ctor", 0);
    ASSERT_FALSE(constructor.IsNull());
    ScriptingException exception = nullptr;
    ScriptingMethodInvoke(constructor, object, nullptr, &exception, false);
    ASSERT_EQ(exception, nullptr);
    auto* const stack = static_cast<DerozEngineInternal::GenericStack*>(object);
    EXPECT_EQ(stack->_array->Length(), 16);
    // A stack of objects takes any object, so the stack serves as its own element, and Pop must
    // return the same pointer.
    stack->Push(stack);
    EXPECT_EQ(stack->Pop(), stack);
}

// The rule constructor keeps a member's name as the rule text, and the
// number of a value outside the members.
TEST_F(ManagedSupportClassTests, TypeInferenceRuleTextIsTheMembersNameOrTheNumber)
{
    using DerozEngineInternal::TypeInferenceRuleAttribute;
    using DerozEngineInternal::TypeInferenceRules;
    struct Case
    {
        TypeInferenceRules rule;
        const char* text;
    };
    for (const Case& test :
         {Case{TypeInferenceRules::TypeReferencedByFirstArgument, "TypeReferencedByFirstArgument"},
          Case{TypeInferenceRules::TypeReferencedBySecondArgument, "TypeReferencedBySecondArgument"},
          Case{TypeInferenceRules::ArrayOfTypeReferencedByFirstArgument, "ArrayOfTypeReferencedByFirstArgument"},
          Case{TypeInferenceRules::TypeOfFirstArgument, "TypeOfFirstArgument"},
          Case{static_cast<TypeInferenceRules>(7), "7"}, Case{static_cast<TypeInferenceRules>(-1), "-1"}})
    {
        TypeInferenceRuleAttribute* const attribute = ManagedNew<TypeInferenceRuleAttribute>();
        attribute->Construct(test.rule);
        ASSERT_NE(attribute->ToString(), nullptr);
        EXPECT_TRUE(System::String::AreEqual(attribute->ToString(), System::String::NewUtf8(test.text))) << test.text;
    }
    // The String constructor keeps the text as it is, even when it is no rule's name.
    TypeInferenceRuleAttribute* const written = ManagedNew<TypeInferenceRuleAttribute>();
    written->Construct(System::String::NewUtf8("any rule"));
    EXPECT_TRUE(System::String::AreEqual(written->ToString(), System::String::NewUtf8("any rule")));
    ScriptingClass const klass =
        ScriptingFindClass("DerozEngine.dll", "DerozEngineInternal", "TypeInferenceRuleAttribute");
    ASSERT_NE(klass, nullptr);
    EXPECT_FALSE(ScriptingFindMethod(klass, "ToString", 0).IsNull());
}

} // namespace
