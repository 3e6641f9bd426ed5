#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Serialize/Support/SerializeTestSupport.h"

namespace
{
// The stored layout of an old camera: the former name of the orthographic
// flag and a 16-layer mask (BitField version 1).
struct OldCameraMask
{
    uint32_t m_Bits = 0;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

struct OldCameraLayout
{
    bool orthographic = true;
    OldCameraMask mask;
    static const char* GetTypeString() { return "Camera"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(orthographic, "is ortho graphic");
        transfer.Align();
        transfer.Transfer(mask, "m_CullingMask");
    }
};

template <class T>
void ReadCameraFromStoredLayout(T& stored, Camera& camera)
{
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ReadObjectConverted(tree, WriteBinary(stored), camera);
}

void SetDistinctFields(Camera& camera)
{
    camera.SetClearFlags(3);
    camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    camera.SetNormalizedViewportRect(Rectf(0.25f, 0.125f, 0.5f, 0.75f));
    camera.SetNear(0.5f);
    camera.SetFar(250.0f);
    camera.SetFieldOfView(45.0f);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(7.0f);
    camera.SetDepth(-2.0f);
    camera.SetCullingMask(0x00FF00F1u);
    camera.SetRenderingPath(2);
    camera.SetTargetDisplay(0);
    camera.SetHDR(true);
}
} // namespace

TEST_F(CameraTest, CheckConsistencyRepairsLoadedValues)
{
    struct Case
    {
        int path;
        bool orthographic;
        float nearPlane;
        float farPlane;
        int expectedPath;
        float expectedNear;
        float expectedFar;
    };
    const Case cases[] = {
        {7, false, 0.3f, 1000.0f, 3, 0.3f, 1000.0f}, {-5, false, 0.3f, 1000.0f, -1, 0.3f, 1000.0f},
        {1, false, 0.0f, 0.0f, 1, 0.01f, 0.02f},     {1, false, 0.0f, 500.0f, 1, 0.01f, 500.0f},
        {1, true, -4.0f, -4.0f, 1, -4.0f, -3.99f},
    };
    Camera& camera = MakeCamera("camera");
    for (const Case& c : cases)
    {
        camera.SetRenderingPath(c.path);
        camera.SetOrthographic(c.orthographic);
        camera.SetNear(c.nearPlane);
        camera.SetFar(c.farPlane);
        camera.CheckConsistency();
        EXPECT_EQ(camera.GetRenderingPathSetting(), c.expectedPath) << c.path;
        EXPECT_NEAR(camera.GetNear(), c.expectedNear, 1e-6f) << c.nearPlane;
        EXPECT_NEAR(camera.GetFar(), c.expectedFar, 1e-5f) << c.farPlane;
    }
}

TEST_F(CameraTest, PixelRectClipsToTheScreenAndValidityFollowsTheViewport)
{
    struct Case
    {
        Rectf viewport;
        Rectf pixels;
        bool valid;
    };
    const Case cases[] = {
        {Rectf(0.0f, 0.0f, 1.0f, 1.0f), Rectf(0.0f, 0.0f, 1000.0f, 500.0f), true},
        {Rectf(0.5f, 0.0f, 1.0f, 1.0f), Rectf(500.0f, 0.0f, 500.0f, 500.0f), true},
        {Rectf(-0.5f, 0.5f, 1.0f, 1.0f), Rectf(0.0f, 250.0f, 500.0f, 250.0f), true},
        {Rectf(1.0f, 0.0f, 1.0f, 1.0f), Rectf(1000.0f, 0.0f, 0.0f, 500.0f), false},
        {Rectf(0.0f, 0.0f, 0.0f, 1.0f), Rectf(0.0f, 0.0f, 0.0f, 500.0f), false},
        {Rectf(-1.0f, 0.0f, 1.0f, 1.0f), Rectf(0.0f, 0.0f, 0.0f, 500.0f), false},
    };
    Camera& camera = MakeCamera("camera");
    for (const Case& c : cases)
    {
        camera.SetNormalizedViewportRect(c.viewport);
        EXPECT_EQ(camera.GetPixelRect(), c.pixels) << c.viewport.x << " " << c.viewport.width;
        EXPECT_EQ(camera.IsValidToRender(), c.valid) << c.viewport.x << " " << c.viewport.width;
    }
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
    camera.SetFar(camera.GetNear());
    EXPECT_FALSE(camera.IsValidToRender());
    camera.SetFar(100.0f);
    camera.SetFieldOfView(0.0f);
    EXPECT_FALSE(camera.IsValidToRender());
    camera.SetOrthographic(true);
    EXPECT_TRUE(camera.IsValidToRender());
    camera.SetOrthographicSize(0.0f);
    EXPECT_FALSE(camera.IsValidToRender());
}

TEST_F(CameraTest, ASetProjectionStopsFollowingTheParameters)
{
    Camera& camera = MakeCamera("camera");
    const Matrix4x4f automatic = camera.GetProjectionMatrix();
    camera.SetFieldOfView(90.0f);
    EXPECT_NE(camera.GetProjectionMatrix().Get(1, 1), automatic.Get(1, 1)) << "implicit projection follows fov";

    Matrix4x4f set;
    set.SetPerspective(30.0f, 1.0f, 1.0f, 50.0f);
    camera.SetProjectionMatrix(set);
    camera.SetFieldOfView(10.0f);
    camera.SetNear(2.0f);
    camera.SetFar(20.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(camera.GetProjectionMatrix()[i], set[i]);
    Matrix4x4f expectedClip;
    MultiplyMatrices4x4(set, camera.GetWorldToCameraMatrix(), expectedClip);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(camera.GetWorldToClipMatrix()[i], expectedClip[i]);
    // A plain projection gives its own near and far.
    EXPECT_NEAR(camera.GetProjectionNear(), 1.0f, 1e-4f);
    EXPECT_NEAR(camera.GetProjectionFar(), 50.0f, 1e-2f);

    // An oblique projection leaves the non-oblique one computed from the parameters.
    Camera& oblique = MakeCamera("oblique");
    Matrix4x4f obliqueMatrix;
    obliqueMatrix.SetPerspective(60.0f, 2.0f, 0.3f, 1000.0f);
    obliqueMatrix.Get(2, 0) = 0.25f;
    oblique.SetProjectionMatrix(obliqueMatrix);
    const Matrix4x4f nonOblique = oblique.GetNonObliqueProjection(0.3f);
    EXPECT_EQ(nonOblique.Get(2, 0), 0.0f);
    Matrix4x4f fromParameters;
    fromParameters.SetPerspective(60.0f, 2.0f, 0.3f, 1000.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(nonOblique[i], fromParameters[i]);
}

TEST_F(CameraTest, ConversionsRoundTripAndOrthographicRaysAreParallel)
{
    Camera& camera = MakeCamera("camera");
    TransformOf(camera.GetGameObject()).SetPosition(Vector3f(1.0f, 2.0f, -10.0f));
    const Vector3f world(3.0f, 1.0f, 5.0f);
    bool ok = false;
    const Vector3f screen = camera.WorldToScreenPoint(world, &ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(screen.z, 15.0f, 1e-4f);
    const Vector3f back = camera.ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);
    const Vector3f viewport = camera.WorldToViewportPoint(Vector3f(1.0f, 2.0f, 0.0f));
    EXPECT_NEAR(viewport.x, 0.5f, 1e-5f);
    EXPECT_NEAR(viewport.y, 0.5f, 1e-5f);
    // A point on the camera plane does not project.
    camera.WorldToScreenPoint(Vector3f(5.0f, 2.0f, -10.0f), &ok);
    EXPECT_FALSE(ok);

    camera.SetOrthographic(true);
    const CameraRay a = camera.ScreenPointToRay(10.0f, 20.0f);
    const CameraRay b = camera.ScreenPointToRay(900.0f, 480.0f);
    EXPECT_NEAR(Dot(a.direction, b.direction), 1.0f, 1e-6f);
    EXPECT_NEAR(a.direction.z, 1.0f, 1e-6f);
    // Origins on the near plane, 0.3 in front of the camera.
    EXPECT_NEAR(a.origin.z, -10.0f + 0.3f, 1e-4f);
    EXPECT_NEAR(b.origin.z, -10.0f + 0.3f, 1e-4f);
    EXPECT_GT(Magnitude(a.origin - b.origin), 1.0f);
}

TEST_F(CameraTest, SetTargetBuffersWithTheSameNullTargetAndBuffersDoesNothing)
{
    Camera& camera = MakeCamera("camera");
    RecordingGfxDevice::Surface color = {};
    color.width = 64;
    color.height = 32;
    color.colorSurface = true;
    RenderSurfaceHandle colors[1] = {RenderSurfaceHandle(&color)};
    camera.SetTargetBuffers(nullptr, 1, colors, RenderSurfaceHandle(), nullptr);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
    camera.SetAspect(3.0f);
    // Unchanged: not even the aspect is reset.
    camera.SetTargetBuffers(nullptr, 1, colors, RenderSurfaceHandle(), nullptr);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 3.0f);
    EXPECT_EQ(camera.GetPixelRect(), Rectf(0.0f, 0.0f, 64.0f, 32.0f));

    LogCapture log;
    camera.OnRenderBufferReleased(colors[0], nullptr);
    EXPECT_NE(log.Text().find("Releasing render texture whose render buffer is set as Camera's target buffer with "
                              "Camera.SetTargetBuffers!"),
              std::string::npos);
    EXPECT_FALSE(camera.GetTargetColorSurface(0).IsValid());
}

TEST_F(CameraTest, CopyFromCopiesAllButHDR)
{
    Camera& source = MakeCamera("source");
    Camera& copy = MakeCamera("copy");
    SetDistinctFields(source);
    TransformOf(source.GetGameObject()).SetPosition(Vector3f(4.0f, 5.0f, 6.0f));
    copy.CopyFrom(source);
    EXPECT_FALSE(copy.GetHDR());
    EXPECT_EQ(copy.GetClearFlags(), 3u);
    EXPECT_EQ(copy.GetCullingMask(), 0x00FF00F1u);
    EXPECT_EQ(copy.GetNormalizedViewportRect(), source.GetNormalizedViewportRect());
    EXPECT_EQ(copy.GetFar(), 250.0f);
    EXPECT_TRUE(copy.GetOrthographic());
    EXPECT_EQ(copy.GetRenderingPathSetting(), 2);
    const Vector3f position = TransformOf(copy.GetGameObject()).GetPosition();
    EXPECT_NEAR(position.x, 4.0f, 1e-5f);
    EXPECT_NEAR(position.z, 6.0f, 1e-5f);
}

TEST_F(CameraTest, RoundTripsInEveryKind)
{
    Camera& source = MakeCamera("source");
    SetDistinctFields(source);
    const std::vector<uint8_t> written = WriteBinary(source);

    for (const uint32_t options : {uint32_t(kTransferOptionsNone), uint32_t(kTransferOptionSwapBytes)})
    {
        Camera& read = MakeCamera("read");
        const std::vector<uint8_t> bytes = WriteBinary(source, options);
        if (options == kTransferOptionSwapBytes)
            ReadBinary<SwappedBinaryReadTransfer>(bytes, read, options);
        else
            ReadBinary<BinaryReadTransfer>(bytes, read, options);
        EXPECT_EQ(WriteBinary(read), written) << "options " << options;
    }

    Camera& viaTree = MakeCamera("tree");
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, kTransferOptionsNone, &source, sizeof(Camera));
    source.TransferTypeTreeBuild(build);
    TestBlocks blocks(written, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    TypeTreeReadTransfer transfer;
    transfer.Setup(tree.Root(), 0, written.size(), kTransferOptionsNone, MemoryLabel::TempAlloc);
    transfer.GetCachedReader().Init(&cacher, 0, written.size());
    viaTree.TransferTypeTreeRead(transfer);
    transfer.GetCachedReader().End();
    EXPECT_EQ(WriteBinary(viaTree), written);

    // The stored layout: version 2, names with blanks, the mask's version.
    std::vector<std::string> fields;
    for (uint32_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        // The pointer's type names the class as registered; this fixture has no render textures.
        if (node.GetNode().m_Level == 1)
            fields.push_back(std::string(node.Type()).rfind("PPtr<", 0) == 0
                                 ? std::string("PPtr ") + node.Name()
                                 : std::string(node.Type()) + " " + node.Name());
    }
    EXPECT_EQ(TypeTreeIterator(&tree, 0).GetNode().m_Version, 2);
    const std::vector<std::string> expectedTail = {"unsigned int m_ClearFlags",
                                                   "ColorRGBA m_BackGroundColor",
                                                   "Rectf m_NormalizedViewPortRect",
                                                   "float near clip plane",
                                                   "float far clip plane",
                                                   "float field of view",
                                                   "bool orthographic",
                                                   "float orthographic size",
                                                   "float m_Depth",
                                                   "BitField m_CullingMask",
                                                   "int m_RenderingPath",
                                                   "PPtr m_TargetTexture",
                                                   "int m_TargetDisplay",
                                                   "int m_TargetEye",
                                                   "bool m_HDR",
                                                   "bool m_OcclusionCulling",
                                                   "float m_StereoConvergence",
                                                   "float m_StereoSeparation",
                                                   "bool m_StereoMirrorMode"};
    ASSERT_GE(fields.size(), expectedTail.size());
    EXPECT_EQ(std::vector<std::string>(fields.end() - long(expectedTail.size()), fields.end()), expectedTail);
}

TEST_F(CameraTest, OldLayoutsReadTheFormerOrthographicNameAndGrowSixteenLayerMasks)
{
    struct Case
    {
        uint32_t stored;
        uint32_t expected;
    };
    const Case cases[] = {{0x0021u, 0xFFFF0021u}, {0x0001u, 0x0001u}, {0xFFFFu, 0xFFFFFFFFu}};
    for (const Case& c : cases)
    {
        Camera& camera = MakeCamera("old");
        OldCameraLayout stored;
        stored.mask.m_Bits = c.stored;
        ReadCameraFromStoredLayout(stored, camera);
        EXPECT_TRUE(camera.GetOrthographic());
        EXPECT_EQ(camera.GetCullingMask(), c.expected) << std::hex << c.stored;
    }
}

TEST_F(CameraTest, CullingValuesUseExactNearAndFarPlanesAndLayerDistances)
{
    Camera& camera = MakeCamera("camera");
    TransformOf(camera.GetGameObject()).SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    float distances[32] = {};
    distances[3] = 50.0f;
    camera.SetLayerCullDistances(distances);
    CameraCullingValues values;
    camera.CalculateCullingValues(values);
    // The camera looks down +z from z = 10: depth is z - 10.
    EXPECT_NEAR(values.planes[kCullingPlaneNear].GetDistanceToPoint(Vector3f(0.0f, 0.0f, 12.0f)), 2.0f - 0.3f, 1e-4f);
    EXPECT_NEAR(values.planes[kCullingPlaneFar].GetDistanceToPoint(Vector3f(0.0f, 0.0f, 12.0f)), 1000.0f - 2.0f, 1e-2f);
    EXPECT_FLOAT_EQ(values.farPlaneBase, 10.0f);
    EXPECT_EQ(values.layerCullMode, 1);
    EXPECT_FLOAT_EQ(values.layerFarCullDistances[3], 60.0f);
    EXPECT_FLOAT_EQ(values.layerFarCullDistances[0], 1010.0f);
    EXPECT_EQ(values.pixelHeight, 500);

    camera.SetLayerCullSpherical(true);
    camera.CalculateCullingValues(values);
    EXPECT_EQ(values.layerCullMode, 2);
    EXPECT_FLOAT_EQ(values.layerFarCullDistances[3], 50.0f);
    EXPECT_FLOAT_EQ(values.layerFarCullDistances[0], 0.0f);

    // A scripted view keeps the extracted planes; the base follows the far plane.
    Matrix4x4f view;
    view.SetIdentity();
    camera.SetWorldToCameraMatrix(view);
    camera.CalculateCullingValues(values);
    EXPECT_NEAR(values.farPlaneBase, values.planes[kCullingPlaneFar].d - 1000.0f, 1e-3f);
}
