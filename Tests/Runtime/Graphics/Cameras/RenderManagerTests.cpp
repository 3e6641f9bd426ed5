/*
 * Exercises the render manager's camera list, its queue of render objects and whole player frames.
 * MakeCamera adds cameras, CameraJournal records what they do, and OnscreenNames turns the
 * manager's identifiers into names so that an order can be compared as text. The journal, the
 * player loop hooks and the graphics device are shared state, so tests clear or restore what they
 * change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Cameras/CameraServices.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"

namespace
{
// An identifier that no longer resolves appears as "null", so a stale entry shows up in the
// comparison instead of being dereferenced.
std::vector<std::string> OnscreenNames()
{
    std::vector<std::string> names;
    for (const int32_t id : GetRenderManager().GetOnscreenCameras())
    {
        const Object* const object = Object::IDToPointer(id);
        // The cast is unchecked and relies on the manager listing only cameras.
        names.push_back(object != nullptr ? static_cast<const Camera*>(object)->GetGameObject().GetName() : "null");
    }
    return names;
}

// Logs its name and the queue it was called with. Several recorders hold a reference to the same
// log, so calls interleave in one sequence; the log must outlive them.
class RenderOrderRecorder : public Renderable
{
public:
    RenderOrderRecorder(std::vector<std::string>& log, const char* name) : m_Log(log), m_Name(name) {}
    void RenderRenderable(const int queue) override { m_Log.push_back(m_Name + " " + std::to_string(queue)); }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

using RenderManagerTest = CameraTest;
} // namespace

TEST_F(RenderManagerTest, CamerasSortByDepthAndEqualDepthsKeepTheirAddOrder)
{
    MakeCamera("b", 1.0f);
    MakeCamera("a", 0.0f);
    MakeCamera("c", 1.0f);
    MakeCamera("d", -1.0f);
    Camera& e = MakeCamera("e", 1.0f);
    // Depths -1 and 0 come first, then b, c and e, which share depth 1 and stay in the order they
    // were made.
    EXPECT_EQ(OnscreenNames(), (std::vector<std::string>{"d", "a", "b", "c", "e"}));
    // A changed depth re-sorts; the re-added camera goes after the others of its depth.
    e.SetDepth(0.0f);
    EXPECT_EQ(OnscreenNames(), (std::vector<std::string>{"d", "a", "e", "b", "c"}));
    e.SetEnabled(false);
    EXPECT_EQ(OnscreenNames(), (std::vector<std::string>{"d", "a", "b", "c"}));
}

TEST_F(RenderManagerTest, ChangesDuringARenderApplyAfterIt)
{
    Camera& first = MakeCamera("first", 0.0f);
    MakeCamera("second", 1.0f);
    // While the first camera renders it moves behind the second and a new camera arrives.
    static Camera* gMoving = nullptr;
    // Static locals can be used in a lambda that captures nothing. They keep their values between
    // runs of the test, so both are assigned again before use.
    static bool gMoved = false;
    gMoving = &first;
    gMoved = false;
    CameraJournal::onRenderLoop = [](Camera& camera)
    {
        if (&camera != gMoving || gMoved)
            return;
        // Set before the changes are made, so the callback acts only once.
        gMoved = true;
        camera.SetDepth(5.0f);
        MakeCamera("late", 2.0f);
        // Nothing moved yet.
        EXPECT_EQ(OnscreenNames(), (std::vector<std::string>{"first", "second"}));
    };
    // The frame goes through the list as it stood at the start: the moved camera isn't drawn twice
    // and the new one isn't drawn yet.
    GetRenderManager().RenderCameras(0);
    EXPECT_EQ(CameraJournal::Matching("render loop"),
              (std::vector<std::string>{"first render loop", "second render loop"}));
    // The waiting changes are now in place, giving depths 1, 2 and 5.
    EXPECT_EQ(OnscreenNames(), (std::vector<std::string>{"second", "late", "first"}));

    CameraJournal::entries.clear();
    // Without the callback the second frame changes nothing and simply shows the new order.
    CameraJournal::onRenderLoop = nullptr;
    GetRenderManager().RenderCameras(0);
    EXPECT_EQ(CameraJournal::Matching("render loop"),
              (std::vector<std::string>{"second render loop", "late render loop", "first render loop"}));
}

TEST_F(RenderManagerTest, RemovingTheCurrentCameraFallsBackToTheFirstOnscreenOne)
{
    Camera& a = MakeCamera("a", 0.0f);
    Camera& b = MakeCamera("b", 1.0f);
    GetRenderManager().SetCurrentCamera(&b);
    // Disabling takes the current camera off the list. The manager then falls back to a, and to
    // null once a is gone as well.
    b.SetEnabled(false);
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &a);
    a.SetEnabled(false);
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), nullptr);
}

TEST_F(RenderManagerTest, RenderObjectsOfEqualQueuesKeepTheirInsertionOrder)
{
    std::vector<std::string> log;
    RenderOrderRecorder first(log, "first");
    RenderOrderRecorder second(log, "second");
    RenderOrderRecorder third(log, "third");
    RenderManager& manager = GetRenderManager();
    // Added out of queue order, with one object in two queues, so the log shows both the sorting
    // and the stable order within queue 3000.
    manager.AddRenderObject(&second, 3000);
    manager.AddRenderObject(&first, 2000);
    manager.AddRenderObject(&third, 3000);
    manager.AddRenderObject(&first, 4000);
    manager.RenderRenderObjects(0, 5000);
    EXPECT_EQ(log, (std::vector<std::string>{"first 2000", "second 3000", "third 3000", "first 4000"}));
    log.clear();
    manager.RemoveRenderObject(&first);
    // The upper end of the range is included: queue 3000 is still drawn when the range ends at
    // 3000.
    manager.RenderRenderObjects(2500, 3000);
    EXPECT_EQ(log, (std::vector<std::string>{"second 3000", "third 3000"}));
}

// Run under LeakSanitizer: per-frame culling records, temporaries and pending
// lists must all be returned.
TEST_F(RenderManagerTest, AThousandFramesOfThreeCamerasLeaveNothingBehind)
{
    ResetPlayerLoopHooks();
    InstallCameraRenderStepHooks();
    MakeCamera("main", 0.0f);
    Camera& overlay = MakeCamera("overlay", 1.0f);
    Camera& offscreen = MakeCamera("offscreen", -1.0f);
    offscreen.SetTargetTexture(&MakeTexture(64, 64));
    overlay.SetDepthTextureMode(1);
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] = 1;
    // Recording is switched off so that the device's own call log doesn't grow over the thousand
    // frames.
    device.knobs.recordsCalls = false;
    for (int frame = 0; frame < 1000; ++frame)
    {
        // Clearing the journal in each frame keeps it small and leaves only the last frame's
        // entries for the check after the loop.
        CameraJournal::entries.clear();
        PlayerRender();
        GetPlayerLoopHooks().endDeviceFrame();
        if (frame % 100 == 0)
            GetTempRenderTexturePool()->ReleaseStale(15);
    }
    // One event for each of the three cameras, including the one that renders to a texture.
    EXPECT_EQ(CameraJournal::Matching("event 20").size(), 3u);
    // The overlay camera asked for a depth texture, but must not hold on to it once the frame is
    // over.
    EXPECT_EQ(overlay.GetDepthTexture(), nullptr);
    ResetPlayerLoopHooks();
}

// A player without a graphics device runs its frames; they draw nothing.
TEST_F(RenderManagerTest, WithoutADeviceTheFrameRendersNoCamera)
{
    ResetPlayerLoopHooks();
    InstallCameraRenderStepHooks();
    MakeCamera("main", 0.0f);
    MakeCamera("overlay", 1.0f);

    // The cameras are made while the device still exists; it is missing for a single frame and put
    // back before anything is checked.
    SetGfxDevice(nullptr);
    CameraJournal::entries.clear();
    PlayerRender();
    SetGfxDevice(&device);
    EXPECT_TRUE(CameraJournal::entries.empty());

    PlayerRender();
    // The journal was empty before this frame, so the two events come from it alone, one per
    // camera.
    EXPECT_EQ(CameraJournal::Matching("event 20").size(), 2u) << "both render once the device is back";
    ResetPlayerLoopHooks();
}
