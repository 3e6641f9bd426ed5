/*
 * Checks when, in what order and how often the delayed call manager runs what was scheduled, and
 * when it runs the cleanups. The tests schedule calls whose user data is a name, move FakeClock by
 * hand and run one pass at a time through Pass, which returns the lines the callbacks wrote to
 * gCalls. Later tests let a running call schedule, cancel, destroy, move the clocks or start
 * another pass. Those callbacks keep their state in static members, which outlive a test and are
 * therefore set at its start.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Objects/SceneObjectFixture.h"

namespace
{

using Deroz::GameObject;

// The time manager as the delayed calls see it, stepped by the tests.
struct FakeClock
{
    static inline double time = 0.0;
    static inline double fixedTime = 0.0;
    static inline int frame = 0;

    // Puts the clocks and the frame back to zero and installs hooks that read the static members
    // at each query, so a test may simply assign to the members afterwards.
    static void Install()
    {
        time = fixedTime = 0.0;
        frame = 0;
        SetGameTimeHooks(
            GameTimeHooks{[] { return time; }, [] { return fixedTime; }, [] { return time; }, [] { return frame; }});
    }
    // The next frame, dt seconds later.
    static void NextFrame(const double dt)
    {
        ++frame;
        time += dt;
        // The fixed clock catches up with the other here, whatever gap a test has opened between
        // them.
        fixedTime = time;
    }
};

// The log that the callbacks append to. Pass empties it before it runs; a test that cancels or
// clears outside a pass empties it itself where older lines would be in the way.
std::vector<std::string> gCalls;

// userData is the call's name.
void Call(Object*, void* userData)
{
    gCalls.push_back(std::string("call ") + static_cast<const char*>(userData));
}

void Cleanup(void* userData)
{
    gCalls.push_back(std::string("cleanup ") + static_cast<const char*>(userData));
}

// A call and its cleanup in one.
void CallAndCleanup(Object*, void* userData)
{
    gCalls.push_back(std::string("both ") + static_cast<const char*>(userData));
}

// Predicate for cancelling and searching: the first argument is the user data of a scheduled call,
// the second the one handed in with the request. The text is compared, not the pointer, so both
// must be C strings and not null.
bool CallNamed(void* callUserData, void* name)
{
    return std::string(static_cast<const char*>(callUserData)) == static_cast<const char*>(name);
}

class DelayedCallManagerTests : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        SceneObjectTest::SetUp();
        gCalls.clear();
        FakeClock::Install();
        manager = static_cast<DelayedCallManager*>(Object::CreateByClassID(
            DelayedCallManager::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        // The callbacks fetch the manager with GetDelayedCallManager, so the one made here has to
        // be put into the context.
        SetManagerInContext(kDelayedCallManager, manager);
        target = Create<GameObject>(GameObject::kClassID);
    }

    // Schedules Call with Cleanup for target unless another object is given. The object is passed
    // by instance ID, which is why a test can destroy it while its call still waits. The callbacks
    // read the name as const char, so the literal behind the const_cast is not written to.
    void Schedule(const char* name, const int mode, const float delay, const float repeatRate = 0.0f,
                  Object* object = nullptr)
    {
        manager->CallDelayed(&Call, (object != nullptr ? object : target)->GetInstanceID(), const_cast<char*>(name),
                             &Cleanup, mode, delay, repeatRate);
    }

    std::vector<std::string> Pass(const int mask)
    {
        gCalls.clear();
        manager->Update(mask);
        return gCalls;
    }

    DelayedCallManager* manager = nullptr;
    GameObject* target = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(DelayedCallManagerTests, CallScheduledDuringAPassWaitsForTheNextPass)
{
    struct Chain
    {
        static void Schedule(Object* object, void*)
        {
            gCalls.push_back("call first");
            GetDelayedCallManager()->CallDelayed(&Call, object->GetInstanceID(), const_cast<char*>("second"), nullptr,
                                                 kRunDynamicFrameRate, 0.0f, 0.0f);
        }
    };
    // With no delay and a clock that stands still, second is due as soon as it is scheduled, so
    // what holds it back is the pass it was scheduled in.
    manager->CallDelayed(&Chain::Schedule, target->GetInstanceID(), nullptr, nullptr, kRunDynamicFrameRate, 0.0f, 0.0f);

    EXPECT_EQ(Pass(kRunDynamicFrameRate), (Calls{"call first"}));
    EXPECT_EQ(Pass(kRunDynamicFrameRate), (Calls{"call second"}));
}

TEST_F(DelayedCallManagerTests, PassesRunOnlyTheCallsOfTheirMaskWhenDueInTimeOrder)
{
    Schedule("fixed", kRunFixedFrameRate, 0.0f);
    Schedule("later", kRunDynamicFrameRate, 0.5f);
    Schedule("a", kRunDynamicFrameRate, 0.25f);
    Schedule("b", kRunDynamicFrameRate, 0.25f);
    // A negative delay puts the due time before now, so this call is held back by its mode alone.
    Schedule("endOfFrame", kEndOfFrame, -1.0f);

    EXPECT_EQ(Pass(kRunDynamicFrameRate), Calls{});
    FakeClock::NextFrame(0.3);
    EXPECT_EQ(Pass(kRunDynamicFrameRate), (Calls{"call a", "cleanup a", "call b", "cleanup b"}))
        << "equal times run in the order they were scheduled";
    EXPECT_EQ(Pass(kEndOfFrame), (Calls{"call endOfFrame", "cleanup endOfFrame"}));
    EXPECT_EQ(Pass(kRunFixedFrameRate), (Calls{"call fixed", "cleanup fixed"}));
    // Left over is later, due at 0.5 while the clock stands at 0.3.
    EXPECT_EQ(manager->GetCallCount(), 1u);
}

TEST_F(DelayedCallManagerTests, NextFrameCallsSkipTheirOwnFrameAndNegativeRepeatsRunOncePerFrame)
{
    // The wait flag is added to the pass's bit: the call still belongs to the frame-rate pass, but
    // not in the frame it was scheduled in, even though it is due by time.
    constexpr int kNextFrameDynamic = kWaitForNextFrame | kRunDynamicFrameRate;
    Schedule("yield", kNextFrameDynamic, 0.0f);
    Schedule("download", kNextFrameDynamic, 0.0f, -1.0f);

    EXPECT_EQ(Pass(kRunDynamicFrameRate), Calls{}) << "frame n";
    EXPECT_EQ(Pass(kRunDynamicFrameRate), Calls{}) << "frame n, after LateUpdate";
    for (int frame = 1; frame <= 3; ++frame)
    {
        FakeClock::NextFrame(1.0 / 60.0);
        // yield runs once and is cleaned up. download has repeat rate -1, so it stays scheduled
        // from frame to frame and its cleanup does not run until it is cancelled.
        const Calls expected =
            frame == 1 ? Calls{"call yield", "cleanup yield", "call download"} : Calls{"call download"};
        EXPECT_EQ(Pass(kRunDynamicFrameRate), expected) << "frame " << frame;
        EXPECT_EQ(Pass(kRunDynamicFrameRate), Calls{}) << "once per frame";
    }

    // Without a predicate the object and the function decide alone. The last pass left gCalls
    // empty, so the cleanup made by the cancel is its one line.
    manager->CancelCallDelayed(target->GetInstanceID(), &Call, nullptr, nullptr);
    EXPECT_EQ(gCalls, (Calls{"cleanup download"}));
    FakeClock::NextFrame(1.0 / 60.0);
    EXPECT_EQ(Pass(kRunDynamicFrameRate), Calls{});
}

TEST_F(DelayedCallManagerTests, CallOfADestroyedObjectOnlyCleansUpOnceDue)
{
    GameObject* doomed = Create<GameObject>(GameObject::kClassID);
    Schedule("invoke", kRunDynamicFrameRate, 1.0f, 0.0f, doomed);
    // Destroying the object neither removes the call nor runs its cleanup; the entry waits for a
    // matching pass at its due time.
    DestroyObjectNow(doomed);

    EXPECT_EQ(Pass(kRunDynamicFrameRate), Calls{});
    // 1.0 reaches the delay exactly, and a call counts as due at that time.
    FakeClock::NextFrame(1.0);
    EXPECT_EQ(Pass(kRunFixedFrameRate), Calls{}) << "not a matching pass";
    EXPECT_EQ(Pass(kRunDynamicFrameRate), (Calls{"cleanup invoke"}));
    EXPECT_EQ(manager->GetCallCount(), 0u);
}

TEST_F(DelayedCallManagerTests, CancellingTheCallAtTheCursorFromAnotherCallIsSafe)
{
    struct Canceller
    {
        static void Cancel(Object* object, void*)
        {
            gCalls.push_back("call canceller");
            GetDelayedCallManager()->CancelCallDelayed(
                object->GetInstanceID(), &Call,
                [](void* callData, void* cancelData)
                { return std::string(static_cast<const char*>(callData)) == static_cast<const char*>(cancelData); },
                const_cast<char*>("victim"));
        }
    };
    manager->CallDelayed(&Canceller::Cancel, target->GetInstanceID(), nullptr, nullptr, kRunDynamicFrameRate, 0.0f,
                         0.0f);
    // victim is the entry right behind canceller, where the running pass would go next. The cancel
    // runs victim's cleanup at once, and the pass must continue with bystander.
    Schedule("victim", kRunDynamicFrameRate, 0.0f);
    Schedule("bystander", kRunDynamicFrameRate, 0.0f);
    // The search is by function, so canceller, scheduled with another one, does not count here.
    EXPECT_TRUE(manager->HasDelayedCall(target->GetInstanceID(), &Call, nullptr, nullptr));

    FakeClock::NextFrame(0.1);
    EXPECT_EQ(Pass(kRunDynamicFrameRate),
              (Calls{"call canceller", "cleanup victim", "call bystander", "cleanup bystander"}));
    EXPECT_FALSE(manager->HasDelayedCall(target->GetInstanceID(), &Call, nullptr, nullptr));
}

// Calls without delay are kept apart from the delayed ones; passes, clearing
// and cancelling still meet all of them by time, then scheduling order.
TEST_F(DelayedCallManagerTests, CallsWithoutDelayTakeTheirPlaceAmongTheDelayedByTimeThenSchedulingOrder)
{
    constexpr int kEarlierClock = kRunFixedFrameRate | kRunDynamicFrameRate;
    const auto scheduleMixed = [this]
    {
        Schedule("a", kRunDynamicFrameRate, 0.25f);
        FakeClock::time = FakeClock::fixedTime = 0.25;
        Schedule("b", kRunDynamicFrameRate, 0.0f);
        FakeClock::time = 0.5;
        FakeClock::fixedTime = 0.3;
        Schedule("c", kRunDynamicFrameRate, 0.0f);
        Schedule("d", kEarlierClock, 0.0f); // on the fixed clock, before c
        Schedule("e", kRunDynamicFrameRate, 0.0f);
    };
    // Due times: a 0 + 0.25 = 0.25, b 0.25, c 0.5, d 0.3 from the fixed clock, e 0.5. Equal times
    // keep scheduling order, which gives a, b, d, c, e.
    const Calls order = {"a", "b", "d", "c", "e"};

    scheduleMixed();
    Calls ran;
    for (const std::string& name : order)
        ran.insert(ran.end(), {"call " + name, "cleanup " + name});
    EXPECT_EQ(Pass(kRunDynamicFrameRate), ran);

    Calls cleaned;
    for (const std::string& name : order)
        cleaned.push_back("cleanup " + name);
    FakeClock::Install();
    scheduleMixed();
    gCalls.clear();
    manager->CancelCallDelayed(target->GetInstanceID(), &Call, nullptr, nullptr);
    EXPECT_EQ(gCalls, cleaned);
    EXPECT_EQ(manager->GetCallCount(), 0u);

    FakeClock::Install();
    scheduleMixed();
    gCalls.clear();
    // The modes lack the flag for running on clear, so clearing yields cleanups without calls.
    manager->ClearAll();
    EXPECT_EQ(gCalls, cleaned);
}

// CallWithoutDelay is CallDelayed with no delay: the same clocks, frames and
// places among the delayed calls, also when a clock went back and the call
// joins the delayed ones.
TEST_F(DelayedCallManagerTests, CallsWithoutDelayMatchZeroDelayCallsInEveryPass)
{
    constexpr int kNextFrameDynamic = kWaitForNextFrame | kRunDynamicFrameRate;
    constexpr int kEarlierClock = kRunFixedFrameRate | kRunDynamicFrameRate;
    // Plays the same schedule through one entry point or the other and returns the log with a
    // marker ahead of each pass. Both runs use one manager, so it has to be empty at the end of
    // the first.
    const auto run = [this](const bool withoutDelay)
    {
        FakeClock::Install();
        const auto now = [&](const char* name, const int mode)
        {
            if (withoutDelay)
                manager->CallWithoutDelay(&Call, target->GetInstanceID(), const_cast<char*>(name), &Cleanup, mode);
            else
                Schedule(name, mode, 0.0f);
        };
        Schedule("delayed", kRunDynamicFrameRate, 0.25f);
        FakeClock::time = FakeClock::fixedTime = 0.25;
        now("frame", kRunDynamicFrameRate);
        now("next", kNextFrameDynamic);
        now("fixed", kRunFixedFrameRate);
        FakeClock::time = 0.5;
        FakeClock::fixedTime = 0.3;
        now("later", kRunDynamicFrameRate);
        // Due at 0.3 by the fixed clock, though later, scheduled just before, is due at 0.5:
        // appending it would break the order by time.
        now("earlier", kEarlierClock); // behind the last call without delay
        now("end", kEndOfFrame);
        Calls passes;
        // The second frame is for next, which may not run in the one it was scheduled in.
        for (int frame = 0; frame < 2; ++frame)
        {
            for (const int mask : {kRunFixedFrameRate, kRunDynamicFrameRate, kEndOfFrame})
            {
                const Calls ran = Pass(mask);
                passes.push_back("pass " + std::to_string(mask));
                passes.insert(passes.end(), ran.begin(), ran.end());
            }
            FakeClock::NextFrame(0.1);
        }
        EXPECT_EQ(manager->GetCallCount(), 0u);
        return passes;
    };
    const Calls zeroDelay = run(false);
    EXPECT_EQ(run(true), zeroDelay);
    // Equality of the two runs would hold even if both went wrong alike, so the first pass is
    // spelled out: its marker and two pairs of call and cleanup, fixed due at 0.25 and earlier at
    // 0.3.
    const Calls firstPasses(zeroDelay.begin(), zeroDelay.begin() + 5);
    EXPECT_EQ(firstPasses, (Calls{"pass 1", "call fixed", "cleanup fixed", "call earlier", "cleanup earlier"}));
}

// A pass leaves the calls without delay of other passes where they are, also
// when only those are waiting, and still meets its own added meanwhile.
TEST_F(DelayedCallManagerTests, PassesPassOverTheCallsWithoutDelayOfOtherPasses)
{
    struct Adder
    {
        static void Schedule(Object* object, void*)
        {
            gCalls.push_back("call adder");
            GetDelayedCallManager()->CallDelayed(&Call, object->GetInstanceID(), const_cast<char*>("added"), &Cleanup,
                                                 kRunDynamicFrameRate, 0.0f, 0.0f);
        }
    };
    // These two wait through three passes of other masks and must neither run in them nor stop the
    // walk.
    Schedule("fixed1", kRunFixedFrameRate, 0.0f);
    Schedule("fixed2", kRunFixedFrameRate, 0.0f);
    manager->CallDelayed(&Adder::Schedule, target->GetInstanceID(), nullptr, nullptr, kRunDynamicFrameRate, 0.1f, 0.0f);
    Schedule("late", kRunDynamicFrameRate, 0.5f);

    // At 0.2 adder is due and adds its call with due time 0.2, too late for this pass; at 0.6 that
    // call runs ahead of late, due at 0.5.
    FakeClock::NextFrame(0.2);
    EXPECT_EQ(Pass(kRunDynamicFrameRate), (Calls{"call adder"}));
    EXPECT_EQ(Pass(kEndOfFrame), Calls{});
    FakeClock::NextFrame(0.4);
    EXPECT_EQ(Pass(kRunDynamicFrameRate), (Calls{"call added", "cleanup added", "call late", "cleanup late"}));
    EXPECT_EQ(Pass(kRunFixedFrameRate), (Calls{"call fixed1", "cleanup fixed1", "call fixed2", "cleanup fixed2"}));
    EXPECT_EQ(manager->GetCallCount(), 0u);
}

// Calls that schedule themselves again each pass (coroutine steps) run once a
// pass in their order while the used-up front of the calls without delay is
// skipped and, passes later, dropped; a cancelled one and a delayed one take
// their places among them.
TEST_F(DelayedCallManagerTests, CallsRescheduledEveryPassKeepTheirOrderOverManyPasses)
{
    struct Again
    {
        static void Run(Object* object, void* userData)
        {
            gCalls.push_back(std::string("call ") + static_cast<const char*>(userData));
            // Scheduling itself with the same function and user data makes a chain, one link per
            // pass, that goes on until a link is cancelled.
            GetDelayedCallManager()->CallDelayed(&Run, object->GetInstanceID(), userData, nullptr, kRunDynamicFrameRate,
                                                 0.0f, 0.0f);
        }
    };
    static const char* const kNames[] = {"a", "b", "c", "d", "e"};
    for (const char* const name : kNames)
        manager->CallDelayed(&Again::Run, target->GetInstanceID(), const_cast<char*>(name), nullptr,
                             kRunDynamicFrameRate, 0.0f, 0.0f);

    Calls expected = {"call a", "call b", "call c", "call d", "call e"};
    for (int pass = 0; pass < 30; ++pass)
    {
        FakeClock::NextFrame(0.1);
        if (pass == 8)
        {
            manager->CancelCallDelayed(target->GetInstanceID(), &Again::Run, &CallNamed, const_cast<char*>("c"));
            expected.erase(expected.begin() + 2);
            // Scheduled at 0.9, so due at 1.15. Pass 10 runs at 1.1 and pass 11 at 1.2, hence late
            // comes in pass 11, behind the steps, which were scheduled at 1.1.
            Schedule("late", kRunDynamicFrameRate, 0.25f);
        }
        Calls ran = expected;
        if (pass == 11)
            ran.insert(ran.end(), {"call late", "cleanup late"});
        ASSERT_EQ(Pass(kRunDynamicFrameRate), ran) << "pass " << pass;
        // The steps still going, plus late while it waits in passes 8 to 10.
        ASSERT_EQ(manager->GetCallCount(), expected.size() + (pass >= 8 && pass < 11 ? 1 : 0));
    }
}

// A coroutine's steps: each schedules the next without delay, and some
// passes cut in from inside one.
struct Step
{
    // A callback is a plain function pointer, so what it has to know is held in static members.
    // The test sets pass before an Update to choose which cut-in happens.
    static inline int pass = 0;
    static inline GameObject* other = nullptr;
    static inline Object* target = nullptr;

    static void Run(Object* object, void* userData)
    {
        const std::string name = static_cast<const char*>(userData);
        gCalls.push_back("call " + name);
        DelayedCallManager* const manager = GetDelayedCallManager();
        // mid is scheduled before c's own next step at the end of this function, so it gets the
        // place between b and c.
        if (pass == 2 && name == "c")
            manager->CallDelayed(&Call, target->GetInstanceID(), const_cast<char*>("mid"), &Cleanup, kRunFixedFrameRate,
                                 0.0f, 0.0f);
        // c is waiting further on in the running pass and is cleaned up inside a's call, which
        // puts its cleanup ahead of a's own.
        if (pass == 4 && name == "a")
            manager->CancelCallDelayed(target->GetInstanceID(), &Run, &CallNamed, const_cast<char*>("c"));
        // other owns b and d; the step running here belongs to target, so object stays valid for
        // the scheduling below.
        if (pass == 5 && name == "a")
            DestroyObjectNow(other);
        // The next step is a new call with a cleanup of its own, so the log shows a call and a
        // cleanup for each run.
        manager->CallWithoutDelay(&Run, object->GetInstanceID(), userData, &Cleanup, kRunFixedFrameRate);
    }
};

// A call without delay given with its cleanup in one is made through that for
// a live object; a gone object's call and a cancelled one only clean up, and
// the call is found and cancelled as itself.
TEST_F(DelayedCallManagerTests, CallWithItsCleanupInOneRunsOnlyForLiveObjects)
{
    GameObject* const doomed = Create<GameObject>(GameObject::kClassID);
    const auto now = [this](const char* name, Object* object)
    {
        // Call is what the entry is known by, although CallAndCleanup runs in its place for a live
        // object; searching and cancelling below therefore name Call.
        manager->CallWithoutDelay(&Call, object->GetInstanceID(), const_cast<char*>(name), &Cleanup, kRunFixedFrameRate,
                                  &CallAndCleanup);
    };
    now("a", target);
    now("b", doomed);
    now("c", target);
    now("d", target);
    EXPECT_TRUE(manager->HasDelayedCall(target->GetInstanceID(), &Call, &CallNamed, const_cast<char*>("d")));
    gCalls.clear();
    manager->CancelCallDelayed(target->GetInstanceID(), &Call, &CallNamed, const_cast<char*>("c"));
    EXPECT_EQ(gCalls, (Calls{"cleanup c"}));
    DestroyObjectNow(doomed);

    // a and d ran through the combined function and left one line apiece; b's object is gone, so
    // its cleanup runs alone, and c was cancelled before.
    EXPECT_EQ(Pass(kRunFixedFrameRate), (Calls{"both a", "cleanup b", "both d"}));
    EXPECT_EQ(manager->GetCallCount(), 0u);
}

// Coroutine steps of several objects, each scheduling its next step without
// delay: they keep their order pass after pass, also when a call scheduled
// among them, a cancel or a destruction from inside a pass cuts in.
TEST_F(DelayedCallManagerTests, StepsWithoutDelayKeepTheirOrderWhenCallsCutIn)
{
    Step::pass = 0;
    Step::target = target;
    Step::other = Create<GameObject>(GameObject::kClassID);
    const auto step = [](const char* name, Object* object)
    {
        GetDelayedCallManager()->CallWithoutDelay(&Step::Run, object->GetInstanceID(), const_cast<char*>(name),
                                                  &Cleanup, kRunFixedFrameRate);
    };
    // The clock stands still in this test, so the steps have equal times and their order comes
    // from scheduling alone.
    step("a", target);
    step("b", Step::other);
    step("c", target);
    step("d", Step::other);
    step("e", target);
    EXPECT_EQ(manager->GetCallCount(), 5u);
    EXPECT_TRUE(manager->HasDelayedCall(target->GetInstanceID(), &Step::Run, &CallNamed, const_cast<char*>("c")));
    // The name matches, but c belongs to target: the object ID must fit as well.
    EXPECT_FALSE(manager->HasDelayedCall(Step::other->GetInstanceID(), &Step::Run, &CallNamed, const_cast<char*>("c")));
    EXPECT_EQ(Pass(kRunDynamicFrameRate), Calls{});

    const auto ran = [](std::initializer_list<const char*> names)
    {
        Calls calls;
        for (const char* const name : names)
            calls.insert(calls.end(), {std::string("call ") + name, std::string("cleanup ") + name});
        return calls;
    };
    const Calls all = ran({"a", "b", "c", "d", "e"});
    Step::pass = 1;
    EXPECT_EQ(Pass(kRunFixedFrameRate), all);
    // mid was scheduled during this pass, so the log does not show it until the next.
    Step::pass = 2;
    EXPECT_EQ(Pass(kRunFixedFrameRate), all);
    Step::pass = 3;
    EXPECT_EQ(Pass(kRunFixedFrameRate), (ran({"a", "b", "mid", "c", "d", "e"})))
        << "the call c's step scheduled before its next step runs between b's and c's";

    Calls cancelled = {"call a", "cleanup c", "cleanup a"};
    const Calls rest = ran({"b", "d", "e"});
    cancelled.insert(cancelled.end(), rest.begin(), rest.end());
    Step::pass = 4;
    EXPECT_EQ(Pass(kRunFixedFrameRate), cancelled);
    EXPECT_EQ(manager->GetCallCount(), 4u);

    Step::pass = 5;
    EXPECT_EQ(Pass(kRunFixedFrameRate), (Calls{"call a", "cleanup a", "cleanup b", "cleanup d", "call e", "cleanup e"}))
        << "the destroyed object's steps only clean up";
    // b and d got no chance to schedule again, which leaves a and e.
    EXPECT_EQ(manager->GetCallCount(), 2u);

    gCalls.clear();
    manager->ClearAll();
    EXPECT_EQ(gCalls, (Calls{"cleanup a", "cleanup e"}));
    EXPECT_EQ(manager->GetCallCount(), 0u);
}

// A step that asks for itself again each pass (its cleanup only when it
// stops), cutting in as Step does; in pass 6 e asks for the frame pass instead.
struct AskedAgain
{
    static inline int pass = 0;
    static inline GameObject* other = nullptr;
    static inline Object* target = nullptr;

    // The return value is the mode to be scheduled with next. While a step keeps asking, its
    // cleanup does not run, so its log line stands alone.
    static int Run(Object*, void* userData)
    {
        const std::string name = static_cast<const char*>(userData);
        gCalls.push_back("step " + name);
        DelayedCallManager* const manager = GetDelayedCallManager();
        if (pass == 2 && name == "c")
            manager->CallDelayed(&Call, target->GetInstanceID(), const_cast<char*>("mid"), &Cleanup, kRunFixedFrameRate,
                                 0.0f, 0.0f);
        // plain is scheduled while b is still running, before b's return asks again, so next time
        // it comes first.
        if (pass == 3 && name == "b")
            manager->CallWithoutDelay(&Call, target->GetInstanceID(), const_cast<char*>("plain"), &Cleanup,
                                      kRunFixedFrameRate);
        // The entry was scheduled under Call with Run as its step, so the cancel has to name Call.
        if (pass == 4 && name == "a")
            manager->CancelCallDelayed(target->GetInstanceID(), &Call, &CallNamed, const_cast<char*>("c"));
        if (pass == 5 && name == "a")
            DestroyObjectNow(other);
        return pass == 6 && name == "e" ? kRunDynamicFrameRate : kRunFixedFrameRate;
    }
};

// Steps that ask for themselves again keep the order of calls scheduled anew:
// calls scheduled among them, a cancel and a destruction from inside a pass cut
// in where they would, and a step asking for another pass's mode leaves the run.
TEST_F(DelayedCallManagerTests, StepsAskedForAgainKeepTheOrderOfCallsScheduledAnew)
{
    AskedAgain::pass = 0;
    AskedAgain::target = target;
    AskedAgain::other = Create<GameObject>(GameObject::kClassID);
    for (const char* const name : {"a", "b", "c", "d", "e"})
    {
        Object* const object = name[0] == 'b' || name[0] == 'd' ? AskedAgain::other : target;
        manager->CallWithoutDelay(&Call, object->GetInstanceID(), const_cast<char*>(name), &Cleanup, kRunFixedFrameRate,
                                  nullptr, &AskedAgain::Run);
    }
    const auto stepped = [](std::initializer_list<const char*> names)
    {
        Calls calls;
        for (const char* const name : names)
            calls.push_back(std::string("step ") + name);
        return calls;
    };

    AskedAgain::pass = 1;
    EXPECT_EQ(Pass(kRunFixedFrameRate), stepped({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(manager->GetCallCount(), 5u);
    EXPECT_TRUE(manager->HasDelayedCall(target->GetInstanceID(), &Call, &CallNamed, const_cast<char*>("c")));
    EXPECT_FALSE(
        manager->HasDelayedCall(AskedAgain::other->GetInstanceID(), &Call, &CallNamed, const_cast<char*>("c")));
    AskedAgain::pass = 2;
    EXPECT_EQ(Pass(kRunFixedFrameRate), stepped({"a", "b", "c", "d", "e"}));
    AskedAgain::pass = 3;
    EXPECT_EQ(Pass(kRunFixedFrameRate),
              (Calls{"step a", "step b", "call mid", "cleanup mid", "step c", "step d", "step e"}));
    AskedAgain::pass = 4;
    EXPECT_EQ(Pass(kRunFixedFrameRate),
              (Calls{"step a", "cleanup c", "call plain", "cleanup plain", "step b", "step d", "step e"}))
        << "the plain call, scheduled within b's step, runs before b's next step";
    AskedAgain::pass = 5;
    EXPECT_EQ(Pass(kRunFixedFrameRate), (Calls{"step a", "cleanup b", "cleanup d", "step e"}))
        << "the destroyed object's steps only clean up";
    EXPECT_EQ(manager->GetCallCount(), 2u);

    // e answers with the frame mode in pass 6 and leaves the fixed run. In pass 7 the frame pass
    // finds it, it answers with the fixed mode again and lines up behind a.
    AskedAgain::pass = 6;
    EXPECT_EQ(Pass(kRunFixedFrameRate), stepped({"a", "e"}));
    AskedAgain::pass = 7;
    EXPECT_EQ(Pass(kRunFixedFrameRate), stepped({"a"}));
    EXPECT_EQ(Pass(kRunDynamicFrameRate), stepped({"e"}));
    EXPECT_EQ(Pass(kRunFixedFrameRate), stepped({"a", "e"}))
        << "e, asked for again after a, runs after it in the next pass";

    gCalls.clear();
    manager->ClearAll();
    EXPECT_EQ(gCalls, (Calls{"cleanup a", "cleanup e"}));
    EXPECT_EQ(manager->GetCallCount(), 0u);
}

// A step that moves the clocks as the time manager does, advancing their count.
struct ClockMover
{
    static int Run(Object*, void* userData)
    {
        const std::string name = static_cast<const char*>(userData);
        gCalls.push_back("step " + name);
        // True for the first b alone: afterwards the fixed clock reads 1, and in the pass for
        // which the test sets it back to 0, b is not due.
        if (name == "b" && FakeClock::fixedTime == 0.0)
        {
            FakeClock::time = FakeClock::fixedTime = 1.0;
            // The count must go up after the clocks have moved; a pass that sees the count
            // unchanged goes on using the times it has already read.
            AdvanceGameClockChanges();
        }
        return kRunFixedFrameRate;
    }
    // The step as a plain call: it schedules its next pass itself.
    static void Call(Object* object, void* userData) { Schedule(object, userData, Run(object, userData)); }
    // Hands over both forms: Call for when the entry runs as a plain call, and Run for when it
    // runs as a step. The plain form brings a Cleanup line with it, so the log tells which was
    // used.
    static void Schedule(Object* object, void* userData, const int mode)
    {
        GetDelayedCallManager()->CallWithoutDelay(&Call, object->GetInstanceID(), userData, &Cleanup, mode, nullptr,
                                                  &Run);
    }
};

// With counted clocks a walk keeps the clocks' answers while the count stands:
// the steps asked for again after the clocks moved wait for the new time.
TEST_F(DelayedCallManagerTests, StepsAskedForAgainAfterTheClocksMoveTakeTheNewTime)
{
    GameTimeHooks hooks{[] { return FakeClock::time; }, [] { return FakeClock::fixedTime; },
                        [] { return FakeClock::time; }, [] { return FakeClock::frame; }};
    // The hooks of Install do not set this member; through it a running pass can notice that the
    // clocks have moved.
    hooks.clockChanges = &gGameClockChanges;
    SetGameTimeHooks(hooks);
    for (const char* const name : {"a", "b", "c"})
        ClockMover::Schedule(target, const_cast<char*>(name), kRunFixedFrameRate);

    EXPECT_EQ(Pass(kRunFixedFrameRate), (Calls{"step a", "step b", "step c"}));
    // In the first pass a asked again at time 0, b and c at 1 because b had moved the clocks.
    // Setting them back to 0 leaves a as the one step that is due.
    FakeClock::time = FakeClock::fixedTime = 0.0;
    EXPECT_EQ(Pass(kRunFixedFrameRate), (Calls{"step a"})) << "b and c are due at 1";
    FakeClock::time = FakeClock::fixedTime = 1.0;
    EXPECT_EQ(Pass(kRunFixedFrameRate), (Calls{"step a", "cleanup a", "step b", "step c"}))
        << "a, due before the run at 1, waited as a plain call";

    gCalls.clear();
    manager->ClearAll();
    EXPECT_EQ(gCalls, (Calls{"cleanup a", "cleanup b", "cleanup c"}));
}

// What cuts into a run of steps asked for again, in its second frame.
enum class RunCut
{
    // A failing case is reported by its number in this order, which the table in the test follows:
    // None is case 0, NestedPass case 11.
    None,
    ScheduledWithoutDelay,
    StepStarted,
    ScheduledDelayed,
    LaterCallCancelled,
    AskedCallCancelled,
    BehaviourDestroyed,
    OtherMode,
    ClockChanged,
    Stopped,
    AskedCallsAllCancelled,
    NestedPass,
};

// Steps a to e (b and d on another object), each asking for itself again in
// the fixed-step pass; in frame 2 one of them cuts in as the case says.
struct RunCutter
{
    static inline RunCut cut = RunCut::None;
    static inline int frame = 0;
    static inline GameObject* other = nullptr;
    static inline Object* target = nullptr;
    static inline bool nestedDone = false;
    static inline std::set<std::string> ranInFrame2;

    static int Run(Object*, void* userData)
    {
        const std::string name = static_cast<const char*>(userData);
        gCalls.push_back("step " + name);
        if (frame != 2)
            return kRunFixedFrameRate;
        // Asked for again after a nested pass, steps run again in the outer
        // one (they carry the nested pass's stamp): the second time they stop.
        if (!ranInFrame2.insert(name).second && nestedDone)
            return 0;
        DelayedCallManager* const manager = GetDelayedCallManager();
        const int32_t id = target->GetInstanceID();
        if (name == "a" && cut == RunCut::BehaviourDestroyed)
            DestroyObjectNow(other);
        // Due between the clocks' answers before and after they move.
        if (name == "a" && cut == RunCut::ClockChanged)
            manager->CallDelayed(&Call, id, const_cast<char*>("mid"), &Cleanup, kRunFixedFrameRate, 0.02f, 0.0f);
        // c has not had its turn yet, so it is cleaned up between b and d.
        if (name == "b" && cut == RunCut::LaterCallCancelled)
            manager->CancelCallDelayed(id, &Call, &CallNamed, const_cast<char*>("c"));
        // From here on the cuts come from the middle of the run: a and b have already asked again,
        // d and e have yet to run.
        if (name != "c")
            return kRunFixedFrameRate;
        switch (cut)
        {
        case RunCut::ScheduledWithoutDelay:
            // Scheduled while c runs, before c asks again, so in frame 3 plain stands between b
            // and c. A started step and a delayed call with zero delay take the same place.
            manager->CallWithoutDelay(&Call, id, const_cast<char*>("plain"), &Cleanup, kRunFixedFrameRate);
            break;
        case RunCut::StepStarted:
            manager->CallWithoutDelay(&Call, id, const_cast<char*>("f"), &Cleanup, kRunFixedFrameRate, nullptr, &Run);
            break;
        case RunCut::ScheduledDelayed:
            manager->CallDelayed(&Call, id, const_cast<char*>("late"), &Cleanup, kRunFixedFrameRate, 0.0f, 0.0f);
            break;
        case RunCut::AskedCallCancelled:
            manager->CancelCallDelayed(id, &Call, &CallNamed, const_cast<char*>("a"));
            break;
        case RunCut::OtherMode:
            // c then runs in frame 2's frame pass as well and asks for that mode again. In frame 3
            // it asks for the fixed mode, and as the last to ask it is cleared last.
            return kRunDynamicFrameRate;
        case RunCut::ClockChanged:
            // a and b asked again before this move; c, d and e ask after it. mid, due 0.02 after
            // the old time, falls between the old time and the new one, 0.05 later.
            FakeClock::time += 0.05;
            FakeClock::fixedTime = FakeClock::time;
            AdvanceGameClockChanges();
            break;
        case RunCut::Stopped:
            // 0 asks for no further run; c is gone from frame 3, and the expected text has no
            // cleanup for it.
            return 0;
        case RunCut::AskedCallsAllCancelled:
            // Takes away both calls asked for so far in this pass, so the run has to go on from c
            // with nothing ahead of it.
            manager->CancelCallDelayed(id, &Call, &CallNamed, const_cast<char*>("a"));
            manager->CancelCallDelayed(other->GetInstanceID(), &Call, &CallNamed, const_cast<char*>("b"));
            break;
        case RunCut::NestedPass:
            if (!nestedDone)
            {
                nestedDone = true;
                // The nested pass has no steps of its mask to run, yet it brings a new stamp. a
                // and b asked before it and wait for frame 3; c, d and e ask after it, so the
                // outer pass meets them a second time and they stop: a b c d e c d e.
                manager->Update(kRunDynamicFrameRate);
            }
            break;
        default:
            break;
        }
        return kRunFixedFrameRate;
    }
};

// The order of the calls of a run over three frames (a fixed-step pass, then a
// frame pass, each), with what cuts into it in the second, then what clearing
// cleans up.
TEST_F(DelayedCallManagerTests, RunsOfStepsAskedForAgainKeepTheOrderWhatCutsInGives)
{
    struct Case
    {
        RunCut cut;
        const char* frame2;
        const char* frame3;
        const char* cleared;
    };
    const Case cases[] = {
        {RunCut::None, "a b c d e |", "a b c d e |", "a b c d e"},
        {RunCut::ScheduledWithoutDelay, "a b c d e |", "a b call:plain cleanup:plain c d e |", "a b c d e"},
        {RunCut::StepStarted, "a b c d e |", "a b f c d e |", "a b f c d e"},
        {RunCut::ScheduledDelayed, "a b c d e |", "a b call:late cleanup:late c d e |", "a b c d e"},
        {RunCut::LaterCallCancelled, "a b cleanup:c d e |", "a b d e |", "a b d e"},
        {RunCut::AskedCallCancelled, "a b c cleanup:a d e |", "b c d e |", "b c d e"},
        {RunCut::BehaviourDestroyed, "a cleanup:b c cleanup:d e |", "a c e |", "a c e"},
        {RunCut::OtherMode, "a b c d e | c", "a b d e | c", "a b d e c"},
        {RunCut::ClockChanged, "a b c d e |", "a b call:mid cleanup:mid c d e |", "a b c d e"},
        {RunCut::Stopped, "a b c d e |", "a b d e |", "a b d e"},
        {RunCut::AskedCallsAllCancelled, "a b c cleanup:a cleanup:b d e |", "c d e |", "c d e"},
        {RunCut::NestedPass, "a b c d e c d e |", "a b |", "a b"},
    };
    RunCutter::target = target;
    GameTimeHooks hooks{[] { return FakeClock::time; }, [] { return FakeClock::fixedTime; },
                        [] { return FakeClock::time; }, [] { return FakeClock::frame; }};
    hooks.clockChanges = &gGameClockChanges;
    SetGameTimeHooks(hooks);
    // "step x" as "x", "call x" as "call:x", passes apart by "|".
    const auto shown = [](const Calls& calls)
    {
        std::string text;
        for (const std::string& call : calls)
        {
            const bool step = call.rfind("step ", 0) == 0;
            std::string shortened = step ? call.substr(5) : call;
            // "call plain" becomes "call:plain"; the pass marker has no space and stays as it is.
            if (const size_t space = shortened.find(' '); !step && space != std::string::npos)
                shortened[space] = ':';
            text += (text.empty() ? "" : " ") + shortened;
        }
        return text;
    };
    for (const Case& test : cases)
    {
        RunCutter::cut = test.cut;
        RunCutter::frame = 0;
        RunCutter::nestedDone = false;
        RunCutter::ranInFrame2.clear();
        // Made anew for each case, as one of them destroys it; the ID kept beside it tells at the
        // end whether the pointer may still be used.
        RunCutter::other = Create<GameObject>(GameObject::kClassID);
        const int32_t otherID = RunCutter::other->GetInstanceID();
        for (const char* const name : {"a", "b", "c", "d", "e"})
        {
            Object* const object = name[0] == 'b' || name[0] == 'd' ? RunCutter::other : target;
            manager->CallWithoutDelay(&Call, object->GetInstanceID(), const_cast<char*>(name), &Cleanup,
                                      kRunFixedFrameRate, nullptr, &RunCutter::Run);
        }
        std::string frames[3];
        for (int frame = 1; frame <= 3; ++frame)
        {
            RunCutter::frame = frame;
            FakeClock::NextFrame(0.1);
            AdvanceGameClockChanges();
            Calls ran = Pass(kRunFixedFrameRate);
            ran.push_back("|");
            const Calls late = Pass(kRunDynamicFrameRate);
            ran.insert(ran.end(), late.begin(), late.end());
            frames[frame - 1] = shown(ran);
        }
        const int cut = static_cast<int>(test.cut);
        EXPECT_EQ(frames[0], "a b c d e |") << "case " << cut;
        EXPECT_EQ(frames[1], test.frame2) << "case " << cut;
        EXPECT_EQ(frames[2], test.frame3) << "case " << cut;
        gCalls.clear();
        // Clearing also empties the manager, so the next case starts without leftover calls.
        manager->ClearAll();
        std::string cleared;
        for (const std::string& call : gCalls)
            cleared += (cleared.empty() ? "" : " ") + call.substr(call.find(' ') + 1);
        EXPECT_EQ(cleared, test.cleared) << "case " << cut;
        if (Object::IDToPointer(otherID) != nullptr)
            DestroyObjectNow(RunCutter::other);
    }
}

// Steps asked for again each frame; in frame 2 d starts new steps and a
// delayed call, so d to h go to a run of their own after them.
struct StepsStarter
{
    static inline int frame = 0;
    static inline Object* target = nullptr;

    static int Run(Object*, void* userData)
    {
        const std::string name = static_cast<const char*>(userData);
        gCalls.push_back("step " + name);
        if (frame == 2 && name == "d")
        {
            DelayedCallManager* const manager = GetDelayedCallManager();
            // Scheduled before d itself asks again, which makes the order a b c, x1 to x5, late,
            // then d to h.
            for (const char* const started : {"x1", "x2", "x3", "x4", "x5"})
                manager->CallWithoutDelay(&Call, target->GetInstanceID(), const_cast<char*>(started), &Cleanup,
                                          kRunFixedFrameRate, nullptr, &Run);
            manager->CallDelayed(&Call, target->GetInstanceID(), const_cast<char*>("late"), &Cleanup,
                                 kRunFixedFrameRate, 0.0f, 0.0f);
        }
        return kRunFixedFrameRate;
    }
};

// Cancelling most of them, the delayed call last (emptying its entry), then
// moves the calls of the runs down: each run's calls come out as they were.
TEST_F(DelayedCallManagerTests, RunsOfStepsKeepTheirCallsWhenMovedDownAfterStepsStartedAmongThem)
{
    StepsStarter::target = target;
    StepsStarter::frame = 0;
    for (const char* const name : {"a", "b", "c", "d", "e", "f", "g", "h"})
        manager->CallWithoutDelay(&Call, target->GetInstanceID(), const_cast<char*>(name), &Cleanup, kRunFixedFrameRate,
                                  nullptr, &StepsStarter::Run);
    const Calls all = {"step a", "step b", "step c", "step d", "step e", "step f", "step g", "step h"};
    for (int frame = 1; frame <= 2; ++frame)
    {
        StepsStarter::frame = frame;
        FakeClock::NextFrame(0.1);
        EXPECT_EQ(Pass(kRunFixedFrameRate), all) << "frame " << frame;
    }
    gCalls.clear();
    // Of 14 waiting calls these cancel 8; a, b, c, x1, d and e remain. The cleanups run at once,
    // in the order of the cancels.
    for (const char* const name : {"x2", "x3", "x4", "x5", "f", "g", "h", "late"})
        manager->CancelCallDelayed(target->GetInstanceID(), &Call, &CallNamed, const_cast<char*>(name));
    EXPECT_EQ(gCalls, (Calls{"cleanup x2", "cleanup x3", "cleanup x4", "cleanup x5", "cleanup f", "cleanup g",
                             "cleanup h", "cleanup late"}));
    StepsStarter::frame = 3;
    FakeClock::NextFrame(0.1);
    EXPECT_EQ(Pass(kRunFixedFrameRate), (Calls{"step a", "step b", "step c", "step x1", "step d", "step e"}));
    EXPECT_EQ(manager->GetCallCount(), 6u);
}

TEST_F(DelayedCallManagerTests, ShortRepeatAfterAStallRunsOncePerPass)
{
    Schedule("repeat", kRunDynamicFrameRate, 0.001f, 0.001f);
    Schedule("after", kRunDynamicFrameRate, 1.5f);

    // repeat is due at 0.001 and then every 0.001; catching up with a clock at 2.0 would take some
    // 2000 calls, but a pass makes one and leaves the rest of the lag to the passes after it.
    FakeClock::NextFrame(2.0);
    EXPECT_EQ(Pass(kRunDynamicFrameRate), (Calls{"call repeat", "call after", "cleanup after"}))
        << "its copy sorts before the later entry yet waits for the next pass";
    // The clock does not move, so these calls come from the lag; the repeat stays scheduled and
    // its cleanup is not run.
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(Pass(kRunDynamicFrameRate), (Calls{"call repeat"}));
}

TEST_F(DelayedCallManagerTests, StartupCallFromAnUpdateRunsRightAfterButNotInsideADelayedCallPass)
{
    constexpr int kStartMode = kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame;
    Schedule("fromUpdate", kStartMode, -10.0f);
    EXPECT_EQ(Pass(kRunDynamicFrameRate), (Calls{"call fromUpdate", "cleanup fromUpdate"}));

    struct Starter
    {
        static void Schedule(Object* object, void*)
        {
            GetDelayedCallManager()->CallDelayed(&Call, object->GetInstanceID(), const_cast<char*>("fromPass"), nullptr,
                                                 kStartMode, -10.0f, 0.0f);
        }
    };
    manager->CallDelayed(&Starter::Schedule, target->GetInstanceID(), nullptr, nullptr, kEndOfFrame, 0.0f, 0.0f);
    // Starter logs nothing itself, and the call it schedules is overdue but has to wait for a
    // later pass with a matching mask.
    EXPECT_EQ(Pass(kEndOfFrame), Calls{});
    EXPECT_EQ(Pass(kEndOfFrame), Calls{}) << "mask 32 does not share a bit with mode 7";
    EXPECT_EQ(Pass(kRunStartupFrame), (Calls{"call fromPass"}));
}

TEST_F(DelayedCallManagerTests, ClearAllRunsTheClearCallsOfLiveObjectsAndEveryCleanup)
{
    GameObject* doomed = Create<GameObject>(GameObject::kClassID);
    // Clearing goes by due time, plain 1, dead 2, keep 5, although the clock has reached none of
    // them. Of the two with the clear flag, dead has lost its object and is merely cleaned up.
    Schedule("keep", kRunOnClearAll | kRunDynamicFrameRate, 5.0f);
    Schedule("plain", kRunDynamicFrameRate, 1.0f);
    Schedule("dead", kRunOnClearAll, 2.0f, 0.0f, doomed);
    DestroyObjectNow(doomed);

    gCalls.clear();
    manager->ClearAll();
    EXPECT_EQ(gCalls, (Calls{"cleanup plain", "cleanup dead", "call keep", "cleanup keep"}));
    EXPECT_EQ(manager->GetCallCount(), 0u);
}

TEST_F(DelayedCallManagerTests, DelayedDestructionGoesThroughTheCheckedDestruction)
{
    GameObject* hero = MakeGameObject("Hero", {MeshFilter::kClassID});
    // The IDs are taken now, since the pointers are not valid after the destruction.
    const int32_t heroID = hero->GetInstanceID();
    const int32_t meshID = hero->GetComponentAtIndex(1).GetInstanceID();
    DestroyObjectDelayed(hero, 0.5f);

    EXPECT_EQ(Pass(kRunDynamicFrameRate), Calls{});
    EXPECT_NE(Object::IDToPointer(heroID), nullptr);
    FakeClock::NextFrame(0.5);
    // A fixed pass at 0.5, the due time, carries out the destruction, and the component goes with
    // its game object.
    manager->Update(kRunFixedFrameRate);
    EXPECT_EQ(Object::IDToPointer(heroID), nullptr);
    EXPECT_EQ(Object::IDToPointer(meshID), nullptr);
}

} // namespace
