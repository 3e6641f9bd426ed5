#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Cameras/GUILayer.h"
#include "Runtime/Graphics/Cameras/GUITexture.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"

TEST(GUITextureMeshTests, EdgesSnapToPixelsAndBordersMakeANineSlice)
{
    GUITextureVertex vertices[kGUITextureMaxVertices];
    uint16_t indices[kGUITextureMaxIndices];
    int indexCount = 0;
    const ColorRGBA32 white(255, 255, 255, 255);

    // floor(10.9) = 10, floor(31.1) = 31; zero borders keep the quad even with a source rectangle.
    const Rectf source(0.25f, 0.5f, 0.5f, 0.25f);
    // Both edges are rounded by adding 0.5 and taking the floor: 10.4 + 0.5 = 10.9 on the left and
    // 10.4 + 20.2 + 0.5 = 31.1 on the right. Rounding the edges and not the width gives 21 pixels
    // here for a width of 20.2.
    EXPECT_EQ(BuildGUITextureMesh(Rectf(10.4f, 0.0f, 20.2f, 8.0f), source, GUITextureBorders{0, 0, 0, 0}, 64, 32, white,
                                  vertices, indices, indexCount),
              4);
    EXPECT_EQ(indexCount, 6);
    EXPECT_EQ(vertices[0].x, 10.0f);
    EXPECT_EQ(vertices[1].x, 31.0f);
    EXPECT_EQ(vertices[0].u, 0.25f);
    // The source rectangle gives the texture coordinates: u starts at 0.25, and v ends at 0.5 +
    // 0.25 = 0.75.
    EXPECT_EQ(vertices[3].v, 0.75f);

    // Borders 4 left, 8 right, 2 at the y edge, 6 at the y + height edge of a 64 x 32 texture.
    EXPECT_EQ(BuildGUITextureMesh(Rectf(0.0f, 0.0f, 100.0f, 50.0f), Rectf(0, 0, 1, 1),
                                  GUITextureBorders{4.0f, 8.0f, 2.0f, 6.0f}, 64, 32, white, vertices, indices,
                                  indexCount),
              16);
    // Nine cells of two triangles each: 9 * 6 = 54 indices over a 4 x 4 grid of vertices.
    EXPECT_EQ(indexCount, 54);
    // Borders keep their size in pixels while the middle stretches: the right one starts at 100 -
    // 8 = 92.
    const float xs[4] = {0.0f, 4.0f, 92.0f, 100.0f};
    // Rows run from the y + height edge down to y, so the 6 pixel border comes first (50 - 6 = 44)
    // and pairs with v = 6 / 32 below.
    const float ys[4] = {50.0f, 44.0f, 2.0f, 0.0f};
    const float us[4] = {0.0f, 4.0f / 64.0f, 1.0f - 8.0f / 64.0f, 1.0f};
    const float vs[4] = {0.0f, 6.0f / 32.0f, 1.0f - 2.0f / 32.0f, 1.0f};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const GUITextureVertex& vertex = vertices[row * 4 + column];
            EXPECT_EQ(vertex.x, xs[column]);
            EXPECT_EQ(vertex.y, ys[row]);
            EXPECT_EQ(vertex.u, us[column]);
            EXPECT_EQ(vertex.v, vs[row]);
        }
    }
    // The centre cell (row 1, column 1) starts at vertex 5.
    const uint16_t centre[6] = {5, 9, 6, 6, 9, 10};
    // Cells are stored row by row, three to a row, so row 1, column 1 is cell 1 * 3 + 1 = 4 and
    // its indices start at 24.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(indices[4 * 6 + i], centre[i]);
}

namespace
{
// Filled by DrawGUIElement and shared by the tests, so the fixture empties it before each one.
std::vector<std::string> gDrawn;

// A GUI element with a fixed screen rectangle that journals its draws.
class TestGUIElement : public Behaviour, public GUIElement
{
public:
    // A class identifier no engine class uses.
    static constexpr int32_t kClassID = 309;

    explicit TestGUIElement(const MemoryLabel label) : Behaviour(label), rect(0.0f, 0.0f, 0.0f, 0.0f) {}
    int GetClassIDVirtual() const override { return kClassID; }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Behaviour::kClassID, "TestGUIElement", sizeof(TestGUIElement),
                              &ProduceObject<TestGUIElement>, false);
    }
    void DrawGUIElement(const Rectf&) override { gDrawn.push_back(GetGameObject().GetName()); }
    Rectf GetScreenRect(const Rectf&) override { return rect; }

    Rectf rect;

protected:
    // Enabling the component does not announce it to the layers; MakeElement queues that change
    // itself.
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

class GUILayerTests : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        gDrawn.clear();
        // Plugs the real GUI layer rendering into the camera step that the base fixture stands in
        // for.
        GetCameraStepStandIns().renderGUILayer = &RenderGUILayerOfCamera;
    }
    void RegisterTestClasses() override
    {
        CameraTest::RegisterTestClasses();
        RegisterClassCallbacks(GUILayer::kClassID, &GUILayer::RegisterClassInfo, &GUILayer::InitializeClass, nullptr,
                               &GUILayer::CleanupClass);
        RegisterClassCallbacks(TestGUIElement::kClassID, &TestGUIElement::RegisterClass, nullptr, nullptr, nullptr);
    }

    // Builds an object with one test element, where z sets the depth order and layer is matched
    // against the camera's culling mask.
    static TestGUIElement& MakeElement(const char* name, const Rectf& rect, const float z, const uint32_t layer = 0)
    {
        Deroz::GameObject* const gameObject = MakeGameObject(name, {TestGUIElement::kClassID});
        gameObject->SetLayer(layer);
        static_cast<Transform*>(gameObject->QueryTransform())->SetLocalPosition(Vector3f(0.0f, 0.0f, z));
        // The transform is component 0, so the requested class is found at index 1.
        TestGUIElement& element = static_cast<TestGUIElement&>(gameObject->GetComponentAtIndex(1));
        element.rect = rect;
        // Queued by instance ID and not by pointer, so an element may be destroyed before the
        // queue is worked through.
        QueueGUIElementChange(element.GetInstanceID(), true);
        return element;
    }
};
} // namespace

TEST_F(GUILayerTests, ElementsDrawBackToFrontAndGoneOnesAreSkipped)
{
    Deroz::GameObject* const cameraObject = MakeGameObject("Main", {Camera::kClassID, GUILayer::kClassID});
    Camera& camera = static_cast<Camera&>(cameraObject->GetComponentAtIndex(1));
    MakeElement("far", Rectf(0, 0, 10, 10), 5.0f);
    MakeElement("near", Rectf(0, 0, 10, 10), 1.0f);
    TestGUIElement& gone = MakeElement("gone", Rectf(0, 0, 10, 10), 3.0f);
    MakeElement("hidden", Rectf(0, 0, 10, 10), 2.0f, 7);
    camera.SetCullingMask(~(1u << 7));
    // Destroyed while its addition is still queued: the ID no longer leads to an object and has to
    // be skipped.
    FakeDestroyObjectWithChecks(&gone.GetGameObject(), 0);

    RenderGUILayerOfCamera(camera);
    // Elements draw in ascending z, 1 before 5, so the larger z ends up on top even though that
    // object is named "far". The one with z = 2 is on layer 7, which the mask leaves out.
    EXPECT_EQ(gDrawn, (std::vector<std::string>{"near", "far"}));

    // A disabled layer draws nothing.
    gDrawn.clear();
    static_cast<GUILayer&>(cameraObject->GetComponentAtIndex(2)).SetEnabled(false);
    RenderGUILayerOfCamera(camera);
    EXPECT_TRUE(gDrawn.empty());
}

TEST_F(GUILayerTests, HitTestsTakeTheNearestElementAndMissTheRightAndTopEdges)
{
    // The camera fills the 1000 x 500 screen.
    Deroz::GameObject* const cameraObject = MakeGameObject("Main", {Camera::kClassID, GUILayer::kClassID});
    Camera& camera = static_cast<Camera&>(cameraObject->GetComponentAtIndex(1));
    GUILayer& layer = static_cast<GUILayer&>(cameraObject->GetComponentAtIndex(2));
    TestGUIElement& back = MakeElement("back", Rectf(100, 100, 50, 20), 1.0f);
    TestGUIElement& front = MakeElement("front", Rectf(120, 100, 50, 20), 4.0f);
    // Covers the whole screen with the largest z, yet the hits below go to other elements, because
    // layer 2 does not take part in hit tests.
    MakeElement("ignored", Rectf(0, 0, 1000, 500), 9.0f, 2);

    // The lower edges belong to the rectangle, so its corner is a hit.
    EXPECT_EQ(layer.HitTest(camera, Vector3f(100.0f, 100.0f, 0.0f)), &back);
    // The two rectangles overlap from x = 120 to 150; there the larger z, 4 against 1, wins.
    EXPECT_EQ(layer.HitTest(camera, Vector3f(130.0f, 110.0f, 0.0f)), &front);
    // x + width and y + height are outside.
    EXPECT_EQ(layer.HitTest(camera, Vector3f(170.0f, 110.0f, 0.0f)), nullptr);
    // At x = 110 the back element is the sole candidate, and y = 100 + 20 = 120 is just past it.
    EXPECT_EQ(layer.HitTest(camera, Vector3f(110.0f, 120.0f, 0.0f)), nullptr);
    // Outside the viewport.
    EXPECT_EQ(layer.HitTest(camera, Vector3f(1000.0f, 10.0f, 0.0f)), nullptr);

    // A camera that sees only layer 2 hits nothing but draws the layer-2 element.
    camera.SetCullingMask(1u << 2);
    // The mask now lets layer 2 through, which shows that the element is left out because of its
    // layer and not because of the mask.
    EXPECT_EQ(layer.HitTest(camera, Vector3f(5.0f, 5.0f, 0.0f)), nullptr);
    layer.Render(camera);
    EXPECT_EQ(gDrawn, std::vector<std::string>{"ignored"});
}
