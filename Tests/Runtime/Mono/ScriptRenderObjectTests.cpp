/*
 * Runs scripts with OnRenderObject through a real render manager and checks how often they are
 * called and in which state. The manager is created before the script hook is installed and is
 * destroyed only after the base teardown, so it still exists while the base fixture cleans up.
 * Tests compare the event log, which they clear before each phase they measure.
 */
#include <string>
#include <vector>

#include "Runtime/Graphics/Cameras/CameraServices.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace
{
using EngineTestScripts::RenderObjectProbe;

// Scripts with OnRenderObject in the real render manager's list; each
// InvokeOnRenderObject stands for one camera that finished its scene.
class ScriptRenderObjectTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        EngineScriptingTest::SetUp();
        CreateRenderManager();
        InstallScriptRenderObjectHook();
        RenderObjectProbe::s_DestroyInCall = false;
    }

    void TearDown() override
    {
        RenderObjectProbe::s_DestroyInCall = false;
        EngineScriptingTest::TearDown();
        DestroyRenderManager();
        SetScriptRenderObjectHook(nullptr);
    }

    static void RenderCamera() { GetRenderManager().InvokeOnRenderObject(); }
    // The entries are identical and name no object, so a comparison shows how many calls were made
    // but not which script received them.
    static std::vector<std::string> Calls(const int count)
    {
        return std::vector<std::string>(size_t(count), "RenderObjectProbe OnRenderObject");
    }
};

TEST_F(ScriptRenderObjectTest, EachCameraCallsItOnceWithStartFirstWhileEnabledAndActive)
{
    Deroz::GameObject* const gameObject = MakeGameObject("probe", {});
    MonoBehaviour* const probe = AddScript(*gameObject, "RenderObjectProbe");
    // Scripts without the message are never listed.
    AddScript(*gameObject, "Receiver");
    Events().clear();

    RenderCamera();
    RenderCamera();
    std::vector<std::string> expected = {"RenderObjectProbe Start"};
    const std::vector<std::string> two = Calls(2);
    expected.insert(expected.end(), two.begin(), two.end());
    EXPECT_EQ(Events(), expected);

    // Blocks the call in two ways in turn: first a disabled script on an active object, then an
    // enabled script on an inactive one. Once both conditions hold again, one call follows without
    // a second Start.
    Events().clear();
    probe->SetEnabled(false);
    RenderCamera();
    gameObject->Deactivate(Deroz::kDeactivateNormal);
    probe->SetEnabled(true);
    RenderCamera();
    EXPECT_TRUE(Events().empty());

    gameObject->Activate();
    RenderCamera();
    EXPECT_EQ(Events(), Calls(1));
}

TEST_F(ScriptRenderObjectTest, AScriptDestroyingItselfInTheCallLeavesTheListSafely)
{
    Deroz::GameObject* const doomed = MakeGameObject("doomed", {});
    AddScript(*doomed, "RenderObjectProbe");
    Deroz::GameObject* const kept = MakeGameObject("kept", {});
    AddScript(*kept, "RenderObjectProbe");
    // Gets both Start calls out of the way, so that the later logs hold nothing but OnRenderObject
    // entries.
    RenderCamera();
    Events().clear();

    // The first destroys itself; the second is still called.
    RenderObjectProbe::s_DestroyInCall = true;
    RenderCamera();
    EXPECT_EQ(Events(), Calls(2));

    Events().clear();
    // The count drops from 2 to 1: the destroyed script is gone from the list and the other one is
    // still in it.
    RenderCamera();
    EXPECT_EQ(Events(), Calls(1));
}
} // namespace
