/*
 * Checks when a script with OnRenderImage is registered with the camera on its game object, when
 * it is removed, and what running its filter does. The fixture replaces the camera side with two
 * recorders that append to one shared list, so a test reads additions and removals in the order
 * they happened. Both that list and the static switch of FinalFilter outlive a test, so SetUp
 * resets them each time.
 */
#include <string>
#include <vector>

#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace
{
using EngineTestScripts::FinalFilter;

constexpr int32_t kCameraClassID = 20;

// What the camera side was asked to do.
struct FilterCall
{
    // True for a registration, false for a removal.
    bool add;
    Deroz::Component* camera;
    MonoBehaviour* behaviour;
    // Filled from the script for registrations only; RecordRemove stores false for this and for
    // opaque because a removal carries no flags.
    bool transformsToLDR;
    bool opaque;
};
std::vector<FilterCall> gFilterCalls;

void RecordAdd(Deroz::Component& camera, MonoBehaviour& behaviour, const bool transformsToLDR, const bool opaque)
{
    gFilterCalls.push_back({true, &camera, &behaviour, transformsToLDR, opaque});
}

void RecordRemove(Deroz::Component& camera, MonoBehaviour& behaviour)
{
    gFilterCalls.push_back({false, &camera, &behaviour, false, false});
}

class ScriptImageFilterTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        EngineScriptingTest::SetUp();
        SetScriptImageFilterHooks(ScriptImageFilterHooks{&RecordAdd, &RecordRemove});
        gFilterCalls.clear();
        FinalFilter::s_DisableInOnEnable = false;
    }

    void TearDown() override
    {
        SetScriptImageFilterHooks(ScriptImageFilterHooks{});
        // The switch is static, so left on it would disable FinalFilter scripts in other tests.
        FinalFilter::s_DisableInOnEnable = false;
        EngineScriptingTest::TearDown();
    }
};

TEST_F(ScriptImageFilterTest, ScriptsWithOnRenderImageRegisterWithTheCameraWhileEnabled)
{
    Deroz::GameObject* const cameraObject = MakeGameObject("camera", {kCameraClassID});
    Deroz::Component* const camera = cameraObject->QueryComponentExactClass(kCameraClassID);

    // The attribute bytes come from the OnRenderImage method.
    MonoBehaviour* const opaque = AddScript(*cameraObject, "OpaqueFilter");
    MonoBehaviour* const final = AddScript(*cameraObject, "FinalFilter");
    // Adding the scripts is enough to register them, in the order they were added; no rendering is
    // needed first.
    ASSERT_EQ(gFilterCalls.size(), 2u);
    EXPECT_TRUE(gFilterCalls[0].add);
    EXPECT_EQ(gFilterCalls[0].camera, camera);
    EXPECT_EQ(gFilterCalls[0].behaviour, opaque);
    EXPECT_TRUE(gFilterCalls[0].transformsToLDR);
    EXPECT_TRUE(gFilterCalls[0].opaque);
    EXPECT_EQ(gFilterCalls[1].behaviour, final);
    EXPECT_FALSE(gFilterCalls[1].transformsToLDR);
    EXPECT_FALSE(gFilterCalls[1].opaque);

    final->SetEnabled(false);
    ASSERT_EQ(gFilterCalls.size(), 3u);
    EXPECT_FALSE(gFilterCalls[2].add);
    EXPECT_EQ(gFilterCalls[2].camera, camera);
    EXPECT_EQ(gFilterCalls[2].behaviour, final);

    // No camera, or no OnRenderImage: nothing to register.
    Deroz::GameObject* const plain = MakeGameObject("plain", {});
    AddScript(*plain, "OpaqueFilter");
    AddScript(*cameraObject, "Receiver");
    // The count stays at 3: the first script has the method but no camera, the second a camera but
    // no method.
    EXPECT_EQ(gFilterCalls.size(), 3u);
}

TEST_F(ScriptImageFilterTest, AScriptDisabledByItsOnEnableIsNotRegistered)
{
    Deroz::GameObject* const cameraObject = MakeGameObject("camera", {kCameraClassID});
    // Must be set before AddScript, because OnEnable has already run by the time that call
    // returns.
    FinalFilter::s_DisableInOnEnable = true;
    MonoBehaviour* const final = AddScript(*cameraObject, "FinalFilter");

    EXPECT_FALSE(final->GetEnabled());
    // An empty list passes, and so does a removal without an addition; just an addition fails the
    // test.
    for (const FilterCall& call : gFilterCalls)
        EXPECT_FALSE(call.add);
}

TEST_F(ScriptImageFilterTest, RenderingRunsStartFirstAndLogsTheFiltersException)
{
    Deroz::GameObject* const cameraObject = MakeGameObject("camera", {kCameraClassID});
    MonoBehaviour* const opaque = AddScript(*cameraObject, "OpaqueFilter");
    MonoBehaviour* const final = AddScript(*cameraObject, "FinalFilter");
    // Drops what adding the scripts logged, so the comparison begins with the first filter call.
    Events().clear();

    // The first call runs the pending Start before the filter, and the second goes straight to the
    // filter.
    opaque->RenderImageFilter(nullptr, nullptr);
    opaque->RenderImageFilter(nullptr, nullptr);
    EXPECT_EQ(Events(), (std::vector<std::string>{"OpaqueFilter Start", "OpaqueFilter OnRenderImage null null",
                                                  "OpaqueFilter OnRenderImage null null"}));

    // The exception thrown by FinalFilter ends as one log entry and does not reach the caller of
    // RenderImageFilter.
    LogCapture log;
    final->RenderImageFilter(nullptr, nullptr);
    EXPECT_EQ(CountContaining(log, "filter failed"), 1);
}
} // namespace
