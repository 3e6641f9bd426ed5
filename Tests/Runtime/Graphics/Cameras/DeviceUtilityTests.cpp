/*
 * Drives the camera device helpers on a recording device and reads the result back from the
 * matrices and planes it holds. Most checks are exact, with a zero tolerance or plain equality, so
 * a change in the order of float operations can make them fail. The half-texel capability sits in
 * the global graphics caps, so tests change it only through a scoped guard that puts the earlier
 * value back. The last test nests state changes in scopes and checks what the two saving guards
 * restore and what they leave alone.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Support/RecordingGfxDevice.h"

namespace
{

// Turns the device capability on for one test and back off afterwards.
class HalfTexelDevice
{
public:
    // The old value is saved in the initializer list, which runs before the body overwrites the
    // flag. Guards may be nested, because each one restores what it found.
    explicit HalfTexelDevice(const bool needsOffset) : m_Saved(GetGraphicsCaps().needsHalfTexelOffset)
    {
        GetGraphicsCaps().needsHalfTexelOffset = needsOffset;
    }
    ~HalfTexelDevice() { GetGraphicsCaps().needsHalfTexelOffset = m_Saved; }

private:
    bool m_Saved;
};

Matrix4x4f Ortho(const float left, const float right, const float bottom, const float top, const float zNear,
                 const float zFar)
{
    Matrix4x4f matrix;
    matrix.SetOrtho(left, right, bottom, top, zNear, zFar);
    return matrix;
}

Matrix4x4f Identity()
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    return matrix;
}

TEST(DeviceUtilityTests, RectanglesRoundToPixelsHalfUpWithTruncatedEdges)
{
    struct Case
    {
        Rectf rect;
        RectInt pixels;
    };
    // In the first row x = -0.6 rounds to -1 and the right edge -0.6 + 10.2 = 9.6 rounds to 10, so
    // the width is 10 - (-1) = 11. Widths come from two rounded edges, not from rounding the width
    // itself: in the third row 640 becomes 641.
    const Case cases[] = {
        {Rectf(-0.6f, 0.4f, 10.2f, 5.5f), RectInt(-1, 0, 11, 6)},
        {Rectf(0.5f, 1.49f, 1.0f, 1.0f), RectInt(1, 1, 1, 1)},
        // -2.0 - 0.99999994 rounds to -3 in float: negative halves round down.
        {Rectf(-2.5f, 0.0f, 640.0f, 480.0f), RectInt(-3, 0, 641, 480)},
        // A right edge left of 0 becomes 0.
        {Rectf(-3.0f, -3.0f, 1.0f, 1.0f), RectInt(-3, -3, 3, 3)},
    };
    for (const Case& test : cases)
    {
        const RectInt pixels = RoundRectToPixels(test.rect);
        // The x of the input is unique among the rows, so it is enough to name the failing case.
        EXPECT_EQ(pixels.x, test.pixels.x) << test.rect.x;
        EXPECT_EQ(pixels.y, test.pixels.y) << test.rect.x;
        EXPECT_EQ(pixels.width, test.pixels.width) << test.rect.x;
        EXPECT_EQ(pixels.height, test.pixels.height) << test.rect.x;
    }
}

TEST(DeviceUtilityTests, UnitSquareShiftsByHalfATexelOnlyWhenTheDeviceNeedsItAndItIsAllowed)
{
    RecordingGfxDevice device;
    device.SetViewport(RectInt(0, 0, 640, 480));
    // An odd view matrix is loaded first, so the identity found later must have been written by
    // the helper.
    device.SetViewMatrix(Ortho(1, 2, 3, 4, 5, 6));
    {
        HalfTexelDevice needsOffset(true);
        LoadPixelOrthoMatrix(false, device, -1.0f, 100.0f);
        // Half a pixel in unit-square terms is 0.5 / 640 = 1/1280 across and 0.5 / 480 = 1/960 up.
        // Both edges of an axis move by the same amount, so the size stays 1.
        EXPECT_TRUE(CompareApproximately(device.GetProjectionMatrix(),
                                         Ortho(1.0f / 1280, 1.0f + 1.0f / 1280, 1.0f / 960, 1.0f + 1.0f / 960, -1, 100),
                                         0.0f));
        EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), Identity(), 0.0f));

        LoadPixelOrthoMatrix(true, device, -1.0f, 100.0f);
        EXPECT_TRUE(CompareApproximately(device.GetProjectionMatrix(), Ortho(0, 1, 0, 1, -1, 100), 0.0f));

        // An empty viewport gives no offset rather than a division by zero.
        device.SetViewport(RectInt(0, 0, 0, 0));
        LoadPixelOrthoMatrix(false, device, -1.0f, 100.0f);
        EXPECT_TRUE(CompareApproximately(device.GetProjectionMatrix(), Ortho(0, 1, 0, 1, -1, 100), 0.0f));
    }
    // The viewport has to be non-empty again. With the empty one the offset would be missing
    // anyway, and the check would say nothing about the capability flag.
    device.SetViewport(RectInt(0, 0, 640, 480));
    LoadPixelOrthoMatrix(false, device, -1.0f, 100.0f);
    EXPECT_TRUE(CompareApproximately(device.GetProjectionMatrix(), Ortho(0, 1, 0, 1, -1, 100), 0.0f));
}

TEST(DeviceUtilityTests, HalfTexelOffsetTurnsWithTheFlippedTargetAndAgainWithInvert)
{
    struct Case
    {
        bool invert;
        bool flipped;
        float yShift;
    };
    // The x shift has the same sign in all four rows. The y shift turns negative when exactly one
    // of the two flags is set, and two flips cancel out.
    const Case cases[] = {{false, false, 0.5f}, {false, true, -0.5f}, {true, false, -0.5f}, {true, true, 0.5f}};
    HalfTexelDevice needsOffset(true);
    for (const Case& test : cases)
    {
        Matrix4x4f matrix = Ortho(0, 100, 0, 50, -1, 100);
        const Matrix4x4f original = matrix;
        ApplyHalfTexelOffset(test.invert, matrix, test.flipped);
        // Here the x scale is 2/100 = 0.02 and the x translation -1, so the shifted translation is
        // -1 - 0.5 * 0.02 = -1.01.
        EXPECT_EQ(matrix.Get(0, 3), original.Get(0, 3) - 0.5f * original.Get(0, 0));
        EXPECT_EQ(matrix.Get(1, 3), original.Get(1, 3) - test.yShift * original.Get(1, 1));
    }
    // This guard lives inside the scope of the first one. They are destroyed in reverse order, so
    // the flag goes back to true and then to its value before the test.
    HalfTexelDevice noOffset(false);
    Matrix4x4f matrix = Ortho(0, 100, 0, 50, -1, 100);
    ApplyHalfTexelOffset(false, matrix, false);
    EXPECT_TRUE(CompareApproximately(matrix, Ortho(0, 100, 0, 50, -1, 100), 0.0f));
}

TEST(DeviceUtilityTests, ProjectionPlanesKeepThePointsInsideTheFrustum)
{
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    Plane planes[6];
    ExtractProjectionPlanes(projection, planes);
    struct Case
    {
        Vector3f point;
        int outsidePlane; // -1: inside all six
    };
    // With a 90 degree field of view and aspect 1 the frustum is 5 units wide to each side at z =
    // -5, so a 6 there lies beyond one side plane only. The rows also fix the plane order: left,
    // right, bottom, top, near, far.
    const Case cases[] = {{Vector3f(0, 0, -5), -1}, {Vector3f(-6, 0, -5), 0}, {Vector3f(6, 0, -5), 1},
                          {Vector3f(0, -6, -5), 2}, {Vector3f(0, 6, -5), 3},  {Vector3f(0, 0, -0.5f), 4},
                          {Vector3f(0, 0, -11), 5}};
    for (const Case& test : cases)
    {
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(planes[i].GetDistanceToPoint(test.point) < 0.0f, i == test.outsidePlane)
                << "plane " << i << " point " << test.point.x << " " << test.point.y << " " << test.point.z;
    }
    for (const Plane& plane : planes)
        EXPECT_NEAR(Magnitude(plane.normal), 1.0f, 1e-6f);
}

TEST(DeviceUtilityTests, SavedMatricesComeBackWithTheirFrustumPlanes)
{
    RecordingGfxDevice device;
    const Matrix4x4f view = Ortho(-2, 2, -3, 3, -4, 4);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);
    UpdateDeviceFrustumPlanes(device);
    Plane before[6];
    // The planes are copied out so that the later comparison does not read the device's own array
    // on both sides.
    std::copy(device.GetFrustumPlanes(), device.GetFrustumPlanes() + 6, before);

    {
        SavedDeviceMatrices saved(device);
        device.SetViewMatrix(Identity());
        device.SetWorldMatrix(Identity());
        device.SetProjectionMatrix(Ortho(0, 1, 0, 1, -1, 1));
        UpdateDeviceFrustumPlanes(device);
        // Shows that the near plane really changed inside the scope. Otherwise the equality checks
        // below would pass even if nothing were restored.
        EXPECT_NE(device.GetFrustumPlanes()[4].d, before[4].d);
    }
    EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), view, 0.0f));
    EXPECT_TRUE(CompareApproximately(device.GetWorldMatrix(), world, 0.0f));
    EXPECT_TRUE(CompareApproximately(device.GetProjectionMatrix(), projection, 0.0f));
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(device.GetFrustumPlanes()[i].normal, before[i].normal) << i;
        EXPECT_EQ(device.GetFrustumPlanes()[i].d, before[i].d) << i;
    }

    {
        // This guard leaves the world matrix out. The first guard had restored the translation, so
        // the identity expected at the end can only come from inside this scope.
        SavedViewProjectionMatrices saved(device);
        device.SetViewMatrix(Identity());
        device.SetProjectionMatrix(Identity());
        device.SetWorldMatrix(Identity());
    }
    EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), view, 0.0f));
    EXPECT_TRUE(CompareApproximately(device.GetProjectionMatrix(), projection, 0.0f));
    EXPECT_TRUE(CompareApproximately(device.GetWorldMatrix(), Identity(), 0.0f));
}

} // namespace
