/*
 * Checks where canvases are placed, which settings a nested canvas takes from its root, how the
 * manager orders its list and how a canvas is stored. The scene tests build canvases with the
 * fixture's makers, change them through setters and read the outcome from getters, the rect
 * transform or ListedNames. The manager's list is shared state that canvases enter as they become
 * active, so the order of creation is part of several expected results. Render mode and sorting
 * order are set before activation, while some later changes show in the list only after
 * SortCanvases. Expected positions rest on the fixture's 1024 x 768 screen.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GfxDeviceCallbacks.h"
#include "Tests/Runtime/Canvas/CanvasTestSupport.h"

namespace
{
using CanvasTests = CanvasTest;

// The canvas size is the screen divided by the scale, 1024 / 2 = 512 by 768 / 2 = 384. The
// anchored position is the screen's centre in unscaled pixels, 1024 / 2 and 768 / 2, which gives
// the same two numbers only because the scale is 2.
TEST_F(CanvasTests, RootOverlayCanvasCoversTheScreenAtItsScale)
{
    UI::Canvas& canvas = MakeRootCanvas("Overlay", UI::kCanvasScreenSpaceOverlay);
    UI::RectTransform& rect = RectOf(canvas.GetGameObject());
    // A turn of 45 degrees about z, as the sine and cosine of 22.5 degrees. Placement has to
    // overwrite it, which the identity rotation at the end shows.
    rect.SetRotation(Quaternionf(0.0f, 0.0f, 0.38268343f, 0.9238795f));
    canvas.SetScaleFactor(2.0f);

    EXPECT_EQ(Vector2f(512.0f, 384.0f), rect.GetSizeDelta());
    EXPECT_EQ(Vector3f(2.0f, 2.0f, 1.0f), rect.GetLocalScale());
    EXPECT_EQ(Vector2f(512.0f, 384.0f), rect.GetAnchoredPosition());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), rect.GetAnchorMin());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), rect.GetAnchorMax());
    EXPECT_EQ(Vector2f(0.5f, 0.5f), rect.GetPivot());
    EXPECT_EQ(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), rect.GetRotation());
}

// A damaged file's render mode that is none of the known ones, without a
// camera: the canvas is placed as an overlay.
TEST_F(CanvasTests, RootCanvasOfAnUnknownModeWithoutACameraIsPlacedAsAnOverlay)
{
    UI::Canvas& canvas = MakeRootCanvas("Unknown", 3);
    UI::RectTransform& rect = RectOf(canvas.GetGameObject());
    canvas.SetScaleFactor(2.0f);

    EXPECT_EQ(Vector2f(512.0f, 384.0f), rect.GetSizeDelta());
    EXPECT_EQ(Vector3f(2.0f, 2.0f, 1.0f), rect.GetLocalScale());
    EXPECT_EQ(Vector2f(512.0f, 384.0f), rect.GetAnchoredPosition());
}

// Two floors apply: the setter stops at 0.0001, and CheckConsistency then lifts that stored value
// to 0.001. A value between the two therefore survives until the next validation.
TEST_F(CanvasTests, ScaleFactorHasAFloorAndValidationRaisesIt)
{
    UI::Canvas& canvas = MakeRootCanvas("Overlay", UI::kCanvasScreenSpaceOverlay);
    canvas.SetScaleFactor(0.0f);
    EXPECT_EQ(0.0001f, canvas.GetScaleFactor());
    canvas.CheckConsistency();
    EXPECT_EQ(0.001f, canvas.GetScaleFactor());

    canvas.SetScaleFactor(3.0f);
    // NaN fails every ordered comparison, so a plain clamp could let it through or turn it into
    // the floor. The setter must drop it and keep the 3 set before.
    canvas.SetScaleFactor(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(3.0f, canvas.GetScaleFactor());

    canvas.SetReferencePixelsPerUnit(-1.0f);
    EXPECT_EQ(0.0001f, canvas.GetReferencePixelsPerUnit());
}

TEST_F(CanvasTests, CameraCanvasIsPlacedInFrontOfItsCameraUnlessTheCameraIsItsChild)
{
    Camera& far = MakeCamera("Far");
    TransformOf(far.GetGameObject()).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // Created in world space and switched afterwards, since a camera canvas that has no camera yet
    // reports itself as an overlay.
    UI::Canvas& canvas = MakeRootCanvas("Placed", UI::kCanvasWorldSpace);
    canvas.SetOwnRenderMode(UI::kCanvasScreenSpaceCamera);
    canvas.SetOwnCamera(&far);
    canvas.SetPlaneDistance(10.0f);
    EXPECT_EQ(UI::kCanvasScreenSpaceCamera, canvas.GetRenderMode());
    canvas.ApplyCameraPlacement();
    // The unrotated camera looks along +z, so the plane distance of 10 is added to its z of 3,
    // giving 13, while x and y are the camera's own.
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 13.0f), RectOf(canvas.GetGameObject()).GetPosition());

    UI::Canvas& holder = MakeRootCanvas("Holder", UI::kCanvasWorldSpace);
    holder.SetOwnRenderMode(UI::kCanvasScreenSpaceCamera);
    Camera& child = MakeCamera("Child");
    // With the camera below the canvas, moving the canvas also moves the camera, so each placement
    // would push both further on. The position of 7 must survive ApplyCameraPlacement as well as a
    // forced rect update.
    TransformOf(child.GetGameObject()).SetParent(&RectOf(holder.GetGameObject()), 0);
    TransformOf(child.GetGameObject()).SetLocalPosition(Vector3f(0.0f, 0.0f, -5.0f));
    holder.SetOwnCamera(&child);
    RectOf(holder.GetGameObject()).SetPosition(Vector3f(7.0f, 0.0f, 0.0f));
    holder.ApplyCameraPlacement();
    holder.UpdateCanvasRectTransform(true);
    EXPECT_EQ(Vector3f(7.0f, 0.0f, 0.0f), RectOf(holder.GetGameObject()).GetPosition());

    // A camera that does not resolve makes it an overlay canvas.
    holder.SetOwnCamera(nullptr);
    EXPECT_EQ(UI::kCanvasScreenSpaceOverlay, holder.GetRenderMode());
}

// The root gets values that differ from the defaults before the child exists, so a nested canvas
// answering from its own fields would be noticed. Getters on the nested canvas go to the root as
// long as it does not override sorting.
TEST_F(CanvasTests, NestedCanvasReadsTheRootsSettingsAndIgnoresSortingWithoutOverride)
{
    Camera& camera = MakeCamera("Camera");
    UI::Canvas& root = MakeRootCanvas("Root", UI::kCanvasWorldSpace, 3);
    root.SetOwnRenderMode(UI::kCanvasScreenSpaceCamera);
    root.SetOwnCamera(&camera);
    root.SetOwnTargetDisplay(2);
    root.SetScaleFactor(1.5f);
    root.SetReferencePixelsPerUnit(50.0f);
    Deroz::GameObject* const child = MakeUI("Nested", {UI::Canvas::kClassID}, &root.GetGameObject());
    UI::Canvas& nested = ComponentOf<UI::Canvas>(*child);

    ASSERT_EQ(&root, nested.GetParentCanvas());
    EXPECT_FALSE(nested.IsRootCanvas());
    EXPECT_EQ(&root, &nested.GetRootCanvas());
    EXPECT_EQ(UI::kCanvasScreenSpaceCamera, nested.GetRenderMode());
    EXPECT_EQ(1.5f, nested.GetScaleFactor());
    EXPECT_EQ(50.0f, nested.GetReferencePixelsPerUnit());
    EXPECT_EQ(&camera, nested.GetRootCamera());
    EXPECT_EQ(2, nested.GetTargetDisplay());

    // The setters accept the values, but without the override the getters still give the root's
    // order of 3 and its layer of 0.
    nested.SetSortingOrder(9);
    nested.SetSortingLayerID(77);
    EXPECT_EQ(3, nested.GetSortingOrder());
    EXPECT_EQ(0, nested.GetSortingLayerID());

    // Scale set through the nested canvas lands on the root.
    nested.SetScaleFactor(4.0f);
    EXPECT_EQ(4.0f, root.GetScaleFactor());
}

// The two canvases give 0 for different reasons: the overlay has no use for a sorting layer, and
// the world canvas is given an identifier that no layer is registered under.
TEST_F(CanvasTests, SortingLayerIsIgnoredOnOverlaysAndUnknownIdentifiersBecomeZero)
{
    UI::Canvas& overlay = MakeRootCanvas("Overlay", UI::kCanvasScreenSpaceOverlay);
    UI::Canvas& world = MakeRootCanvas("World", UI::kCanvasWorldSpace);
    overlay.SetSortingLayerID(12345);
    world.SetSortingLayerID(12345);
    EXPECT_EQ(0, overlay.GetSortingLayerID());
    EXPECT_EQ(0, world.GetSortingLayerID());
    EXPECT_EQ(0, world.GetSortingLayerValue());
}

// A nested canvas is either in its parent's nested list or, with the override on, in the manager's
// list, and never in both. Its parent pointer stays set in both cases, and only disabling the
// canvas clears it.
TEST_F(CanvasTests, TogglingOverrideSortingMovesANestedCanvasBetweenTheLists)
{
    UI::Canvas& root = MakeRootCanvas("Root", UI::kCanvasScreenSpaceOverlay);
    UI::Canvas& nested = ComponentOf<UI::Canvas>(*MakeUI("Nested", {UI::Canvas::kClassID}, &root.GetGameObject()));
    ASSERT_EQ(1u, root.GetNestedCanvases().size());
    EXPECT_EQ((std::vector<std::string>{"Root"}), ListedNames());
    EXPECT_EQ(1, nested.GetRenderOrder()) << "the list length when absent";

    nested.SetOverrideSorting(true);
    EXPECT_TRUE(root.GetNestedCanvases().empty());
    EXPECT_EQ((std::vector<std::string>{"Root", "Nested"}), ListedNames());
    EXPECT_EQ(&root, nested.GetParentCanvas());
    // Both canvases had order 0 and stood in order of arrival. With -4 against the root's 0 the
    // nested one comes first, without a call to SortCanvases.
    nested.SetSortingOrder(-4);
    EXPECT_EQ(-4, nested.GetSortingOrder());
    EXPECT_EQ((std::vector<std::string>{"Nested", "Root"}), ListedNames()) << "an overlay re-sorts at once";

    // With the override off, the getter reads the root again, so the -4 gives way to the root's 0.
    nested.SetOverrideSorting(false);
    EXPECT_EQ(1u, root.GetNestedCanvases().size());
    EXPECT_EQ((std::vector<std::string>{"Root"}), ListedNames());
    EXPECT_EQ(0, nested.GetSortingOrder());

    // A root canvas has nothing to override.
    root.SetOverrideSorting(true);
    EXPECT_FALSE(root.GetOverrideSorting());

    // Deactivated, the nested canvas leaves its parent's list; back, it returns.
    nested.SetEnabled(false);
    EXPECT_TRUE(root.GetNestedCanvases().empty());
    EXPECT_EQ(nullptr, nested.GetParentCanvas());
    nested.SetEnabled(true);
    EXPECT_EQ(1u, root.GetNestedCanvases().size());
    EXPECT_EQ((std::vector<std::string>{"Root"}), ListedNames());
}

// Equal orders keep their order of arrival: One and OneAgain both have 1 and stay in that
// sequence, while Zero, arriving second, moves ahead of both. An unstable sort would break this.
TEST_F(CanvasTests, OverlaysAreListedBySortingOrderInOrderOfArrival)
{
    MakeRootCanvas("One", UI::kCanvasScreenSpaceOverlay, 1);
    MakeRootCanvas("Zero", UI::kCanvasScreenSpaceOverlay, 0);
    MakeRootCanvas("OneAgain", UI::kCanvasScreenSpaceOverlay, 1);
    EXPECT_EQ((std::vector<std::string>{"Zero", "One", "OneAgain"}), ListedNames());
}

// The expected order is overlays, then camera canvases, then world canvases. Overlays rise by
// sorting order, -5 before 5. Camera canvases go from the farthest plane to the nearest, 50 before
// 1, so nearer ones draw over farther ones. World canvases keep their order of arrival.
TEST_F(CanvasTests, SortingGroupsByModeAndKeepsEachModesOrder)
{
    Camera& camera = MakeCamera("Camera");
    MakeRootCanvas("WorldA", UI::kCanvasWorldSpace);
    UI::Canvas& near = MakeRootCanvas("Near", UI::kCanvasWorldSpace);
    MakeRootCanvas("OverlayB", UI::kCanvasScreenSpaceOverlay, 5);
    UI::Canvas& far = MakeRootCanvas("Far", UI::kCanvasWorldSpace);
    MakeRootCanvas("WorldB", UI::kCanvasWorldSpace);
    MakeRootCanvas("OverlayA", UI::kCanvasScreenSpaceOverlay, -5);
    for (UI::Canvas* canvas : {&near, &far})
    {
        canvas->SetOwnRenderMode(UI::kCanvasScreenSpaceCamera);
        canvas->SetOwnCamera(&camera);
    }
    near.SetPlaneDistance(1.0f);
    far.SetPlaneDistance(50.0f);

    Manager().SortCanvases();
    EXPECT_EQ((std::vector<std::string>{"OverlayA", "OverlayB", "Far", "Near", "WorldA", "WorldB"}), ListedNames());
    // Sorting an already sorted list must change nothing, or equal canvases would swap places from
    // one sort to the next.
    Manager().SortCanvases();
    EXPECT_EQ((std::vector<std::string>{"OverlayA", "OverlayB", "Far", "Near", "WorldA", "WorldB"}), ListedNames());
}

// The 51 bytes add up as 16 for the behaviour part, 4 for the mode, 12 for the camera pointer, 4
// for the plane distance, 4 for the single bytes at 36 to 39, 4 for the bucket size, 4 for the
// layer, 2 for the order and 1 for the display. Adding, removing or moving a field shifts the
// offsets after it and breaks stored data.
TEST_F(CanvasTests, SerializedFieldsFollowTheBehaviourPartInOrder)
{
    UI::Canvas& canvas = MakeRootCanvas("Stored", UI::kCanvasWorldSpace, -2);
    canvas.SetPlaneDistance(4.5f);
    canvas.SetSortingBucketNormalizedSize(0.25f);
    canvas.SetOwnTargetDisplay(3);
    const std::vector<uint8_t> bytes = WriteBinary(canvas);
    ASSERT_EQ(51u, bytes.size());
    const auto read32 = [&](const size_t offset)
    {
        int32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    };
    const auto readFloat = [&](const size_t offset)
    {
        float value = 0.0f;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    };
    EXPECT_EQ(2, read32(16));        // m_RenderMode
    EXPECT_EQ(4.5f, readFloat(32));  // m_PlaneDistance, after the 12-byte camera pointer
    EXPECT_EQ(1, bytes[37]);         // m_ReceivesEvents
    EXPECT_EQ(0.25f, readFloat(40)); // m_SortingBucketNormalizedSize
    EXPECT_EQ(0, read32(44));        // m_SortingLayerID
    // As a 16-bit value -2 is 0xFFFE, and its low byte is stored first.
    EXPECT_EQ(0xFE, bytes[48]);      // m_SortingOrder, low byte of -2
    EXPECT_EQ(3, bytes[50]);         // m_TargetDisplay

    // The target starts in another mode with default values, so the matches below can only come
    // from the read.
    UI::Canvas& loaded = MakeRootCanvas("Loaded", UI::kCanvasScreenSpaceOverlay);
    ReadBinary<BinaryReadTransfer>(bytes, loaded);
    EXPECT_EQ(UI::kCanvasWorldSpace, loaded.GetOwnRenderMode());
    EXPECT_EQ(4.5f, loaded.GetPlaneDistance());
    EXPECT_EQ(-2, loaded.GetSortingOrder());
    EXPECT_EQ(3, loaded.GetTargetDisplay());
}

TEST_F(CanvasTests, ValidationGivesAGameObjectWithoutRectTransformOne)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Plain", {UI::Canvas::kClassID});
    UI::Canvas& canvas = ComponentOf<UI::Canvas>(*gameObject);
    EXPECT_EQ(120, canvas.GetSortingBucketPixelSize());
    // A rect transform is added by validation itself, so a canvas that arrives on a game object
    // without one can still be laid out.
    canvas.CheckConsistency();
    EXPECT_NE(nullptr, gameObject->QueryComponent(UI::RectTransform::kClassID));
}

// The material is shared and cached between calls, and the cache has to notice that its object was
// destroyed instead of returning a dangling pointer.
TEST_F(CanvasTests, TheDefaultMaterialIsMadeOnceAndAgainWhenItWasDestroyed)
{
    Deroz::Material* const material = UI::Canvas::GetDefaultCanvasMaterial();
    ASSERT_NE(nullptr, material);
    EXPECT_STREQ("Default UI Material", material->GetName());
    EXPECT_EQ(61, material->GetHideFlags());
    EXPECT_EQ(material, UI::Canvas::GetDefaultCanvasMaterial());

    // Taken before the destruction, after which the pointer may not be read. Identifiers are
    // compared because a new material could be given the same address as the old one.
    const int32_t instanceID = material->GetInstanceID();
    DestroyObjectNow(material);
    Deroz::Material* const again = UI::Canvas::GetDefaultCanvasMaterial();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(instanceID, again->GetInstanceID());
}
} // namespace

TEST_F(CanvasTests, TheCanvasAndCameraClassesReleaseTheirBatchesAndOneFrameRenderersWithTheDevice)
{
    // The fixture initialised both classes; cleaning them up (its tear-down) takes the callbacks away.
    const CallbackArray<GfxDeviceCallbacks::Callback>& release = GfxDeviceCallbacks::Get().releaseResources;
    // Copied out by index so that std::count can run over them. A count of exactly 1 fails both
    // for a missing callback and for one registered twice.
    std::vector<GfxDeviceCallbacks::Callback> registered;
    for (uint32_t i = 0; i < release.GetNumRegistered(); ++i)
        registered.push_back(release.GetCallback(i));
    EXPECT_EQ(std::count(registered.begin(), registered.end(), &UI::CanvasManager::ReleaseAllBatchResources), 1);
    EXPECT_EQ(std::count(registered.begin(), registered.end(), &ClearAllCameraIntermediateRenderers), 1);
}
