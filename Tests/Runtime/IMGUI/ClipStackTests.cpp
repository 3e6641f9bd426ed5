#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Tests/Runtime/IMGUI/IMGUITestSupport.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
class ClipStackTest : public GUIStateTest
{
protected:
    void SetUp() override
    {
        GUIStateTest::SetUp();
        event.type = InputEvent::kMouseDown;
        event.mousePosition = Vector2f(30.0f, 40.0f);
        event.delta = Vector2f(2.0f, 3.0f);
        clip.Begin(event);
    }

    void Push(const Rectf& rect, const Vector2f scroll = Vector2f(0.0f, 0.0f))
    {
        clip.Push(event, rect, scroll, Vector2f(0.0f, 0.0f), false);
    }

    ClipStack clip;
    InputEvent event;
};

Vector2f Apply(const Matrix4x4f& m, const Vector2f& p)
{
    const Vector3f v = m.MultiplyPoint3(Vector3f(p.x, p.y, 0.0f));
    return Vector2f(v.x, v.y);
}
} // namespace

TEST_F(ClipStackTest, PushesAreLocalAndCutByTheirParent)
{
    // The base entry: local coordinates are absolute ones.
    EXPECT_EQ(Vector2f(30.0f, 40.0f), event.mousePosition);
    EXPECT_TRUE(clip.IsMouseInside());

    Push(Rectf(20.0f, 30.0f, 100.0f, 100.0f));
    EXPECT_EQ(Vector2f(10.0f, 10.0f), event.mousePosition);
    EXPECT_EQ(Vector2f(2.0f, 3.0f), event.delta);
    EXPECT_TRUE(clip.IsMouseInside());

    // Partly left of and above the parent: the entry starts at the parent's
    // edge and the scroll offset takes the cut, so local points stay put.
    Push(Rectf(-5.0f, -8.0f, 20.0f, 20.0f));
    const ClipEntry& cut = clip.GetEntry(2);
    EXPECT_EQ(20.0f, cut.clipRect.x);
    EXPECT_EQ(30.0f, cut.clipRect.y);
    EXPECT_EQ(15.0f, cut.clipRect.width);
    EXPECT_EQ(12.0f, cut.clipRect.height);
    EXPECT_EQ(Vector2f(-5.0f, -8.0f), cut.scrollOffset);
    EXPECT_EQ(Vector2f(15.0f, 18.0f), event.mousePosition); // 30 - 20 + 5, 40 - 30 + 8
    EXPECT_EQ(Vector2f(15.0f, 18.0f), clip.Clip(Vector2f(30.0f, 40.0f)));
    EXPECT_EQ(Vector2f(30.0f, 40.0f), clip.Unclip(Vector2f(15.0f, 18.0f)));
    EXPECT_EQ(Rectf(-5.0f, -8.0f, 20.0f, 20.0f).x, clip.GetTopRect().x);
    EXPECT_EQ(5.0f, clip.GetVisibleRect().x);

    // Entirely outside: no area, and the mouse is not inside.
    Push(Rectf(500.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_EQ(0.0f, clip.GetTopmostRect().width);
    EXPECT_FALSE(clip.IsMouseInside());
    clip.Pop(event);
    clip.Pop(event);
    clip.Pop(event);
    EXPECT_EQ(Vector2f(30.0f, 40.0f), event.mousePosition);
}

TEST_F(ClipStackTest, ScrollWheelKeepsItsDelta)
{
    event.type = InputEvent::kScrollWheel;
    Push(Rectf(20.0f, 30.0f, 100.0f, 100.0f));
    clip.SetMatrix(event,
                   []
                   {
                       Matrix4x4f m;
                       m.SetTRS(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
                                Vector3f(2.0f, 2.0f, 1.0f));
                       return m;
                   }());
    clip.Pop(event);
    EXPECT_EQ(Vector2f(2.0f, 3.0f), event.delta);

    // Any other event gets its delta through the matrix, in local coordinates.
    event.type = InputEvent::kMouseDrag;
    clip.Reapply(event);
    EXPECT_EQ(Vector2f(1.0f, 1.5f), event.delta);
}

TEST_F(ClipStackTest, MisuseIsLoggedAndTheStackStaysUsable)
{
    LogCapture log;
    clip.Pop(event);
    EXPECT_EQ(1, Count(log, "Invalid GUIClip stack popping"));
    EXPECT_EQ(1, clip.GetCount());

    Matrix4x4f flat;
    flat.SetScale(Vector3f(1.0f, 1.0f, 0.0f));
    clip.SetMatrix(event, flat);
    EXPECT_EQ(1, Count(log, "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did "
                            "you scale by 0 on Z-axis?"));
    EXPECT_EQ(1.0f, clip.GetMatrix().Get(2, 2));

    // Two pushes, one pop: the balance error once, at End; the mouse is absolute again.
    Push(Rectf(1.0f, 1.0f, 5.0f, 5.0f));
    Push(Rectf(1.0f, 1.0f, 5.0f, 5.0f));
    clip.Pop(event);
    clip.End(event);
    EXPECT_EQ(1, Count(log, "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are "
                            "balanced)"));
    EXPECT_EQ(Vector2f(30.0f, 40.0f), event.mousePosition);
    EXPECT_EQ(Vector2f(2.0f, 3.0f), event.delta);

    // Popping the base entry away: End reports the opposite fault.
    clip.Begin(event);
    clip.Clear();
    clip.End(event);
    EXPECT_EQ(1, Count(log, "popping more GUIClips than you are pushing"));
    clip.Push(event, Rectf(0.0f, 0.0f, 1.0f, 1.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    EXPECT_EQ(1, Count(log, "GUIClip pushing empty stack not allowed."));

    // Ignored and used events skip the check.
    log.Clear();
    for (const int32_t type : {11, 12})
    {
        event.type = type;
        clip.Begin(event);
        Push(Rectf(1.0f, 1.0f, 5.0f, 5.0f));
        clip.End(event);
    }
    EXPECT_TRUE(log.Entries().empty());
}

// Every Begin starts from the base entry, also after pushes that grew the
// stack, a raised OnGUI's clear and an unbalanced end.
TEST_F(ClipStackTest, EveryBeginStartsFromTheBaseEntry)
{
    const auto expectBase = [this]
    {
        ASSERT_EQ(1, clip.GetCount());
        const ClipEntry& base = clip.GetEntry(0);
        const ClipEntry& expected = ClipStackDetail::kBaseEntry;
        EXPECT_EQ(expected.clipRect, base.clipRect);
        EXPECT_EQ(expected.rect, base.rect);
        EXPECT_EQ(expected.scrollOffset, base.scrollOffset);
        EXPECT_EQ(expected.globalScrollOffset, base.globalScrollOffset);
        EXPECT_EQ(expected.renderOffset, base.renderOffset);
        EXPECT_EQ(Vector2f(30.0f, 40.0f), event.mousePosition);
        EXPECT_EQ(Rectf(-10.0f, -20.0f, 5.0f, 5.0f), clip.Unclip(Rectf(-10.0f, -20.0f, 5.0f, 5.0f)));
    };
    expectBase();
    LogCapture log;
    for (int round = 0; round < 3; ++round)
    {
        for (int push = 0; push < 40; ++push)
            Push(Rectf(float(push), 2.0f, 50.0f, 50.0f), Vector2f(3.0f, 4.0f));
        if (round == 0)
            clip.Clear();
        clip.End(event);
        event.mousePosition = Vector2f(30.0f, 40.0f);
        event.delta = Vector2f(2.0f, 3.0f);
        clip.Begin(event);
        expectBase();
    }
}

TEST(GUIClipMatrixTest, MapsTheRectangleOntoTheOpaqueInside)
{
    const Matrix4x4f m = MakeGUIClipTextureMatrix(Rectf(10.0f, 20.0f, 40.0f, 80.0f));
    EXPECT_EQ(Vector2f(0.0625f, 0.0625f), Apply(m, Vector2f(10.0f, 20.0f)));
    EXPECT_EQ(Vector2f(0.9375f, 0.9375f), Apply(m, Vector2f(50.0f, 100.0f)));
    EXPECT_EQ(1.0f, m.MultiplyPoint3(Vector3f(3.0f, 4.0f, 7.0f)).z);

    // No area: every point on the transparent frame, never NaN.
    for (const Rectf& empty : {Rectf(10.0f, 20.0f, 0.0f, 80.0f), Rectf(10.0f, 20.0f, 40.0f, -1.0f)})
    {
        const Matrix4x4f none = MakeGUIClipTextureMatrix(empty);
        EXPECT_EQ(Vector2f(0.0f, 0.0f), Apply(none, Vector2f(10.0f, 20.0f)));
        EXPECT_EQ(Vector2f(0.0f, 0.0f), Apply(none, Vector2f(-1e30f, 1e30f)));
    }
}

namespace
{
class GUITestScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 200; }
    int GetHeight() const override { return 100; }
};

// The target pixel (x from the left, y from the top) of a local point under
// the device's projection and view.
Vector2f TargetPixel(const GfxDevice& device, const Vector2f& local)
{
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(device.GetProjectionMatrix(), device.GetViewMatrix(), viewProjection);
    const Vector3f ndc = viewProjection.MultiplyPoint3(Vector3f(local.x, local.y, 0.0f));
    return Vector2f((ndc.x + 1.0f) * 0.5f * 200.0f, (1.0f - ndc.y) * 0.5f * 100.0f);
}
// The base entry's offsets of 10,000 leave float rounding in the product.
void ExpectPixel(const Vector2f& expected, const Vector2f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-3f);
    EXPECT_NEAR(expected.y, actual.y, 1e-3f);
}
} // namespace

TEST_F(ClipStackTest, RepaintDrawsLocalPointsAtTheirPixelsAndSetsTheClipMatrix)
{
    RecordingGfxDevice device;
    GUITestScreen screen;
    SetGfxDevice(&device);
    SetScreenManager(&screen);

    event.type = InputEvent::kRepaint;
    clip.Begin(event);
    ExpectPixel(Vector2f(30.0f, 40.0f), TargetPixel(device, Vector2f(30.0f, 40.0f)));
    EXPECT_EQ(0, device.GetViewport().x);
    EXPECT_EQ(200, device.GetViewport().width);
    EXPECT_EQ(100, device.GetViewport().height);

    // A scrolled entry: local (0, 0) lies at its rect's origin plus the scroll.
    Push(Rectf(20.0f, 30.0f, 100.0f, 50.0f), Vector2f(-5.0f, 4.0f));
    ExpectPixel(Vector2f(15.0f, 34.0f), TargetPixel(device, Vector2f(0.0f, 0.0f)));
    ExpectPixel(Vector2f(25.0f, 44.0f), TargetPixel(device, Vector2f(10.0f, 10.0f)));
    const Matrix4x4f expected = MakeGUIClipTextureMatrix(clip.GetVisibleRect());
    const Matrix4x4f& actual = device.GetBuiltinParamValues().GetMatrix(13);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected[i], actual[i]) << i;
    EXPECT_EQ(Rectf(5.0f, -4.0f, 100.0f, 50.0f).x, clip.GetVisibleRect().x);

    // Through a GUI matrix that doubles everything.
    clip.Pop(event);
    Matrix4x4f twice;
    twice.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
    clip.SetMatrix(event, twice);
    ExpectPixel(Vector2f(60.0f, 80.0f), TargetPixel(device, Vector2f(30.0f, 40.0f)));

    SetScreenManager(nullptr);
    SetGfxDevice(nullptr);
}
