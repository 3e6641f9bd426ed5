/*
 * Tests the ways native code calls a managed method: the general invoke with raw or boxed
 * arguments, a call bound to a target, a run over bound entries, and a direct call to a static C++
 * function. In all of them a managed exception must stop at the call boundary and come back as an
 * object, with the call frame removed or still under the run's control. Methods are looked up by
 * name on classes registered with C++ functions. The two stepped classes keep separate counters,
 * which show whether the base body or the override ran.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedInvoke.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Tests/Platform/ManagedRuntime/ManagedTestClasses.h"

using namespace RuntimeTests;

namespace
{
class ManagedInvokeTests : public ::testing::Test
{
protected:
    void SetUp() override { InitializeRuntimeForTests(); }
};

// Searches the class's own method list and not its parents, and returns the first match, or null.
// Looking up Step on SteppedDerived would therefore find nothing, as it is registered on the base.
const ManagedMethod* FindMethod(const ManagedClass* klass, const char* name)
{
    for (const ManagedMethod* method : klass->methods)
    {
        if (method->name == name)
            return method;
    }
    return nullptr;
}

// The buffer holds 256 bytes including the terminator, which is plenty for the short texts
// compared here.
std::string ToUtf8(const System::String* text)
{
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

// A native frame between the managed throw and the invocation.
struct FrameGuard
{
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

// A static, because the registered function takes just the node and has no other way to reach the
// test's state.
bool s_GuardDestroyed = false;

void ThrowThroughNativeFrame(Node* node)
{
    // The guard must be alive when Throw raises. Its destructor then runs only if the exception
    // unwinds this frame as a C++ exception, rather than jumping past it.
    FrameGuard guard{&s_GuardDestroyed};
    node->Throw(1);
}
// A script base whose per-frame method is virtual in C++, registered on the
// base only.
class SteppedBase : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    virtual void Step() { ++baseSteps; }
    void Fail() { ThrowInvalidOperationException("step failed"); }
    int32_t Count() const { return baseSteps; }
    // Notes the innermost frame, then raises for a non-zero code.
    static void Check(const int32_t code, const float)
    {
        // Recorded before the throw, so the frame can be checked for a raising call as well.
        s_CheckFrame = ManagedCallFrameAt(0);
        if (code != 0)
            ThrowInvalidOperationException("check failed");
    }
    // Without an initialiser here, the tests count on a new object starting with zero steps.
    int32_t baseSteps;
    inline static const ManagedMethod* s_CheckFrame = nullptr;
};

class SteppedDerived final : public SteppedBase
{
    DEROZ_MANAGED_CLASS()

public:
    // Does not call the base version, so one call raises exactly one of the two counters.
    void Step() override { ++derivedSteps; }
    int32_t derivedSteps;
};

void RegisterSteppedClasses()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    // Several tests call this function, and a second pass would create the image and register the
    // classes again.
    s_Registered = true;
    ManagedImage* const image = ManagedImageCreate("SteppedTests", "SteppedTests.dll");
    RegisterManagedClass<SteppedBase>(image, "RuntimeTests", "SteppedBase")
        .Field(DEROZ_FIELD(SteppedBase, baseSteps))
        .Method<&SteppedBase::Step>("Step")
        .Method<&SteppedBase::Fail>("Fail")
        .Method<&SteppedBase::Count>("Count")
        .Method<&SteppedBase::Check>("Check");
    // The same method through its invoker only, as a registration by hand makes it.
    const ManagedMethod* const check = FindMethod(SteppedBase::s_Class, "Check");
    // Copies the invoker and signature of Check but not its C++ function, which gives a method
    // that can be invoked yet has no function to hand out. Check must already be registered for
    // the lookup to succeed.
    ManagedClassBuilder(SteppedBase::s_Class)
        .Method("CheckByInvoker", check->invoker, check->returnType, check->parameters, check->flags);
    // Registers no Step of its own. A call through the base's method can therefore reach the
    // override only by C++ virtual dispatch. The base has to be registered first, since its
    // s_Class is passed as the parent.
    RegisterManagedClass<SteppedDerived>(image, "RuntimeTests", "SteppedDerived")
        .Parent(SteppedBase::s_Class)
        .Field(DEROZ_FIELD(SteppedDerived, derivedSteps));
}
} // namespace

// A bound call runs what the invoker runs: the C++ override of the target's
// class, managed exceptions through the same boundary.
TEST_F(ManagedInvokeTests, BoundCallsRunTheTargetsOverrideAndRaiseThroughTheBoundary)
{
    RegisterSteppedClasses();
    const ManagedMethod* const step = FindMethod(SteppedBase::s_Class, "Step");
    const ManagedMethod* const fail = FindMethod(SteppedBase::s_Class, "Fail");
    // Step takes nothing and returns nothing, so it can be bound. The two lookups below show that
    // a result or an argument rules binding out, and callers must test bindCall for null.
    ASSERT_NE(step->bindCall, nullptr);
    EXPECT_EQ(FindMethod(SteppedBase::s_Class, "Count")->bindCall, nullptr) << "returns a value";
    EXPECT_EQ(FindMethod(Recorder::s_Class, "Record")->bindCall, nullptr) << "takes an argument";

    SteppedDerived* const derived = ManagedNew<SteppedDerived>();
    SteppedBase* const base = ManagedNew<SteppedBase>();
    ManagedCallFrameRun run;
    // The same method is bound to both targets, so a difference in the counters can come only from
    // the target's class.
    for (SteppedBase* const target : {static_cast<SteppedBase*>(derived), base})
    {
        const ManagedBoundCall bound = step->bindCall(target);
        ASSERT_NE(bound.function, nullptr);
        System::Object* exception = nullptr;
        ManagedMethodCallBound(run, step, bound, &exception);
        EXPECT_EQ(exception, nullptr);
    }
    EXPECT_EQ(derived->derivedSteps, 1);
    EXPECT_EQ(derived->baseSteps, 0);
    EXPECT_EQ(base->baseSteps, 1);

    System::Object* exception = nullptr;
    // Fail raises inside the bound call. The exception arrives in the out slot instead of
    // travelling on into the test.
    ManagedMethodCallBound(run, fail, fail->bindCall(base), &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetManagedClass(), System::InvalidOperationException::s_Class);
    EXPECT_EQ(ManagedCallFrameCount(), 0) << "the frame is gone after the throw";
}

// A method's run over bound entries calls each target's own override (the
// base's member inline, the derived one through its function), names the
// run's frame, and ends at an entry of another method, an emptied entry or a
// call that raises.
TEST_F(ManagedInvokeTests, ABoundRunCallsEachOverrideAndEndsAtAnotherMethodAnEmptiedEntryOrARaise)
{
    RegisterSteppedClasses();
    const ManagedMethod* const step = FindMethod(SteppedBase::s_Class, "Step");
    const ManagedMethod* const fail = FindMethod(SteppedBase::s_Class, "Fail");
    ASSERT_NE(step->runBound, nullptr);
    ASSERT_NE(fail->runBound, nullptr);
    EXPECT_EQ(FindMethod(SteppedBase::s_Class, "Count")->runBound, nullptr);

    SteppedDerived* const derived = ManagedNew<SteppedDerived>();
    SteppedBase* const base = ManagedNew<SteppedBase>();
    // Binds the method to one target and keeps the method beside the function, because a run
    // compares it to decide where to stop.
    const auto bound = [](const ManagedMethod* const method, SteppedBase* const target)
    {
        const ManagedBoundCall call = method->bindCall(target);
        return ManagedBoundEntry{call.function, call.self, method};
    };
    ManagedBoundEntries entries(MemoryLabel::Default);
    // Indexes 0 to 2 are Step, 3 and 4 are Fail, 5 is Step, 6 is emptied and 7 is Step again. The
    // three runs below start at 0, 3 and 5.
    for (const ManagedBoundEntry& entry :
         {bound(step, base), bound(step, derived), bound(step, base), bound(fail, base), bound(fail, base),
          bound(step, base), ManagedBoundEntry{nullptr, nullptr, nullptr}, bound(step, base)})
        entries.push_back(entry);

    ManagedCallFrameRun run;
    // The frame is raised once for all three runs and lowered at the end. Each runBound call only
    // changes which method it names.
    run.Raise();
    ManagedBoundRunEnd end = step->runBound(run, entries, 0);
    // Entries 0, 1 and 2 were called, base twice and derived once. The index is that of the first
    // entry not called, here the first Fail.
    EXPECT_EQ(end.index, 3u);
    EXPECT_EQ(end.exception, nullptr);
    EXPECT_EQ(base->baseSteps, 2);
    EXPECT_EQ(derived->derivedSteps, 1);
    EXPECT_EQ(derived->baseSteps, 0);
    EXPECT_EQ(ManagedCallFrameCount(), 1) << "the run stays raised";
    EXPECT_EQ(ManagedCallFrameAt(0), step);

    end = fail->runBound(run, entries, 3);
    // Entry 3 raised and the index is already past it, so a caller can go on from there without
    // repeating the failed call. Entry 4 was not called.
    EXPECT_EQ(end.index, 4u) << "the raising call ends the run";
    ASSERT_NE(end.exception, nullptr);
    EXPECT_EQ(end.exception->GetManagedClass(), System::InvalidOperationException::s_Class);
    EXPECT_EQ(ManagedCallFrameAt(0), fail);

    end = step->runBound(run, entries, 5);
    // Entry 5 brings the base to 3 steps and the emptied entry 6 ends the run. Entry 7 would have
    // made it 4.
    EXPECT_EQ(end.index, 6u);
    EXPECT_EQ(base->baseSteps, 3);
    run.Lower();
    EXPECT_EQ(ManagedCallFrameCount(), 0);
}

// A static method registered from a C++ function hands that function out for
// its own calling convention only, and the direct call has the invoker's
// frame and exception boundary.
TEST_F(ManagedInvokeTests, StaticFunctionsAreHandedOutForTheirConventionAndCalledInTheMethodsFrame)
{
    RegisterSteppedClasses();
    using Check = void (*)(int32_t, float);
    const ManagedMethod* const check = FindMethod(SteppedBase::s_Class, "Check");
    EXPECT_EQ(ManagedMethodStaticFunction<Check>(check), &SteppedBase::Check);
    // The requested type must match the registered signature exactly. Int32 and float have the
    // same size but are passed in different registers, so calling through the wrong type would
    // hand over garbage.
    EXPECT_EQ(ManagedMethodStaticFunction<void (*)(int32_t, int32_t)>(check), nullptr) << "float passed as int";
    EXPECT_EQ(ManagedMethodStaticFunction<void (*)(int32_t)>(check), nullptr) << "a parameter short";
    EXPECT_EQ(ManagedMethodStaticFunction<Check>(FindMethod(SteppedBase::s_Class, "CheckByInvoker")), nullptr)
        << "registered by its invoker";
    EXPECT_EQ(ManagedMethodStaticFunction<void (*)()>(FindMethod(SteppedBase::s_Class, "Step")), nullptr)
        << "an instance method";
    EXPECT_EQ(ManagedMethodStaticFunction<Check>(nullptr), nullptr);
    // Works on a copy, so the registered method keeps its invoker. The copy still has the C++
    // function, but it is refused because calling it directly would bypass the replacement
    // invoker.
    ManagedMethod replaced = *check;
    replaced.invoker = FindMethod(SteppedBase::s_Class, "Count")->invoker;
    EXPECT_EQ(ManagedMethodStaticFunction<Check>(&replaced), nullptr) << "its invoker replaced";

    const Check function = ManagedMethodStaticFunction<Check>(check);
    // Reset so that the frame checked below can come only from the next call.
    SteppedBase::s_CheckFrame = nullptr;
    EXPECT_EQ(ManagedMethodCallStatic(check, function, 0, 1.0f), nullptr);
    EXPECT_EQ(SteppedBase::s_CheckFrame, check);
    // The direct call returns the exception itself, and null when nothing was raised, as with code
    // 0 above.
    System::Object* const exception = ManagedMethodCallStatic(check, function, 1, 1.0f);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetManagedClass(), System::InvalidOperationException::s_Class);
    EXPECT_EQ(ManagedCallFrameCount(), 0) << "the frame is gone after the throw";
}

TEST_F(ManagedInvokeTests, InvokePassesValuesByPointerAndBoxesTheResult)
{
    Node* const node = ManagedNew<Node>();
    node->m_Value = 1;
    const ManagedMethod* const add = FindMethod(Node::s_Class, "Add");
    ASSERT_NE(add, nullptr);
    ASSERT_EQ(add->parameters.size(), 2u);
    EXPECT_EQ(add->parameters[0]->typeCode, kManagedTypeI4);
    EXPECT_EQ(add->returnType->typeCode, kManagedTypeI4);
    EXPECT_FALSE(add->IsStatic());

    int32_t amount = 3;
    int32_t times = 2;
    // For a plain invoke a value argument is the address of the raw value, not a box.
    void* args[] = {&amount, &times};
    System::Object* exception = nullptr;
    System::Object* const result = ManagedMethodInvoke(add, node, args, &exception);
    EXPECT_EQ(exception, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetManagedClass(), ManagedClassOf<int32_t>());
    // Add raises m_Value by amount times times and returns the new value: 1 + 3 * 2 = 7, handed
    // back as an Int32 box.
    EXPECT_EQ(*static_cast<int32_t*>(ManagedValueUnbox(result)), 7);
    EXPECT_EQ(ToUtf8(result->ToString()), "7");
}

TEST_F(ManagedInvokeTests, ConvertingInvokeUnboxesValueArguments)
{
    Node* const node = ManagedNew<Node>();
    const ManagedMethod* const add = FindMethod(Node::s_Class, "Add");
    const int32_t amount = 5;
    void* args[] = {ManagedValueBox(ManagedClassOf<int32_t>(), &amount), nullptr};
    // The final true makes the invoke take objects as arguments and unbox them. Here times is null
    // and counts as 0, so the result is 0 + 5 * 0 = 0.
    System::Object* const result = ManagedMethodInvoke(add, node, args, nullptr, true);
    EXPECT_EQ(*static_cast<int32_t*>(ManagedValueUnbox(result)), 0) << "a null box is the zero value";
    args[1] = ManagedValueBox(ManagedClassOf<int32_t>(), &amount);
    ManagedMethodInvoke(add, node, args, nullptr, true);
    // The second call has 5 for both arguments: 0 + 5 * 5 = 25.
    EXPECT_EQ(node->m_Value, 25);
}

TEST_F(ManagedInvokeTests, ThrownExceptionComesBackThroughTheOutSlotAfterNativeFramesUnwound)
{
    ManagedClass* const klass = Node::s_Class;
    static bool s_Registered = false;
    if (!s_Registered)
    {
        // A free function taking a Node is registered as a static method, which is why it is
        // invoked with a null target and the node as its argument. The flag keeps a repeated test
        // from adding it twice.
        ManagedClassBuilder(klass).Method<&ThrowThroughNativeFrame>("ThrowThroughNativeFrame");
        s_Registered = true;
    }
    Node* const node = ManagedNew<Node>();
    // A reference argument is the object pointer itself, unlike a value argument, which is passed
    // by address.
    void* args[] = {node};
    s_GuardDestroyed = false;
    System::Object* exception = nullptr;
    System::Object* const result =
        ManagedMethodInvoke(FindMethod(klass, "ThrowThroughNativeFrame"), nullptr, args, &exception);
    // A call that raised gives no result, so callers must look at the exception slot before using
    // the return value.
    EXPECT_EQ(result, nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetManagedClass(), System::InvalidOperationException::s_Class);
    EXPECT_EQ(ToUtf8(static_cast<System::Exception*>(exception)->get_Message()), "one");
    EXPECT_TRUE(s_GuardDestroyed);
}

// The null target is caught at the boundary and reported as a managed exception, so the method
// body does not run on a null this.
TEST_F(ManagedInvokeTests, InstanceMethodOnNullTargetGivesNullReferenceException)
{
    int32_t value = 1;
    void* args[] = {&value};
    System::Object* exception = nullptr;
    ManagedMethodInvoke(FindMethod(Node::s_Class, "Throw"), nullptr, args, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetManagedClass(), System::NullReferenceException::s_Class);
}

TEST_F(ManagedInvokeTests, ReferenceArgumentsAndResultsPassAsObjects)
{
    const ManagedMethod* const describe = FindMethod(Node::s_Class, "Describe");
    ASSERT_TRUE(describe->IsStatic());
    EXPECT_EQ(describe->parameters[0]->typeCode, kManagedTypeObject);
    EXPECT_EQ(describe->returnType->typeCode, kManagedTypeString);
    void* args[] = {ManagedNew<Node>()};
    // A string result is already an object and comes back unboxed, so it can be cast directly.
    EXPECT_EQ(ToUtf8(static_cast<System::String*>(ManagedMethodInvoke(describe, nullptr, args, nullptr))),
              "RuntimeTests.Node");
    // A null reference is a valid argument and reaches the method, which answers with the text
    // "null".
    args[0] = nullptr;
    EXPECT_EQ(ToUtf8(static_cast<System::String*>(ManagedMethodInvoke(describe, nullptr, args, nullptr))), "null");
}

TEST_F(ManagedInvokeTests, ExceptionFromNameCarriesTheMessage)
{
    System::Exception* const exception =
        ManagedExceptionFromName(ManagedGetCoreLibrary(), "System", "ArgumentException", "bad");
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ToUtf8(exception->get_Message()), "bad");
    EXPECT_EQ(ToUtf8(exception->ToString()), "System.ArgumentException: bad");
    // String exists but is not an exception class, and Missing does not exist. Both give null, so
    // callers must check the result.
    EXPECT_EQ(ManagedExceptionFromName(ManagedGetCoreLibrary(), "System", "String", "x"), nullptr);
    EXPECT_EQ(ManagedExceptionFromName(ManagedGetCoreLibrary(), "System", "Missing", "x"), nullptr);
}

TEST_F(ManagedInvokeTests, ConvertingInvokeRaisesArgumentExceptionForAWrongTargetOrArgumentClass)
{
    const ManagedMethod* const add = FindMethod(Node::s_Class, "Add");
    const ManagedMethod* const valueOf = FindMethod(Node::s_Class, "ValueOf");
    Node* const node = ManagedNew<Node>();
    node->m_Value = 4;
    const int32_t two = 2;
    const float half = 0.5f;
    System::Object* const intBox = ManagedValueBox(ManagedClassOf<int32_t>(), &two);
    System::Object* const floatBox = ManagedValueBox(ManagedClassOf<float>(), &half);

    // One row per call. The rows for valueOf leave target null because it is static, and their
    // second argument is unused because it takes one parameter.
    struct Case
    {
        const char* description;
        const ManagedMethod* method;
        void* target;
        void* first;
        void* second;
        bool raises;
    };
    const Case cases[] = {
        {"matching target and boxes", add, node, intBox, intBox, false},
        {"target of another class", add, ManagedNew<Recorder>(), intBox, intBox, true},
        {"target that is not an object of the class", add, System::String::NewUtf8("text"), intBox, intBox, true},
        {"box of another value class", add, node, floatBox, intBox, true},
        {"reference where a value is expected", add, node, node, intBox, true},
        {"object of the parameter class", valueOf, nullptr, node, nullptr, false},
        {"null reference", valueOf, nullptr, nullptr, nullptr, false},
        {"object of another class", valueOf, nullptr, System::String::NewUtf8("text"), nullptr, true},
        {"box where a reference is expected", valueOf, nullptr, intBox, nullptr, true},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.description);
        // Set back for every row, since the matching row changes it to 4 + 2 * 2 = 8 and the check
        // for an untouched node expects 4.
        node->m_Value = 4;
        void* args[] = {entry.first, entry.second};
        System::Object* exception = nullptr;
        // The arguments are checked before the call because conversion is on. A wrong class must
        // raise ArgumentException rather than have its bytes read as the expected type.
        ManagedMethodInvoke(entry.method, entry.target, args, &exception, true);
        if (!entry.raises)
        {
            EXPECT_EQ(exception, nullptr);
            continue;
        }
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->GetManagedClass(), System::ArgumentException::s_Class);
        EXPECT_EQ(node->m_Value, 4) << "the method was not called";
    }
}
