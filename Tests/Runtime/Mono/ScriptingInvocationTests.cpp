/*
 * Covers calls from native code into managed methods through ScriptingInvocation and its argument
 * block. A test names a method, adds arguments in parameter order, may check or trim them, and
 * invokes; the result comes back as a return value, an exception pointer and the side effects on
 * static counters or an instance. Other tests cover the argument limit, the class and method
 * lookups with and without logging, and heap use during a call. The images are registered before
 * any lookup, and the static counters are cleared for each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Support/LogCapture.h"
#include "Support/NativeAllocationCounter.h"
#include "Tests/Runtime/Mono/GlueTestImage.h"

namespace
{
using GlueTests::Scripts::Calls;

class ScriptingInvocationTests : public ::testing::Test
{
protected:
    // The Calls counters are static and outlive a test, so they are zeroed here for the tests that
    // compare exact totals.
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        GlueTests::RegisterGlueTestImages();
        Calls::s_Total = 0;
        Calls::s_Weight = 0.0f;
        Calls::s_EnabledCount = 0;
    }

    static ScriptingClass CallsClass() { return ScriptingFindClass("Assembly-CSharp.dll", "", "Calls"); }
    // The same -1 is passed for Pair with two parameters and Accumulate with three, so methods are
    // found by name, whatever their parameter count.
    static ScriptingMethod CallsMethod(const char* name) { return ScriptingFindMethod(CallsClass(), name, -1); }

    // Counts entries that contain the text, not occurrences: an entry that holds it twice still
    // adds one.
    static int CountContaining(const LogCapture& log, const char* text)
    {
        int count = 0;
        for (const LogCapture::Entry& entry : log.Entries())
            count += entry.text.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

TEST_F(ScriptingInvocationTests, ArgumentsOfEveryKindReachTheMethodInParameterOrder)
{
    // The three values have different types and each lands in its own counter, so an argument that
    // went to the wrong parameter would show in the checks below.
    ScriptingInvocation invocation(CallsClass(), "Accumulate");
    invocation.AddInt(7);
    invocation.AddFloat(0.5f);
    invocation.AddBoolean(true);
    ASSERT_TRUE(invocation.Check());
    ScriptingException exception = nullptr;
    EXPECT_EQ(invocation.Invoke(&exception), nullptr);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(Calls::s_Total, 7);
    EXPECT_EQ(Calls::s_Weight, 0.5f);
    EXPECT_EQ(Calls::s_EnabledCount, 1);

    // Value kinds point into the block; booleans are stored as 0 or 1.
    ScriptingArguments& arguments = invocation.Arguments();
    // Reads the third argument as a single byte, the form in which the block stores a boolean.
    EXPECT_EQ(*static_cast<const uint8_t*>(arguments.GetArgumentPointers()[2]), 1);
    EXPECT_EQ(arguments.GetKind(0), ScriptingArguments::kInt);
    EXPECT_EQ(arguments.GetKind(1), ScriptingArguments::kFloat);
    EXPECT_EQ(arguments.GetKind(2), ScriptingArguments::kBoolean);

    // The other constructor form resolves the method from image, namespace, class and method name.
    // Arguments 4 and 2 give 42, so the result depends on both arriving in order.
    ScriptingInvocation pair("Assembly-CSharp.dll", "", "Calls", "Pair");
    pair.AddInt(4);
    pair.AddInt(2);
    EXPECT_EQ(pair.InvokeReturningInt(&exception), 42);
}

TEST_F(ScriptingInvocationTests, AThrowingMethodGivesNullAndIsLoggedOnlyWhenLoggingIsOn)
{
    for (const bool logException : {true, false})
    {
        LogCapture log;
        ScriptingInvocation invocation(CallsMethod("Throw"));
        // Logging affects the log entry alone: with either setting the call returns null and the
        // exception reaches both the out parameter and the invocation's own field.
        invocation.logException = logException;
        ScriptingException exception = nullptr;
        EXPECT_EQ(invocation.Invoke(&exception), nullptr);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(invocation.exception, exception);
        // Without the stack-trace utility of the engine API the entry carries no text of its own.
        EXPECT_EQ(log.Entries().size(), logException ? 1u : 0u) << log.Text();
    }

    LogCapture log;
    ScriptingInvocation returnsTrue(CallsMethod("ReturnTrue"));
    ScriptingInvocation throws(CallsMethod("ThrowReturningBool"));
    ScriptingException exception = nullptr;
    // A throwing call yields false, which by itself looks like a method that returned false; the
    // exception pointer is what tells the two apart.
    EXPECT_TRUE(returnsTrue.InvokeReturningBool(&exception));
    EXPECT_FALSE(throws.InvokeReturningBool(&exception));
    EXPECT_NE(exception, nullptr);
}

// An object's methods, called through prepared invocations.
class InvocationCounter : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // With amount 3 and twice set, a call adds 6. A result of 3 would mean that the boolean was
    // lost.
    void Add(const int32_t amount, const bool twice) { m_Total += twice ? 2 * amount : amount; }
    void Fail(int32_t) { ThrowInvalidOperationException("counter failed"); }
    int32_t m_Total;
};

// The image and class are registered inside a static initialiser, so repeated calls reuse the
// first registration instead of creating the image again.
ScriptingClass InvocationCounterClass()
{
    static ScriptingClass const klass = []
    {
        ManagedImage* const image = ManagedImageCreate("InvocationCounters", "InvocationCounters.dll");
        RegisterManagedClass<InvocationCounter>(image, "Tests", "InvocationCounter")
            .Field(DEROZ_FIELD(InvocationCounter, m_Total))
            .Method<&InvocationCounter::Add>("Add")
            .Method<&InvocationCounter::Fail>("Fail");
        return InvocationCounter::s_Class;
    }();
    return klass;
}

// An instance method called with exactly its arguments, with one too many,
// without its target and when it throws: each call as prepared.
TEST_F(ScriptingInvocationTests, InstanceCallsRunWithTheirArgumentsAndRaiseThroughTheBoundary)
{
    ScriptingClass const klass = InvocationCounterClass();
    InvocationCounter* const counter = ManagedNew<InvocationCounter>();
    // Set explicitly because the cases below compare running totals.
    counter->m_Total = 0;
    struct Case
    {
        const char* method;
        bool withTarget;
        int arguments; // 3: one past the method's two
        int32_t total;
        bool raises;
    };
    // The counter is shared by all cases, so the totals build up and the order matters. The first
    // call adds 6, the second adds 6 more despite its surplus argument and gives 12, and the two
    // raising calls leave 12 unchanged.
    const Case cases[] = {
        {"Add", true, 2, 6, false},
        {"Add", true, 3, 12, false},
        {"Add", false, 2, 12, true},
        {"Fail", true, 1, 12, true},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        ScriptingInvocation invocation(ScriptingFindMethod(klass, c.method, -1));
        invocation.target = c.withTarget ? counter : nullptr;
        invocation.AddInt(3);
        // Fail takes one parameter, so its case stops after the integer. The surplus 99 is added
        // last and must have no effect on the total.
        if (c.arguments > 1)
            invocation.AddBoolean(true);
        if (c.arguments > 2)
            invocation.AddInt(99);
        ScriptingException exception = nullptr;
        EXPECT_EQ(invocation.Invoke(&exception), nullptr) << c.method;
        EXPECT_EQ(counter->m_Total, c.total) << c.method << " " << c.arguments;
        EXPECT_EQ(exception != nullptr, c.raises) << c.method << " " << c.withTarget;
        EXPECT_EQ(invocation.exception, exception);
        // Logging is left at its default here, and a raising call writes one entry.
        EXPECT_EQ(log.Entries().size(), c.raises ? 1u : 0u) << log.Text();
    }
}

TEST_F(ScriptingInvocationTests, AdjustArgCountDropsTrailingArgumentsButNeverAddsAny)
{
    // Pair takes two parameters. Three arguments fail the check until the third is dropped.
    ScriptingInvocation three(CallsMethod("Pair"));
    three.AddInt(1);
    three.AddInt(2);
    three.AddInt(3);
    EXPECT_FALSE(three.Check());
    three.AdjustArgCount();
    EXPECT_EQ(three.Arguments().GetCount(), 2);
    EXPECT_TRUE(three.Check());

    // One argument stays one: trimming cannot supply the missing value, so the check still fails
    // and InvokeChecked returns null.
    ScriptingInvocation one(CallsMethod("Pair"));
    one.AddInt(1);
    one.AdjustArgCount();
    EXPECT_EQ(one.Arguments().GetCount(), 1);
    EXPECT_FALSE(one.Check());
    EXPECT_EQ(one.InvokeChecked(), nullptr);
}

TEST_F(ScriptingInvocationTests, AnEleventhArgumentIsRefusedWithAnError)
{
    LogCapture log;
    ScriptingArguments arguments;
    for (int i = 0; i < ScriptingArguments::kMaxArguments; ++i)
        arguments.AddInt(i);
    EXPECT_EQ(log.Entries().size(), 0u);
    // Remembered before the overflow so that the checks can show that the refused arguments
    // replaced neither the last pointer nor the value behind it.
    void* const lastPointer = arguments.GetArgumentPointers()[ScriptingArguments::kMaxArguments - 1];

    // Both refusals name argument 11, because the first one leaves the count at its maximum of 10.
    // The last stored value is therefore still 9, from the final pass of the loop.
    arguments.AddInt(99);
    arguments.AddString("refused");
    EXPECT_EQ(arguments.GetCount(), ScriptingArguments::kMaxArguments);
    EXPECT_EQ(arguments.GetKind(ScriptingArguments::kMaxArguments - 1), ScriptingArguments::kInt);
    EXPECT_EQ(arguments.GetArgumentPointers()[ScriptingArguments::kMaxArguments - 1], lastPointer);
    EXPECT_EQ(*static_cast<const int32_t*>(lastPointer), ScriptingArguments::kMaxArguments - 1);
    EXPECT_EQ(CountContaining(log, "argument 11 is refused"), 2) << log.Text();
}

TEST_F(ScriptingInvocationTests, LookUpsLogTheirMessagesOnlyInTheRequireForms)
{
    LogCapture log;
    // The optional forms report an absent class or method by their null result alone, for callers
    // that can do without it.
    EXPECT_EQ(OptionalScriptingClass("DerozEngine.dll", "DerozEngine", "Missing"), nullptr);
    EXPECT_TRUE(OptionalScriptingMethod("DerozEngine.dll", "DerozEngine", "Missing", "Run").IsNull());
    EXPECT_EQ(log.Entries().size(), 0u);

    EXPECT_EQ(RequireScriptingClass("DerozEngine.dll", "DerozEngine", "Missing"), nullptr);
    EXPECT_EQ(CountContaining(log, "Unable to find type [DerozEngine.dll]DerozEngine.Missing"), 1);
    // A missing class gives the method's message, not the type's.
    log.Clear();
    EXPECT_TRUE(RequireScriptingMethod("DerozEngine.dll", "DerozEngine", "Missing", "Run").IsNull());
    EXPECT_EQ(CountContaining(log, "Unable to find method Run in [DerozEngine.dll]DerozEngine.Missing"), 1);
    EXPECT_EQ(CountContaining(log, "Unable to find type"), 0);

    // A method found in a base class is used.
    EXPECT_FALSE(RequireScriptingMethod("Assembly-CSharp.dll", "", "Player", "GetHashCode").IsNull());
}

TEST_F(ScriptingInvocationTests, AThreeArgumentCallAllocatesNothingFromTheNativeHeap)
{
    if (!NativeAllocationCounter::Install())
        GTEST_SKIP() << "no allocation hooks in this build";
    // Looked up once outside the lambda, so that the measured call contains the building of the
    // invocation, its arguments and the call, but not the search by name.
    const ScriptingMethod method = CallsMethod("Accumulate");
    auto call = [&method]
    {
        ScriptingInvocation invocation(method);
        invocation.AddInt(1);
        invocation.AddFloat(0.25f);
        invocation.AddBoolean(false);
        ScriptingException exception = nullptr;
        invocation.Invoke(&exception);
    };
    call(); // first-use work of the runtime stays out of the count

    // The count is cleared before arming, and counting stops before the assertions, whose own
    // allocations must not be included.
    NativeAllocationCounter::count = 0;
    NativeAllocationCounter::armed = true;
    call();
    NativeAllocationCounter::armed = false;
    EXPECT_EQ(NativeAllocationCounter::count.load(), 0);
    // Each call adds 1, so a total of 2 proves that the measured call really ran the method.
    EXPECT_EQ(Calls::s_Total, 2);
}
} // namespace
