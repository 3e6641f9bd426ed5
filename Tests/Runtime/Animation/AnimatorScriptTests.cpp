// Animators against the real engine API image: state-machine behaviours, animation events
// on scripts and the Animator's internal calls.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Animation/StateMachineBehaviour.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Tests/Runtime/Animation/Support/AnimatorFixture.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"
#include "Tools/AnimationData/AnimationAssets.h"

namespace AnimatorTestScripts
{
using DerozEngine::AnimatorStateInfo;
using ManagedAnimator = DerozEngine::Animator;
using ManagedPlayable = DerozEngine::Experimental::Director::AnimatorControllerPlayable;

// Log shared by the script classes below. Tests compare it whole, count exact entries or check its
// size, so adding, dropping or rewording one entry in a script changes results in several tests.
// The fixture clears it before each test, and a test with several phases clears it between them.
struct Calls
{
    static inline std::vector<std::string> log;
};

// Takes the three-parameter form of the message. Its entry carries the state's name hash and the
// layer, with " animator" added only when a non-null animator came through, so a matching entry
// checks all three arguments at once.
class EnterThree : public DerozEngine::StateMachineBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnStateEnter(ManagedAnimator* animator, AnimatorStateInfo info, int32_t layer) override
    {
        // The hash is printed as the signed value the state info holds. Tests therefore cast
        // NameID, which is unsigned, to int32_t before building the expected text; without the
        // cast a hash with its top bit set would print differently.
        Calls::log.push_back("three " + std::to_string(info.m_NameHash) + " " + std::to_string(layer) +
                             (animator != nullptr ? " animator" : ""));
    }
};

// Takes the four-parameter form, which also hands over the controller playable.
class EnterFour : public DerozEngine::StateMachineBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnStateEnter(ManagedAnimator*, AnimatorStateInfo, int32_t layer, ManagedPlayable* playable) override
    {
        Calls::log.push_back("four " + std::to_string(layer));
        playables.push_back(playable);
    }
    // Keeps the playables received, so a test can compare them with the native one. The fixture's
    // SetUp clears the log but not this list, so a test that reads it has to empty it again, or
    // the next reader counts old entries.
    static inline std::vector<ManagedPlayable*> playables;
};

// Overrides none of the messages: the base forms hear the calls.
class EnterNone : public DerozEngine::StateMachineBehaviour
{
    DEROZ_MANAGED_CLASS()
};

// "OnStateEnter" with (Animator, int, int): no accepted form.
class EnterWrong : public DerozEngine::StateMachineBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Declared without "override" because no base form has these parameters. It is still
    // registered as "OnStateEnter", so finding a method by that name alone is not enough for it to
    // be called; the parameters have to fit too.
    void OnStateEnter(ManagedAnimator*, int32_t, int32_t) { Calls::log.push_back("wrong"); }
};

// Used by every animator as it is.
class SharedEnter : public DerozEngine::StateMachineBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Logs a fixed text without the animator, so two entries mean two calls and not which animator
    // made them.
    void OnStateEnter(ManagedAnimator*, AnimatorStateInfo, int32_t) override { Calls::log.push_back("shared"); }
};

// Hears its state's exit.
class ExitLogger : public DerozEngine::StateMachineBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnStateExit(ManagedAnimator*, AnimatorStateInfo info, int32_t) override
    {
        Calls::log.push_back("exit " + std::to_string(info.m_NameHash));
    }
};

// Offers one method for each way an animation event can meet a script: no parameter, too many
// parameters, an object reference, and a method that returns an enumerator.
class EventReceiver : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Step() { Calls::log.push_back("step"); }
    // Two parameters are more than an event can pass. The body logs so that a call made by mistake
    // would show up as "pair".
    void Pair(int32_t, int32_t) { Calls::log.push_back("pair"); }
    void Place(DerozEngine::Transform* transform)
    {
        Calls::log.push_back(transform == nullptr ? "place null" : "place transform");
    }
    // Gives the coroutine body the managed return type. This is the method registered under
    // "Routine"; the body itself is not registered.
    System::Collections::IEnumerator* Routine() { return RoutineBody(); }
    ManagedIterator RoutineBody()
    {
        Calls::log.push_back("routine start");
        // Splits the log in two: "routine start" shows the coroutine was begun, while "routine
        // resumed" appears only if something advances it past this yield.
        co_yield nullptr;
        Calls::log.push_back("routine resumed");
    }
};

// Calls the test's hook from an event.
class Hook : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Static, so it outlives the test that sets it. A lambda that captures a test's locals by
    // reference has to be removed before that test returns, or a later "Step" would call into a
    // dead stack frame.
    static inline std::function<void()> onStep;
    void Step()
    {
        Calls::log.push_back("hook");
        if (onStep)
            onStep();
    }
};

// Takes the root step over.
class MoveHearer : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnAnimatorMove() { Calls::log.push_back("move"); }
};

// Has a "Step" of its own and none of EventReceiver's other methods. With both on one game object,
// one event has two takers.
class SecondReceiver : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Step() { Calls::log.push_back("second step"); }
};

// Describes the script classes to the managed runtime as an image of their own. Names given here
// are the ones TestClass looks up and events call, so a renamed C++ method keeps working only
// while its registered name stays the same.
void Register()
{
    // SetUp calls this for each test, but the image and its classes belong to the whole process.
    // The flag makes the second and later calls return before a second image of the same name is
    // created.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ManagedImage* const image = ManagedImageCreate("AnimatorTestScripts", "AnimatorTestScripts.dll");
    RegisterManagedClass<EnterThree>(image, "", "EnterThree")
        .Parent(DerozEngine::StateMachineBehaviour::s_Class)
        .Method<&EnterThree::OnStateEnter>("OnStateEnter", kMethodAttributePublic | kMethodAttributeVirtual);
    // The cast spells out the signature bound to the name, here the four-parameter one. EnterThree
    // registers the same name with three parameters, so the two differ for the engine only in
    // their parameter lists.
    RegisterManagedClass<EnterFour>(image, "", "EnterFour")
        .Parent(DerozEngine::StateMachineBehaviour::s_Class)
        .Method<static_cast<void (EnterFour::*)(ManagedAnimator*, AnimatorStateInfo, int32_t, ManagedPlayable*)>(
            &EnterFour::OnStateEnter)>("OnStateEnter");
    // Registers no method, so a lookup of "OnStateEnter" can find only what the parent class
    // provides.
    RegisterManagedClass<EnterNone>(image, "", "EnterNone").Parent(DerozEngine::StateMachineBehaviour::s_Class);
    RegisterManagedClass<EnterWrong>(image, "", "EnterWrong")
        .Parent(DerozEngine::StateMachineBehaviour::s_Class)
        .Method<static_cast<void (EnterWrong::*)(ManagedAnimator*, int32_t, int32_t)>(&EnterWrong::OnStateEnter)>(
            "OnStateEnter");
    // The attribute is what sets this class apart from the other behaviours: an animator lists the
    // asset's own instance ID where it would otherwise list a copy's.
    RegisterManagedClass<SharedEnter>(image, "", "SharedEnter")
        .Parent(DerozEngine::StateMachineBehaviour::s_Class)
        .Attribute<DerozEngine::SharedBetweenAnimatorsAttribute>()
        .Method<&SharedEnter::OnStateEnter>("OnStateEnter", kMethodAttributePublic | kMethodAttributeVirtual);
    RegisterManagedClass<ExitLogger>(image, "", "ExitLogger")
        .Parent(DerozEngine::StateMachineBehaviour::s_Class)
        .Method<&ExitLogger::OnStateExit>("OnStateExit", kMethodAttributePublic | kMethodAttributeVirtual);
    RegisterManagedClass<EventReceiver>(image, "", "EventReceiver")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&EventReceiver::Step>("Step")
        .Method<&EventReceiver::Pair>("Pair")
        .Method<&EventReceiver::Place>("Place")
        .Method<&EventReceiver::Routine>("Routine");
    RegisterManagedClass<Hook>(image, "", "Hook")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&Hook::Step>("Step");
    RegisterManagedClass<MoveHearer>(image, "", "MoveHearer")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&MoveHearer::OnAnimatorMove>("OnAnimatorMove");
    RegisterManagedClass<SecondReceiver>(image, "", "SecondReceiver")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&SecondReceiver::Step>("Step");
}
} // namespace AnimatorTestScripts

namespace
{
using namespace AnimatorTestScripts;
using zivizad::NameID;

// Adds the test scripts to the Animator fixture and supplies the helpers that build behaviour
// assets, attach scripts and read the log.
class AnimatorScriptTest : public AnimatorTestBase<EngineScriptingTest>
{
protected:
    void SetUp() override
    {
        AnimatorTestBase<EngineScriptingTest>::SetUp();
        // Registration comes before loading because the assembly list names
        // "AnimatorTestScripts.dll", the image Register creates. TestClass finds its classes only
        // after LoadAssemblies. The log is cleared last, so each test starts with an empty one
        // whatever ran before.
        AnimatorTestScripts::Register();
        m_MonoManager->SetAssemblyNames({"DerozEngine.dll", "EngineTestScripts.dll", "AnimatorTestScripts.dll"});
        m_MonoManager->LoadAssemblies();
        Calls::log.clear();
    }

    static ScriptingClass TestClass(const char* const name)
    {
        return ScriptingFindClass("AnimatorTestScripts.dll", "", name);
    }

    // A behaviour asset of the class (a script without a game object).
    static MonoBehaviour* BehaviourAsset(const char* const className)
    {
        MonoBehaviour* const behaviour = Create<MonoBehaviour>(MonoBehaviour::kClassID);
        behaviour->Reset();
        behaviour->SetScriptingClass(TestClass(className), nullptr);
        behaviour->PostLoadSetup(4);
        return behaviour;
    }

    // Same steps as BehaviourAsset plus the attachment to a game object. Calls in sequence set the
    // component order, which is the order in which the scripts hear an event.
    static MonoBehaviour* AddTestScript(Deroz::GameObject& gameObject, const char* const className)
    {
        MonoBehaviour* const behaviour = Create<MonoBehaviour>(MonoBehaviour::kClassID);
        behaviour->Reset();
        // Attached before the class is set and PostLoadSetup runs, so the script already has its
        // game object when it is set up.
        gameObject.AppendComponentRaw(behaviour);
        behaviour->SetScriptingClass(TestClass(className), nullptr);
        behaviour->PostLoadSetup(4);
        return behaviour;
    }

    // Returns the script-side object of a native Animator, creating it if there is none yet. Calls
    // through it take the same route as calls from a script, including the check for a destroyed
    // native object.
    static ManagedAnimator* ManagedOfAnimator(Animator& animator)
    {
        return static_cast<ManagedAnimator*>(GetOrCreateScriptingWrapper(&animator));
    }

    // Sets only the time and the function name. The object reference stays at its default, which
    // is why "Place" receives null.
    static AnimationEvent EventAt(const float time, const char* const function)
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = function;
        return event;
    }

    // Counts entries equal to the whole text, not ones that merely contain it: "step" does not
    // count "second step".
    static size_t CountOf(const std::string& entry)
    {
        size_t count = 0;
        for (const std::string& logged : Calls::log)
            count += logged == entry ? 1 : 0;
        return count;
    }
};

// Drives the trigger from the managed side, then checks the state entered, the trigger's reset and
// which behaviours were called. The second half follows the copies through an immediate and a
// postponed destruction.
TEST_F(AnimatorScriptTest, ATriggerFromAScriptEntersJumpAndCallsOnlyTheAcceptedBehaviourForms)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    AnimatorController& controller =
        HeroController({&idle, &jump}, {BehaviourAsset("EnterThree"), BehaviourAsset("EnterWrong"),
                                        BehaviourAsset("EnterFour"), BehaviourAsset("EnterNone")});
    Hero hero = MakeHero(&controller);
    Animator& animator = *hero.animator;
    ManagedAnimator& managed = *ManagedOfAnimator(animator);
    Frame(animator, 0.1);
    // The list holds instance IDs, one for each behaviour of the controller. EnterWrong and
    // EnterNone are copied as well, although neither will log anything.
    ASSERT_EQ(animator.GetOwnControllerPlayable()->GetBehaviours().size(), 4u);
    for (const int32_t copy : animator.GetOwnControllerPlayable()->GetBehaviours())
        EXPECT_NE(copy, 0) << "every behaviour copied for the animator";

    managed.SetTriggerString(System::String::NewUtf8("Jump"));
    Frame(animator, 0.1);
    EXPECT_EQ(managed.GetCurrentAnimatorStateInfo(0).m_NameHash, static_cast<int32_t>(NameID("Jump")));
    // Starts as true so that the false expected below has to come from GetBool. Entering Jump used
    // the trigger up.
    bool trigger = true;
    EXPECT_EQ(animator.GetBool(NameID("Jump"), trigger), kParameterDone);
    EXPECT_FALSE(trigger);
    EXPECT_EQ(CountOf("three " + std::to_string(static_cast<int32_t>(NameID("Jump"))) + " 0 animator"), 1u);
    EXPECT_EQ(CountOf("four 0"), 1u);
    ASSERT_EQ(EnterFour::playables.size(), 1u);
    ASSERT_NE(EnterFour::playables[0], nullptr) << "the four-parameter form gets the playable";
    // The managed playable is a wrapper, so the comparison is made on the native pointer inside
    // it.
    EXPECT_EQ(EnterFour::playables[0]->GetNativePointer(), animator.GetOwnControllerPlayable());
    EnterFour::playables.clear();
    EXPECT_EQ(CountOf("wrong"), 0u) << "a form no message accepts is never called";
    Frame(animator, 0.1);
    // One entry from EnterThree and one from EnterFour. A further frame spent in Jump adds none,
    // and none came from the frame before the trigger either.
    EXPECT_EQ(Calls::log.size(), 2u) << "entered once";

    // A trigger the controller lacks does nothing and says nothing.
    ErrorLogCapture log;
    managed.SetTriggerString(System::String::NewUtf8("Nothing"));
    // A null name is accepted as quietly as an unknown one.
    managed.ResetTriggerString(nullptr);
    EXPECT_TRUE(log.Messages().empty());

    // Rebinding destroys the copies and makes new ones; where destroying at once is
    // refused (a rebind from a callback), the copies go at the end of the frame.
    const int32_t first = animator.GetOwnControllerPlayable()->GetBehaviours()[0];
    managed.Rebind();
    EXPECT_EQ(Object::IDToPointer(first), nullptr);
    ASSERT_EQ(animator.GetOwnControllerPlayable()->GetBehaviours().size(), 4u);
    const int32_t second = animator.GetOwnControllerPlayable()->GetBehaviours()[0];
    // Compares IDs rather than addresses, since a new object could be given the memory of the
    // destroyed one.
    EXPECT_NE(second, first);
    // Held only around the Rebind, as it would be during a callback, and lifted before RunFrame.
    // The old copy is then looked up twice: still there after the Rebind, gone after the frame.
    SetImmediateDestroyForbidden(true);
    managed.Rebind();
    SetImmediateDestroyForbidden(false);
    EXPECT_NE(Object::IDToPointer(second), nullptr);
    RunFrame();
    EXPECT_EQ(Object::IDToPointer(second), nullptr) << "destroyed later, not leaked";
}

// The data builders' controllers: a default state that plays once and moves on to the
// next, its script hearing it left; scripts on several states, looked up by state.
TEST_F(AnimatorScriptTest, ABuiltDefaultStatePlayedOnceMovesOnAndItsScriptHearsItLeft)
{
    AnimationClip& arrive = RampClip(0, false);
    AnimationClip& gone = RampClip(1, false);
    AnimatorControllerDescription description;
    description.name = "Arriving";
    description.clips = {&arrive, &gone};
    // Arrive plays clip 0 once and moves on; Gone loops clip 1. Each has its own ExitLogger, so
    // the hash in an entry tells which of the two states was left.
    description.states = {{"Arrive", 0, false, true, true, {BehaviourAsset("ExitLogger")}},
                          {"Gone", 1, true, false, false, {BehaviourAsset("ExitLogger")}}};
    AnimatorController* const controller = MakeAnimatorController(description);
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->GetBehaviours().size(), 2u);
    Hero hero = MakeHero(controller);
    Animator& animator = *hero.animator;
    ManagedAnimator& managed = *ManagedOfAnimator(animator);
    // A step of zero starts the graph without using up play time, so the steps that follow are
    // measured from the start of Arrive.
    Frame(animator, 0.0);
    Frame(animator, 0.5 * arrive.GetLength());
    EXPECT_EQ(managed.GetCurrentAnimatorStateInfo(0).m_NameHash, static_cast<int32_t>(NameID("Arrive")));
    EXPECT_TRUE(Calls::log.empty());
    // Half a length has been played already, so this brings the total to 1.5 lengths. Arrive ends
    // within the step, and its exit is the one entry expected.
    Frame(animator, arrive.GetLength());
    EXPECT_EQ(managed.GetCurrentAnimatorStateInfo(0).m_NameHash, static_cast<int32_t>(NameID("Gone")));
    const std::vector<std::string> left = {"exit " + std::to_string(static_cast<int32_t>(NameID("Arrive")))};
    EXPECT_EQ(Calls::log, left);
    // Two full lengths take Gone past its end at least once; were it not looping, a second exit
    // could be logged here.
    Frame(animator, 2.0 * gone.GetLength());
    EXPECT_EQ(Calls::log, left) << "the looping state stays";
}

// Runs the managed interface against an Animator with a controller and one without, then destroys
// the second and calls it through the wrapper that remains.
TEST_F(AnimatorScriptTest, TheScriptInterfaceAnswersZerosAndEmptyListsAndRefusesADestroyedAnimator)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, true);
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    Hero bare = MakeHero(nullptr);
    ManagedAnimator& managed = *ManagedOfAnimator(*hero.animator);
    ManagedAnimator& without = *ManagedOfAnimator(*bare.animator);

    ErrorLogCapture log;
    // Layer 5 does not exist, which gives a zeroed result and one message. The Animator without a
    // controller gives the same zeroed result in silence, so the message total stays at one.
    const DerozEngine::AnimatorStateInfo bad = managed.GetCurrentAnimatorStateInfo(5);
    EXPECT_EQ(log.Count("Invalid Layer Index '5'"), 1u);
    const DerozEngine::AnimatorStateInfo empty = without.GetCurrentAnimatorStateInfo(0);
    const DerozEngine::AnimatorStateInfo zero{};
    // Comparing bytes covers every field of the struct without naming them, including fields added
    // later.
    EXPECT_EQ(std::memcmp(&bad, &zero, sizeof(zero)), 0);
    EXPECT_EQ(std::memcmp(&empty, &zero, sizeof(zero)), 0);
    EXPECT_EQ(log.Messages().size(), 1u) << "no controller: no message";

    System::ArrayOf<DerozEngine::AnimatorControllerParameter*>* const parameters = managed.get_parameters();
    ASSERT_NE(parameters, nullptr);
    ASSERT_EQ(parameters->Length(), 5);
    EXPECT_EQ((*parameters)[1]->m_Type, 3);
    EXPECT_EQ((*parameters)[1]->m_IntValue, 3);
    System::ArrayOf<DerozEngine::AnimatorControllerParameter*>* const none = without.get_parameters();
    ASSERT_NE(none, nullptr) << "empty, not null";
    EXPECT_EQ(none->Length(), 0);
    EXPECT_NE(managed.get_runtimeAnimatorController(), nullptr);
    EXPECT_EQ(without.get_runtimeAnimatorController(), nullptr);

    EXPECT_EQ(ManagedAnimator::StringToHash(nullptr), 0);
    EXPECT_EQ(ManagedAnimator::StringToHash(System::String::NewUtf8("")), 0);
    // The managed hash is signed and NameID unsigned. They hold the same bits, so the cast goes on
    // the managed value before comparing.
    EXPECT_EQ(static_cast<uint32_t>(ManagedAnimator::StringToHash(System::String::NewUtf8("Speed"))), NameID("Speed"));
    managed.set_speed(0.5f);
    EXPECT_EQ(managed.get_speed(), 0.5f);

    // The IK calls reach the Animator, which refuses them outside a humanoid's "OnAnimatorIK".
    log.Clear();
    const DerozEngine::Vector3 point(1.0f, 2.0f, 3.0f);
    managed.SetIKGoalPosition(2, point);
    managed.SetIKGoalRotation(2, DerozEngine::Quaternion::get_identity());
    managed.SetIKGoalWeights(2, 1.0f, 1.0f);
    managed.SetIKGoalHint(2, point, 1.0f);
    managed.SetIKLookAt(point, 1.0f, 1.0f, 1.0f, 1.0f);
    const std::vector<std::string> refused = {
        "An IK goal position can only be set on a humanoid Animator from \"OnAnimatorIK\".",
        "An IK goal rotation can only be set on a humanoid Animator from \"OnAnimatorIK\".",
        "An IK goal weight can only be set on a humanoid Animator from \"OnAnimatorIK\".",
        "An IK hint can only be set on a humanoid Animator from \"OnAnimatorIK\".",
        "The IK look-at target can only be set on a humanoid Animator from \"OnAnimatorIK\"."};
    // The whole list is compared, so each of the five calls must give exactly one message and in
    // call order. That is why the layer message was cleared from the capture first.
    EXPECT_EQ(log.Messages(), refused);

    // Destroys only the native object. The managed wrapper is still referenced, and a call through
    // it has to end in a managed exception instead of reaching freed memory.
    DestroyObjectNow(bare.animator);
    bool raised = false;
    try
    {
        without.SetTriggerString(System::String::NewUtf8("Jump"));
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        // Checks the exception by its managed class name, so an exception of another class leaves
        // the flag false and fails the test.
        raised = std::strcmp(ScriptingClassGetName(ScriptingObjectGetClass(wrapper.GetException())),
                             "NullReferenceException") == 0;
    }
    EXPECT_TRUE(raised);
    // Reset so that the second call has to raise its own exception and can't pass on the first
    // one's result.
    raised = false;
    try
    {
        without.SetIKGoalWeights(0, 1.0f, 1.0f);
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        raised = std::strcmp(ScriptingClassGetName(ScriptingObjectGetClass(wrapper.GetException())),
                             "NullReferenceException") == 0;
    }
    EXPECT_TRUE(raised);
}

// Places four events along one clip and advances over them in two steps, so each step's log shows
// which events it covered and who heard them.
TEST_F(AnimatorScriptTest, EventsReachEveryScriptWithTheMethodByItsParameters)
{
    AnimationEventList events;
    events.push_back(EventAt(0.0f, "Step"));
    events.push_back(EventAt(0.1f, "Pair"));
    AnimationEvent place = EventAt(0.2f, "Place");
    events.push_back(place);
    events.push_back(EventAt(0.3f, "Routine"));
    AnimationClip& idle = RampClip(0, false, events);
    AnimationClip& jump = RampClip(1, false);
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    AddTestScript(*hero.gameObject, "EventReceiver");
    AddTestScript(*hero.gameObject, "SecondReceiver");

    ErrorLogCapture log;
    Frame(*hero.animator, 0.05);
    EXPECT_EQ(Calls::log, (std::vector<std::string>{"step", "second step"}))
        << "an event at 0 fires on the first advancing frame, on both scripts in component order";
    Calls::log.clear();
    // Moves from 0.05 to 0.35, over the events at 0.1, 0.2 and 0.3. "Pair" leaves an error and no
    // entry, "Place" and "Routine" leave one entry each, and the event at 0 does not fire again.
    Frame(*hero.animator, 0.3);
    EXPECT_EQ(Calls::log, (std::vector<std::string>{"place null", "routine start"}))
        << "an empty reference passes null; an enumerator starts a coroutine";
    // Counted once although two scripts are on the object: SecondReceiver has no method named
    // "Pair" to complain about.
    EXPECT_EQ(log.Count("Failed to call AnimationEvent Pair of class EventReceiver.\nThe function must have either "
                        "0 or 1 parameters and the parameter can only be: string, float, int, enum, Object and "
                        "AnimationEvent."),
              1u);
}
} // namespace

// An event's script that gives a batched Animator's game object a taker of "OnAnimatorMove" runs
// after the pass's jobs: the root step of that same pass tells the new taker.
TEST_F(AnimatorScriptTest, AnEventsScriptReachesABatchedAnimatorsRootStepInTheSamePass)
{
    // The member starts without scripts, so it can be batched; the caller carries the event whose
    // script will change the member in the middle of a pass.
    Hero member = MakeHero(&HeroController({&RampClip(0, false, {}, 0.0f, ""), &RampClip(1, false, {}, 0.0f, "")}));
    Hero caller = MakeHero(&HeroController({&RampClip(0, false, {EventAt(0.5f, "Step")}), &RampClip(1, false)}));
    AddTestScript(*caller.gameObject, "Hook");
    bool added = false;
    Hook::onStep = [&]
    {
        // Adds the script on the first call only; a second MoveHearer would log "move" twice for
        // one root step. The flag also ends the loop below.
        if (!added)
            AddTestScript(*member.gameObject, "MoveHearer");
        added = true;
    };
    bool batched = false;
    // Steps of 0.05 after an initial zero reach the event at 0.5 after about ten advances, so 40
    // frames leave ample room while still ending the loop if the event never fires. The loop stops
    // with the pass that added the script, so a "move" in the log has to come from that same pass.
    for (int frame = 0; frame < 40 && !added; ++frame)
    {
        // Read before the pass runs, because the script added during it can take the member out of
        // its batch. The value left after the loop belongs to the pass in which the event fired.
        batched = member.animator->IsBatched();
        for (const Hero* const hero : {&member, &caller})
            hero->animator->GetGraphState()->Advance(frame == 0 ? 0.0 : 0.05);
        RunStages(*member.animator);
    }
    // Removed before the assertions, since a failing ASSERT returns at once and would leave the
    // hook pointing at this test's locals.
    Hook::onStep = nullptr;
    ASSERT_TRUE(added);
    EXPECT_TRUE(batched) << "batched while the other Animator's events were collected";
    EXPECT_EQ(CountOf("move"), 1u) << "told in the pass whose event added it";
}

// Objects with scripts made elsewhere frame after frame leave a batched Animator in its batch,
// writing what an Animator walking its whole graph writes; a script added to its own game
// object takes it out, and is told of its root step from the next frame.
TEST_F(AnimatorScriptTest, ObjectsMadeElsewhereEachFrameLeaveABatchedAnimatorInItsBatch)
{
    AnimatorController& controller =
        HeroController({&RampClip(0, false, {}, 0.0f, ""), &RampClip(1, false, {}, 0.0f, "")});
    const Hero pair[] = {MakeHero(&controller), MakeHero(&controller)};
    // Makes the second hero the reference: it may not take the shortcut for settled frames, so its
    // transforms are what the batched hero's are compared with in each frame.
    pair[1].animator->SetSettledFramesAllowed(false);
    bool batched = false;
    for (int frame = 0; frame < 24; ++frame)
    {
        Deroz::GameObject& bullet = *MakeGameObject("Bullet", {});
        // The bullets carry an "OnAnimatorMove" taker on purpose. It is on another game object, so
        // it must neither end the batch nor hear the heroes' root steps.
        AddTestScript(bullet, "MoveHearer");
        AddTestScript(bullet, "Hook");
        if (frame == 16)
        {
            // Read just before the scripts are added, after 16 frames in which bullets were made.
            batched = pair[0].animator->IsBatched();
            for (const Hero& hero : pair)
                AddTestScript(*hero.gameObject, "MoveHearer");
        }
        for (const Hero& hero : pair)
            hero.animator->GetGraphState()->Advance(frame == 0 ? 0.0 : 0.05);
        RunStages(*pair[0].animator);
        const Transform& first = TransformOf(*pair[0].gameObject);
        const Transform& second = TransformOf(*pair[1].gameObject);
        EXPECT_EQ(first.GetLocalPosition(), second.GetLocalPosition()) << "frame " << frame;
        EXPECT_EQ(first.GetLocalScale(), second.GetLocalScale()) << "frame " << frame;
    }
    EXPECT_TRUE(batched) << "in the batch while the bullets came";
    EXPECT_GE(pair[0].animator->GetBatchedFrameCount(), 10u);
    EXPECT_FALSE(pair[0].animator->IsBatched());
    // Scripts come at frame 16, so frames 16 to 23 count: 8 frames for 2 heroes give 16. A call to
    // any bullet's script would push the total higher.
    EXPECT_EQ(CountOf("move"), 16u) << "both told in each frame after the script came";
}

// Gives two animators one controller whose only behaviour is marked as shared, then checks
// identity, calls and lifetime.
TEST_F(AnimatorScriptTest, ASharedBehaviourIsUsedAsItIsByEveryAnimatorAndOutlivesThem)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    MonoBehaviour* const shared = BehaviourAsset("SharedEnter");
    AnimatorController& controller = HeroController({&idle, &jump}, {shared});
    Hero first = MakeHero(&controller);
    Hero second = MakeHero(&controller);
    for (Animator* const animator : {first.animator, second.animator})
    {
        ASSERT_EQ(animator->GetOwnControllerPlayable()->GetBehaviours().size(), 1u);
        EXPECT_EQ(animator->GetOwnControllerPlayable()->GetBehaviours()[0], shared->GetInstanceID()) << "not copied";
        Frame(*animator, 0.1);
        animator->SetTrigger(NameID("Jump"));
        Frame(*animator, 0.1);
    }
    EXPECT_EQ(CountOf("shared"), 2u) << "one behaviour, entered for each animator";
    // A Rebind destroys an animator's own copies, as the trigger test shows. Here neither that nor
    // destroying an animator may touch the asset, which the controller still refers to.
    first.animator->Rebind();
    DestroyObjectNow(second.animator);
    EXPECT_EQ(Object::IDToPointer(shared->GetInstanceID()), shared) << "never destroyed by an animator";
}

// An Animator found without behaviours frame after frame, which then takes a controller with
// them, calls them from the next pass on; another Animator of the pass, still without, calls
// nothing.
TEST_F(AnimatorScriptTest, BehavioursTakenAfterFramesWithoutAnyAreCalledFromTheNextPass)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    // The two controllers differ only in the behaviour, so any entry in the log comes from the
    // switch to the second one.
    AnimatorController& plain = HeroController({&idle, &jump}, {});
    AnimatorController& heard = HeroController({&idle, &jump}, {BehaviourAsset("EnterThree")});
    Hero quiet = MakeHero(&plain);
    Hero hero = MakeHero(&plain);
    for (int frame = 0; frame < 3; ++frame)
        Frame(*hero.animator, 0.1);
    // The behaviours are counted after the Rebind, when the list reflects the new controller: one
    // copy, where the plain controller has none.
    hero.animator->SetController(&heard);
    hero.animator->Rebind();
    ASSERT_EQ(hero.animator->GetOwnControllerPlayable()->GetBehaviours().size(), 1u);
    Frame(*hero.animator, 0.1);
    // Both get the trigger, so the single entry at the end shows that the one without behaviours
    // added nothing of its own.
    quiet.animator->SetTrigger(NameID("Jump"));
    hero.animator->SetTrigger(NameID("Jump"));
    Frame(*hero.animator, 0.1);
    EXPECT_EQ(CountOf("three " + std::to_string(static_cast<int32_t>(NameID("Jump"))) + " 0 animator"), 1u);
    EXPECT_EQ(Calls::log.size(), 1u) << "only the hero's behaviour is called";
}
