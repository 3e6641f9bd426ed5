/*
 * Tests graphics from mesh building to hit testing on real canvases and renderers. The first
 * fixture makes a canvas, runs canvas updates and reads back recorded rebuild events, renderer
 * counts and the shared work mesh. The second puts a raycaster on that canvas and replaces the
 * main camera and physics calls with fakes, so hits come back as names with an index. The third
 * adds a real perspective camera for screen positions and distances. Throughout, a canvas must be
 * refreshed after graphics are added, since they get their depth and counts from that sync.
 */
#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <random>

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Physics/Physics.h"
#include "Managed/Engine/Physics2D/Physics2D.h"
#include "Managed/Engine/Physics2D/RaycastHit2D.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Mesh.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/GraphicRegistry.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/VertexHelper.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Tests/Managed/UI/UIGraphicTestSupport.h"
#include "Tests/Support/InternalCallStandIn.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManagedExceptionCapture.h"

namespace
{
using DerozEngine::Color;
using DerozEngine::Color32;
using DerozEngine::EventSystems::PointerEventData;
using DerozEngine::EventSystems::RaycastResult;
using DerozEngine::UI::Graphic;
using DerozEngine::UI::VertexHelper;
using ResultList = System::Collections::Generic::List<RaycastResult>;
using DerozEngine::RaycastHit;

constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// Holds one overlay canvas that tests parent their graphics to. Tests that need a second canvas
// make it themselves, leaving this one in place for comparison.
class GraphicTest : public UIGraphicSceneTest
{
protected:
    void SetUp() override
    {
        UIGraphicSceneTest::SetUp();
        canvas = &MakeCanvas("canvas", 0);
    }

    Deroz::GameObject& CanvasObject() { return canvas->GetGameObject(); }

    // The renderer's counts once its canvas has synced it.
    int32_t VertexCount(DerozEngine::Component* graphic) const
    {
        // The counts come from the canvas's sync and not from the rebuild, so reading them without
        // this refresh would give those of the last sync.
        Refresh(*canvas);
        return RendererOf(NativeObject(graphic)).GetReportedVertexCount();
    }
    int32_t IndexCount(DerozEngine::Component* graphic) const
    {
        Refresh(*canvas);
        return RendererOf(NativeObject(graphic)).GetReportedIndexCount();
    }

    // The colours of the shared work mesh after the last rebuild.
    static std::vector<uint32_t> WorkMeshColors()
    {
        // The work mesh is shared by the graphics, so the colours belong to whichever graphic was
        // rebuilt last. Tests that use this rebuild a single graphic.
        std::vector<uint32_t> colors;
        System::ArrayOf<Color32>* const array = Graphic::get_workerMesh()->get_colors32();
        for (int32_t index = 0; index < array->Length(); ++index)
        {
            const Color32 c = array->Data()[index];
            // Red goes into the lowest byte and alpha into the highest: opaque red packs to
            // 0xFF0000FF and opaque blue to 0xFFFF0000.
            colors.push_back(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24);
        }
        return colors;
    }

    ::UI::Canvas* canvas = nullptr;
};

TEST_F(GraphicTest, AColouredGraphicHandsItsRendererAQuadOnceAndANewColourOnlyRegeneratesTheMesh)
{
    UITestGraphic* const graphic = MakeGraphic("g", CanvasObject(), 'g', 10, 20, 50, 60);
    graphic->set_color(kRed);
    // Making and colouring the graphic may record events of its own; only those of the update are
    // compared.
    Events().clear();
    PerformUpdate();
    EXPECT_EQ((std::vector<std::string>{"g:geometry", "g:material"}), Events());
    EXPECT_EQ(4, VertexCount(graphic));
    // Six indices are two triangles over the quad's four corners.
    EXPECT_EQ(6, IndexCount(graphic));
    EXPECT_EQ(std::vector<uint32_t>(4, 0xFF0000FFu), WorkMeshColors());
    EXPECT_EQ(1, RendererOf(NativeObject(graphic)).GetMaterialCount());

    Events().clear();
    // Setting the colour it already has must not mark the graphic dirty, so the update finds
    // nothing to rebuild.
    graphic->set_color(kRed);
    PerformUpdate();
    EXPECT_TRUE(Events().empty());

    graphic->set_color(kBlue);
    PerformUpdate();
    // A changed colour lives in the vertices, so the geometry is rebuilt and the material is left
    // alone.
    EXPECT_EQ((std::vector<std::string>{"g:geometry"}), Events());
    EXPECT_EQ(std::vector<uint32_t>(4, 0xFFFF0000u), WorkMeshColors());
}

TEST_F(GraphicTest, DirtyingADisabledGraphicDoesNothingAndEnablingRebuildsItFully)
{
    UITestGraphic* const graphic = MakeGraphic("g", CanvasObject(), 'g', 0, 0, 10, 10);
    PerformUpdate();
    graphic->set_enabled(false);
    // The request is dropped rather than stored: the flag stays false while the graphic is
    // disabled. Nothing is lost, because enabling marks both the geometry and the material.
    graphic->SetVerticesDirty();
    EXPECT_FALSE(graphic->m_VertsDirty);
    Events().clear();
    PerformUpdate();
    EXPECT_TRUE(Events().empty());

    graphic->set_enabled(true);
    PerformUpdate();
    EXPECT_EQ((std::vector<std::string>{"g:geometry", "g:material"}), Events());
}

TEST_F(GraphicTest, ANegativeWidthGivesAnEmptyMeshAfterTheModifiersRan)
{
    UITestGraphic* const graphic = MakeGraphic("g", CanvasObject(), 'g', 0, 0, 10, 10);
    // Switches the graphic to the generation path that is not the legacy one before the modifier
    // is added and the first mesh is built.
    graphic->useLegacyMeshGeneration = false;
    Deroz::GameObject& gameObject = NativeObject(graphic);
    Add<UITestMeshModifier>(gameObject)->m_Tag = 'm';
    PerformUpdate();
    // The quad is there at first, so the later count of 0 shows that an old mesh was replaced and
    // not merely that none was ever made.
    EXPECT_EQ(4, VertexCount(graphic));

    // The arguments are left, bottom, right and top, so the width is 0 - 10 = -10 while the height
    // stays 10. The modifiers are still called, as one could add vertices to an empty mesh.
    SetRect(gameObject, 10, 0, 0, 10);
    graphic->SetVerticesDirty();
    Events().clear();
    PerformUpdate();
    EXPECT_EQ((std::vector<std::string>{"g:geometry", "m:modify 0"}), Events());
    EXPECT_EQ(0, VertexCount(graphic));
}

TEST_F(GraphicTest, ACulledRendererKeepsTheDirtyFlags)
{
    UITestGraphic* const graphic = MakeGraphic("g", CanvasObject(), 'g', 0, 0, 10, 10);
    // Culling is set before the first update, while both flags are still up from the graphic's
    // creation. Keeping them up means the rebuild is postponed and not forgotten.
    graphic->get_canvasRenderer()->set_cull(true);
    Events().clear();
    PerformUpdate();
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(graphic->m_VertsDirty);
    EXPECT_TRUE(graphic->m_MaterialDirty);
}

TEST_F(GraphicTest, AMeshOfTooManyVerticesIsRefusedAndTheRendererGetsAnEmptyMesh)
{
    UITestGraphic* const graphic = MakeGraphic("g", CanvasObject(), 'g', 0, 0, 10, 10);
    PerformUpdate();
    ASSERT_EQ(4, VertexCount(graphic));

    // Both generation paths must refuse at the same count. The renderer holds four vertices when
    // each pass begins, so a count of 0 proves that the refused mesh was replaced by an empty one.
    for (const bool legacy : {true, false})
    {
        graphic->useLegacyMeshGeneration = legacy;
        // 4 + 4 x 16249 = 65000 vertices.
        graphic->m_ExtraQuads = 16249;
        graphic->SetVerticesDirty();
        // A new capture for each pass keeps the count at one error per path.
        LogCapture log;
        PerformUpdate();
        EXPECT_EQ(1, CountContaining(log, VertexHelper::kTooManyVerticesText)) << legacy;
        EXPECT_EQ(0, VertexCount(graphic)) << legacy;

        // One quad fewer is accepted; the renderer draws the triangles' vertices.
        graphic->m_ExtraQuads = 16248;
        // The refused build has used up the dirty flag, so the graphic has to be marked again
        // before it tries the smaller mesh.
        graphic->SetVerticesDirty();
        PerformUpdate();
        // 4 + 4 x 16248 = 64996 vertices reach the work mesh, four fewer than the refused 65000.
        EXPECT_EQ(64996, Graphic::get_workerMesh()->get_vertices()->Length()) << legacy;
        EXPECT_EQ(4, VertexCount(graphic)) << legacy;
    }
}

TEST_F(GraphicTest, ThreeArgumentAddVertStoresTheDefaults)
{
    VertexHelper* const helper = VertexHelper::New();
    // Position, colour and the first texture coordinate are given; the second coordinate, normal
    // and tangent must come from the helper's defaults, a normal of (0, 0, -1) and a tangent of
    // (1, 0, 0, -1).
    helper->AddVert(DerozEngine::Vector3{1.0f, 2.0f, 3.0f}, Color32{1, 2, 3, 4}, DerozEngine::Vector2{0.5f, 0.25f});
    DerozEngine::UIVertex vertex{};
    // The vertex starts zeroed, so the normal and tangent checks can only pass on values the
    // helper stored. The zero uv1 matches the starting value as well.
    helper->PopulateUIVertex(vertex, 0);
    EXPECT_EQ(0.0f, vertex.uv1.x);
    EXPECT_EQ(0.0f, vertex.uv1.y);
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, -1.0f}),
              (std::vector<float>{vertex.normal.x, vertex.normal.y, vertex.normal.z}));
    EXPECT_EQ((std::vector<float>{1.0f, 0.0f, 0.0f, -1.0f}),
              (std::vector<float>{vertex.tangent.x, vertex.tangent.y, vertex.tangent.z, vertex.tangent.w}));
    EXPECT_EQ(1, helper->get_currentVertCount());
    helper->Dispose();
}

TEST_F(GraphicTest, AMeshThroughAVertexHelperAndBackIsUnchanged)
{
    VertexHelper* const source = VertexHelper::New();
    for (int corner = 0; corner < 4; ++corner)
    {
        // Each corner gets different values so that swapped or shifted vertices show. Corner 2 has
        // position (2, 3, 4), red 20, uv0 (1, 0.25) and normal (0, 2, 1). That normal is not of
        // unit length, so normalising it on the way would be noticed.
        const float f = static_cast<float>(corner);
        source->AddVert(DerozEngine::Vector3{f, f + 1.0f, f + 2.0f}, Color32{uint8_t(10 * corner), 20, 30, 40},
                        DerozEngine::Vector2{f * 0.5f, 0.25f}, DerozEngine::Vector2{0.75f, f},
                        DerozEngine::Vector3{0.0f, f, 1.0f}, DerozEngine::Vector4{1.0f, f, 0.0f, -1.0f});
    }
    source->AddTriangle(0, 1, 2);
    source->AddTriangle(2, 3, 0);
    DerozEngine::Mesh* const mesh = DerozEngine::Mesh::New();
    source->FillMesh(mesh);

    VertexHelper* const copy = VertexHelper::New(mesh);
    ASSERT_EQ(4, copy->get_currentVertCount());
    ASSERT_EQ(6, copy->get_currentIndexCount());
    for (int32_t index = 0; index < 4; ++index)
    {
        // Both vertices start out the same because the comparison covers every byte of the
        // structure, not just the fields that get filled in.
        DerozEngine::UIVertex expected{};
        DerozEngine::UIVertex actual{};
        source->PopulateUIVertex(expected, index);
        copy->PopulateUIVertex(actual, index);
        EXPECT_EQ(0, std::memcmp(&expected, &actual, sizeof(expected))) << index;
    }
    for (int32_t index = 0; index < 6; ++index)
        EXPECT_EQ(source->m_Indices->get_Item(index), copy->m_Indices->get_Item(index));

    // Too few vertices for a quad: those present are added, then the range error.
    System::ArrayOf<DerozEngine::UIVertex>* const three =
        System::ArrayOf<DerozEngine::UIVertex>::From(System::Array::New(ManagedClassOf<DerozEngine::UIVertex>(), 3));
    // The helper already holds 4 vertices and 6 indices. Three more vertices go in before the
    // fourth read raises, giving 7, and the triangles come after the vertices, so the index count
    // stays at 6.
    const System::Exception* const raised = RaisedManagedException([&] { copy->AddUIVertexQuad(three); });
    ASSERT_NE(nullptr, raised);
    EXPECT_EQ(System::IndexOutOfRangeException::s_Class, raised->GetManagedClass());
    EXPECT_EQ(7, copy->get_currentVertCount());
    EXPECT_EQ(6, copy->get_currentIndexCount());
    // Both helpers are disposed by hand at the end, after the last read of their lists.
    source->Dispose();
    copy->Dispose();
}

TEST_F(GraphicTest, AGraphicMovedToAnotherCanvasIsRegisteredThere)
{
    UITestGraphic* const graphic = MakeGraphic("g", CanvasObject(), 'g', 0, 0, 10, 10);
    DerozEngine::Canvas* const first = graphic->get_canvas();
    ASSERT_NE(nullptr, first);
    // Asking for the canvas before the move ensures that the graphic has a registration that the
    // move must take away.
    EXPECT_EQ(1, DerozEngine::UI::GraphicRegistry::GetGraphicsForCanvas(first)->get_Count());

    ::UI::Canvas& other = MakeCanvas("other", 0);
    // Changing the parent has to move the registration by itself: no canvas update is run before
    // the lists are read.
    TransformOf(NativeObject(graphic)).SetParent(&TransformOf(other.GetGameObject()), false);
    DerozEngine::Canvas* const second = graphic->get_canvas();
    EXPECT_NE(first, second);
    EXPECT_EQ(0, DerozEngine::UI::GraphicRegistry::GetGraphicsForCanvas(first)->get_Count());
    EXPECT_EQ(1, DerozEngine::UI::GraphicRegistry::GetGraphicsForCanvas(second)->get_Count());
    EXPECT_EQ(graphic, DerozEngine::UI::GraphicRegistry::GetGraphicsForCanvas(second)->get_Item(0));
}

// Which filters a hit test asks, over root canvas -> A -> B (the graphic).
struct FilterCase
{
    // Printed when the expectation fails, as the cases share one assertion.
    const char* name;
    bool refusingFilterOnRoot;
    bool refusingFilterOnA;
    bool refusingFilterOnB;
    // The group is told not to block raycasts, so the graphics beneath it let the pointer through
    // and their hit test answers false.
    bool blockingGroupOnA;
    bool ignoringGroupOnB; // lets raycasts through, ignores parent groups
    // Puts a canvas with its own sorting on A. The walk still asks A's filters but goes no further
    // up.
    bool overrideSortingCanvasOnA;
    bool expected;
};

TEST_F(GraphicTest, RaycastAsksTheFiltersUpTheHierarchy)
{
    // An ignoring group on B hides A's group from the test but not A's filter, hence true in the
    // fifth case and false in the sixth. An override canvas on A ends the walk there: a refusing
    // filter on the root is not reached, giving true, while one on A itself still counts, giving
    // false.
    const FilterCase cases[] = {
        {"no filters", false, false, false, false, false, false, true},
        {"refusing filter on the graphic", false, false, true, false, false, false, false},
        {"refusing filter on the root", true, false, false, false, false, false, false},
        {"blocking group above", false, false, false, true, false, false, false},
        {"blocking group above an ignoring group", false, false, false, true, true, false, true},
        {"refusing filter above an ignoring group", false, true, false, false, true, false, false},
        {"refusing filter above an override canvas", true, false, false, false, false, true, true},
        {"refusing filter beside an override canvas", false, true, false, false, false, true, false},
    };
    for (const FilterCase& c : cases)
    {
        ::UI::Canvas& root = MakeCanvas("root", 0);
        // Each case builds its own root, A and B, so components added for one case cannot affect
        // the next.
        Deroz::GameObject& a = MakeUI("A", &root.GetGameObject(), {});
        UITestGraphic* const graphic = MakeGraphic("B", a, 'b', 0, 0, 10, 10);
        Deroz::GameObject& b = NativeObject(graphic);
        const auto refuse = [this](Deroz::GameObject& gameObject)
        { Add<UITestRaycastFilter>(gameObject)->m_Answer = false; };
        if (c.refusingFilterOnRoot)
            refuse(root.GetGameObject());
        if (c.refusingFilterOnA)
            refuse(a);
        if (c.refusingFilterOnB)
            refuse(b);
        if (c.blockingGroupOnA)
        {
            FakeAddComponent(a, ::UI::CanvasGroup::kClassID);
            ComponentOf<::UI::CanvasGroup>(a).SetBlocksRaycasts(false);
        }
        if (c.ignoringGroupOnB)
        {
            FakeAddComponent(b, ::UI::CanvasGroup::kClassID);
            SetIgnoreParentGroups(ComponentOf<::UI::CanvasGroup>(b));
        }
        if (c.overrideSortingCanvasOnA)
        {
            FakeAddComponent(a, ::UI::Canvas::kClassID);
            ComponentOf<::UI::Canvas>(a).SetOverrideSorting(true);
        }
        // The point (5, 5) is the middle of the 10 by 10 graphic, so the outcome depends on the
        // filters and groups and not on the rectangle.
        EXPECT_EQ(c.expected, graphic->Raycast(DerozEngine::Vector2{5.0f, 5.0f}, nullptr)) << c.name;
    }
}

TEST_F(GraphicTest, CrossFadesTweenTheRendererColourOnlyTowardsANewColour)
{
    UITestGraphic* const graphic = MakeGraphic("g", CanvasObject(), 'g', 0, 0, 10, 10);
    ::UI::CanvasRenderer& renderer = RendererOf(NativeObject(graphic));
    // The comparison is with the renderer's colour, so it is set to white first. A fade to white
    // then has nothing to do and no tween is made.
    renderer.SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    graphic->CrossFadeColor(Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, true, true);
    EXPECT_EQ(nullptr, graphic->m_ColorTweenRunner->m_Tween);

    // Duration 0 applies the end value at once; m_Color stays.
    graphic->CrossFadeColor(Color{1.0f, 0.0f, 0.0f, 0.25f}, 0.0f, true, true);
    EXPECT_NE(nullptr, graphic->m_ColorTweenRunner->m_Tween);
    EXPECT_EQ(ColorRGBAf(1.0f, 0.0f, 0.0f, 0.25f), renderer.GetColor());
    // The graphic's own colour keeps green at 1 while the renderer shows 0, so a later rebuild
    // does not take the faded colour for the graphic's own.
    EXPECT_EQ(1.0f, graphic->get_color().g);

    // Alpha only: the colour channels stay.
    graphic->CrossFadeAlpha(0.75f, 0.0f, true);
    // Red, green and blue stay at the values of the previous fade; only alpha goes from 0.25 to
    // 0.75.
    EXPECT_EQ(ColorRGBAf(1.0f, 0.0f, 0.0f, 0.75f), renderer.GetColor());
}

// Code adding a graphic gets the renderer it draws through, whether or not it
// added one first; the next update hands that renderer the graphic's quad.
TEST_F(GraphicTest, AGraphicAddedByCodeDrawsThroughTheOneCanvasRendererOfItsObject)
{
    // With the renderer added first, the image must take the existing one and not add a second;
    // without it, adding the image must bring one along.
    for (const bool rendererFirst : {false, true})
    {
        SCOPED_TRACE(rendererFirst ? "renderer added first" : "graphic alone");
        DerozEngine::GameObject* const object = Wrapper(MakeUI("marker", &CanvasObject(), {}));
        if (rendererFirst)
            object->AddComponent<DerozEngine::CanvasRenderer>();
        DerozEngine::UI::Image* const image = object->AddComponent<DerozEngine::UI::Image>();
        ASSERT_NE(image, nullptr);
        System::ArrayOf<DerozEngine::CanvasRenderer*>* const renderers =
            object->GetComponents<DerozEngine::CanvasRenderer>();
        // Checked with an assertion that ends the test, since the next line reads the first
        // element.
        ASSERT_EQ(renderers->Length(), 1);
        EXPECT_EQ(image->get_canvasRenderer(), (*renderers)[0]);

        LogCapture log;
        PerformUpdate();
        // An exception raised during the update ends up in the log and not in the test, so the log
        // is searched for it and printed on failure.
        EXPECT_EQ(CountContaining(log, "Exception"), 0) << log.Text();
        EXPECT_EQ(VertexCount(image), 4);
    }
}

TEST_F(GraphicTest, ACanvasWithoutGraphicsAnswersTheSharedEmptyList)
{
    ::UI::Canvas& empty = MakeCanvas("empty", 0);
    DerozEngine::Canvas* const wrapper = static_cast<DerozEngine::Canvas*>(GetOrCreateScriptingWrapper(&empty));
    DerozEngine::UI::GraphicRegistry::GraphicSet* const graphics =
        DerozEngine::UI::GraphicRegistry::GetGraphicsForCanvas(wrapper);
    // The very same list object is expected, not just an empty one. Being shared, it must not be
    // added to by a caller.
    EXPECT_EQ(DerozEngine::UI::GraphicRegistry::s_EmptyList, graphics);
    EXPECT_EQ(0, graphics->get_Count());
}

// Recording fakes of the calls whose engine side is not built (the main
// camera) or that the tests script (the physics blockers).
struct BlockerWorld
{
    // Count the queries made, so that a test can also prove that physics was not asked.
    int queries3D = 0;
    int queries2D = 0;
    // Set by the test: whether the 3D query reports a hit, and below it the distance of that hit.
    bool hit3D = false;
    float distance3D = 0.0f;
    // The query lengths last asked.
    float maxDistance3D = 0.0f;
    // Unlike distance3D, this is what the caller asked for and not an answer; the 2D fake has no
    // hit to report.
    float distance2D = 0.0f;
};
// Global because the fakes are plain functions with nowhere else to keep state. The raycaster
// fixture resets it for each test.
BlockerWorld gBlockers;

// With no main camera to fall back on, a canvas that names no camera has a null event camera.
DerozEngine::Camera* NoMainCamera()
{
    return nullptr;
}

bool FakeRaycast3D(DerozEngine::Vector3*, DerozEngine::Vector3*, DerozEngine::RaycastHit* hit, const float maxDistance,
                   int32_t, DerozEngine::QueryTriggerInteraction)
{
    ++gBlockers.queries3D;
    gBlockers.maxDistance3D = maxDistance;
    // The distance is written even when the answer is false, so the caller has to go by the
    // returned value.
    hit->m_Distance = gBlockers.distance3D;
    return gBlockers.hit3D;
}

int32_t FakeRaycast2D(DerozEngine::Vector2*, DerozEngine::Vector2*, const float distance, int32_t, float, float,
                      DerozEngine::RaycastHit2D* hit)
{
    ++gBlockers.queries2D;
    gBlockers.distance2D = distance;
    *hit = DerozEngine::RaycastHit2D{};
    // The 2D query finds nothing, so in these tests only the 3D fake can hide a graphic.
    return 0;
}

class GraphicRaycasterTest : public GraphicTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, because it makes the canvas that the raycaster is added to.
        GraphicTest::SetUp();
        StandInInternalCall("DerozEngine.Camera::get_main", &NoMainCamera);
        RegisterInternalCall("DerozEngine.Physics::INTERNAL_CALL_Internal_Raycast", &FakeRaycast3D);
        RegisterInternalCall("DerozEngine.Physics2D::INTERNAL_CALL_Internal_Raycast", &FakeRaycast2D);
        // Counts and scripted answers from an earlier test would otherwise carry over.
        gBlockers = BlockerWorld{};
        raycaster = Add<DerozEngine::UI::GraphicRaycaster>(CanvasObject());
        results = ManagedNew<ResultList>();
        results->Construct();
        pointer = PointerEventData::New(nullptr);
    }

    // Asks whichever raycaster the member points to, so a test switches canvases by assigning it.
    // The results stay in the list afterwards for tests that look at depth or distance, until the
    // next call clears them. The strings keep the raycaster's order, for example "upper index 0"
    // followed by "lower index 1".
    std::vector<std::string> HitsAt(const float x, const float y)
    {
        pointer->set_position(DerozEngine::Vector2{x, y});
        results->Clear();
        raycaster->Raycast(pointer, results);
        std::vector<std::string> hits;
        for (int32_t index = 0; index < results->get_Count(); ++index)
        {
            const RaycastResult& result = results->GetItems()->Data()[index];
            hits.push_back(NativeObjectOf(result.m_GameObject).GetName() + std::string(" index ") +
                           std::to_string(static_cast<int>(result.index)));
        }
        return hits;
    }

    // Goes from the managed object to the engine's through the instance ID. The object must still
    // exist, because the looked-up pointer is dereferenced without a check.
    static Deroz::GameObject& NativeObjectOf(DerozEngine::GameObject* gameObject)
    {
        return *static_cast<Deroz::GameObject*>(Object::IDToPointer(gameObject->GetInstanceID()));
    }

    DerozEngine::UI::GraphicRaycaster* raycaster = nullptr;
    ResultList* results = nullptr;
    PointerEventData* pointer = nullptr;
};

TEST_F(GraphicRaycasterTest, OverlappingGraphicsAreHitTopmostFirst)
{
    UITestGraphic* const lower = MakeGraphic("lower", CanvasObject(), 'l', 0, 0, 100, 100);
    UITestGraphic* const upper = MakeGraphic("upper", CanvasObject(), 'u', 50, 50, 150, 150);
    Refresh(*canvas);
    // The graphic made later has the greater depth once the canvas is refreshed, and that decides
    // the order of the hits.
    ASSERT_GT(upper->get_depth(), lower->get_depth());

    EXPECT_EQ((std::vector<std::string>{"upper index 0", "lower index 1"}), HitsAt(75, 75));
    // Refers into the result list, so it must be read before the next HitsAt clears it.
    const RaycastResult& first = results->GetItems()->Data()[0];
    EXPECT_EQ(raycaster, first.module);
    EXPECT_EQ(upper->get_depth(), first.depth);
    EXPECT_EQ(0.0f, first.distance);
    EXPECT_EQ((std::vector<std::string>{"lower index 0"}), HitsAt(25, 25));
    // x = 125 is within the upper graphic but y = 25 is below its bottom edge at 50, and the lower
    // one ends at x = 100.
    EXPECT_TRUE(HitsAt(125, 25).empty());
}

TEST_F(GraphicRaycasterTest, GraphicsThatAreNoTargetOrNotDrawnAreNeverHit)
{
    UITestGraphic* const lower = MakeGraphic("lower", CanvasObject(), 'l', 0, 0, 100, 100);
    UITestGraphic* const upper = MakeGraphic("upper", CanvasObject(), 'u', 0, 0, 100, 100);
    Refresh(*canvas);
    // The upper graphic covers the same area and would come first; once it is no target, the lower
    // one takes index 0 and no gap is left.
    upper->set_raycastTarget(false);
    EXPECT_EQ((std::vector<std::string>{"lower index 0"}), HitsAt(50, 50));

    // Added after the canvas last synced its renderers: depth -1.
    MakeGraphic("late", CanvasObject(), 't', 0, 0, 100, 100);
    EXPECT_EQ((std::vector<std::string>{"lower index 0"}), HitsAt(50, 50));
    (void)lower;
}

TEST_F(GraphicRaycasterTest, AGraphicFacingAwayIsSkippedOnlyWhileReversedGraphicsAreIgnored)
{
    UITestGraphic* const graphic = MakeGraphic("turned", CanvasObject(), 't', 0, 0, 100, 100);
    Refresh(*canvas);
    // This quaternion is a half turn about the y axis. The graphic still covers the point, so what
    // changes is the side it shows.
    TransformOf(NativeObject(graphic)).SetLocalRotation(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(HitsAt(50, 50).empty());
    raycaster->set_ignoreReversedGraphics(false);
    EXPECT_EQ((std::vector<std::string>{"turned index 0"}), HitsAt(50, 50));
}

TEST_F(GraphicRaycasterTest, APointerOutsideTheScreenHitsNothing)
{
    MakeGraphic("wide", CanvasObject(), 'w', 0, 0, 1000, 100);
    Refresh(*canvas);
    // The screen is 320 wide. The graphic reaches to 1000, so 300 hits and 330 misses purely
    // because of the screen's edge.
    EXPECT_EQ((std::vector<std::string>{"wide index 0"}), HitsAt(300, 50));
    EXPECT_TRUE(HitsAt(330, 50).empty());
}

TEST_F(GraphicRaycasterTest, OnlyNonOverlayCanvasesWithBlockingObjectsAskPhysics)
{
    MakeGraphic("g", CanvasObject(), 'g', 0, 0, 100, 100);
    Refresh(*canvas);
    raycaster->set_blockingObjects(DerozEngine::UI::GraphicRaycaster::BlockingObjects::All);
    EXPECT_EQ(1u, HitsAt(50, 50).size());
    // An overlay canvas is drawn over the scene, so no object can be in front of it and neither
    // kind of query is made.
    EXPECT_EQ(0, gBlockers.queries3D + gBlockers.queries2D);

    // A world canvas without a camera: overlay arithmetic, distance 0.
    ::UI::Canvas& world = MakeCanvas("world", 2);
    DerozEngine::UI::GraphicRaycaster* const worldRaycaster =
        Add<DerozEngine::UI::GraphicRaycaster>(world.GetGameObject());
    MakeGraphic("w", world.GetGameObject(), 'w', 0, 0, 100, 100);
    Refresh(world);
    // From here on HitsAt asks the world canvas and no longer the fixture's own.
    raycaster = worldRaycaster;
    // The lowest possible value, which ranks a world canvas below any overlay canvas's sorting
    // order.
    EXPECT_EQ(INT32_MIN, raycaster->get_sortOrderPriority());
    EXPECT_EQ(INT32_MIN, raycaster->get_renderOrderPriority());
    EXPECT_EQ((std::vector<std::string>{"w index 0"}), HitsAt(50, 50));
    // The new raycaster has no blocking objects set yet, so even a world canvas does not ask
    // physics.
    EXPECT_EQ(0, gBlockers.queries3D + gBlockers.queries2D);

    // A 3D blocker exactly at the graphic's distance hides it; a farther one does not.
    raycaster->set_blockingObjects(DerozEngine::UI::GraphicRaycaster::BlockingObjects::ThreeD);
    gBlockers.hit3D = true;
    // The graphic's distance is 0 here, so this is the tie: an equally distant blocker wins. At
    // 0.5 it lies behind the graphic and the hit returns.
    gBlockers.distance3D = 0.0f;
    EXPECT_TRUE(HitsAt(50, 50).empty());
    EXPECT_EQ(1, gBlockers.queries3D);
    gBlockers.distance3D = 0.5f;
    EXPECT_EQ((std::vector<std::string>{"w index 0"}), HitsAt(50, 50));
    raycaster->set_blockingObjects(DerozEngine::UI::GraphicRaycaster::BlockingObjects::TwoD);
    EXPECT_EQ((std::vector<std::string>{"w index 0"}), HitsAt(50, 50));
    EXPECT_EQ(1, gBlockers.queries2D);
}

TEST_F(GraphicRaycasterTest, AnOverlayCanvasRanksByItsSortingOrder)
{
    canvas->SetSortingOrder(7);
    EXPECT_EQ(7, raycaster->get_sortOrderPriority());
    // The transform, the canvas and the raycaster; adding the raycaster brought no further
    // component along.
    EXPECT_EQ(canvas->GetGameObject().GetComponentCount(), 3);
    // A camera canvas without its camera draws as an overlay one.
    ::UI::Canvas& camera = MakeCanvas("camera", 1);
    DerozEngine::UI::GraphicRaycaster* const cameraRaycaster =
        Add<DerozEngine::UI::GraphicRaycaster>(camera.GetGameObject());
    // The sorting order was not set on this canvas, so the rank is 0. INT32_MIN here would mean
    // that it was treated as a canvas with a camera.
    EXPECT_EQ(0, cameraRaycaster->get_sortOrderPriority());
    EXPECT_EQ(nullptr, cameraRaycaster->get_eventCamera());
}

TEST_F(GraphicRaycasterTest, AGraphicMovedToAnotherCanvasIsRaycastThere)
{
    UITestGraphic* const graphic = MakeGraphic("moving", CanvasObject(), 'm', 0, 0, 100, 100);
    Refresh(*canvas);
    // Testing once before the move means that anything the raycaster remembers about the graphic
    // must be dropped when it leaves.
    EXPECT_EQ((std::vector<std::string>{"moving index 0"}), HitsAt(50, 50));

    ::UI::Canvas& other = MakeCanvas("other", 0);
    DerozEngine::UI::GraphicRaycaster* const otherRaycaster =
        Add<DerozEngine::UI::GraphicRaycaster>(other.GetGameObject());
    TransformOf(NativeObject(graphic)).SetParent(&TransformOf(other.GetGameObject()), false);
    // The graphic needs a depth from its new canvas before it can be hit there.
    Refresh(other);
    EXPECT_TRUE(HitsAt(50, 50).empty());
    raycaster = otherRaycaster;
    EXPECT_EQ((std::vector<std::string>{"moving index 0"}), HitsAt(50, 50));
}

// The names hit at the point, sorted.
std::vector<std::string> SortedNames(const std::vector<std::string>& hits)
{
    std::vector<std::string> names;
    for (const std::string& hit : hits)
        names.push_back(hit.substr(0, hit.find(' ')));
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(GraphicRaycasterTest, RepeatedRaycastsFollowEveryKindOfChangeToTheGraphicsAndTheirTransforms)
{
    UITestGraphic* const a = MakeGraphic("a", CanvasObject(), 'a', 0, 0, 100, 100);
    // b sits under a plain transform placed at the canvas's lower-left corner.
    Deroz::GameObject& holder = Make("holder");
    // The holder has an ordinary transform and no rectangle, so b's place depends on an ancestor
    // that is not itself a UI element.
    SetParent(holder, CanvasObject());
    const Rectf canvasRect = CastToRectTransform(&TransformOf(CanvasObject()))->GetRect();
    TransformOf(holder).SetLocalPosition(Vector3f(canvasRect.x, canvasRect.y, 0.0f));
    UITestGraphic* const b = MakeGraphic("b", holder, 'b', 200, 0, 300, 100);
    Refresh(*canvas);
    Transform& aTransform = TransformOf(NativeObject(a));
    ::UI::RectTransform& aRect = *CastToRectTransform(&aTransform);
    // The starting position is kept so that the moves can be made relative to it and undone
    // exactly.
    const Vector3f aHome = aTransform.GetLocalPosition();
    using Names = std::vector<std::string>;

    // One change, the point asked after it and the names expected there. The steps named "none"
    // ask a second point without changing anything.
    struct Step
    {
        const char* change;
        std::function<void()> apply;
        float x, y;
        Names expected;
    };
    // The steps build on each other, so their order matters. Turned by 45 degrees, a reaches 70.7
    // from its centre (50, 50) along the axes: (50, 115) is 65 away and hit, while (5, 5) now lies
    // outside. With the holder raised by 200 and halved, b covers 100 to 150 by 200 to 250, which
    // contains (125, 225).
    const std::vector<Step> steps = {
        {"none", [] {}, 50, 50, {"a"}},
        {"none", [] {}, 250, 50, {"b"}},
        {"a moved without a message",
         [&] { aTransform.SetLocalPositionWithoutNotification(aHome + Vector3f(200, 0, 0)); },
         250,
         50,
         {"a", "b"}},
        {"none", [] {}, 50, 50, {}},
        {"a moved back", [&] { aTransform.SetLocalPosition(aHome); }, 50, 50, {"a"}},
        {"a widened", [&] { aRect.SetSizeDelta(Vector2f(200, 100)); }, 140, 50, {"a"}},
        {"a narrowed", [&] { aRect.SetSizeDelta(Vector2f(100, 100)); }, 140, 50, {}},
        // Turned 45 degrees: a diamond round the same centre.
        {"a turned",
         [&] { aTransform.SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.7853982f)); },
         5,
         5,
         {}},
        {"none", [] {}, 50, 115, {"a"}},
        {"a turned back", [&] { aTransform.SetLocalRotation(Quaternionf::identity()); }, 5, 5, {"a"}},
        {"b's plain parent moved without a message",
         [&]
         { TransformOf(holder).SetLocalPositionWithoutNotification(Vector3f(canvasRect.x, canvasRect.y + 200, 0)); },
         250,
         250,
         {"b"}},
        {"none", [] {}, 250, 50, {}},
        {"b's plain parent scaled",
         [&] { TransformOf(holder).SetLocalScale(Vector3f(0.5f, 0.5f, 1)); },
         125,
         225,
         {"b"}},
        {"b no target", [&] { b->set_raycastTarget(false); }, 125, 225, {}},
        {"b a target again", [&] { b->set_raycastTarget(true); }, 125, 225, {"b"}},
        {"b disabled", [&] { b->set_enabled(false); }, 125, 225, {}},
        {"a parented under b's holder", [&] { aTransform.SetParent(&TransformOf(holder), false); }, 25, 225, {"a"}},
    };
    for (const Step& step : steps)
    {
        // The canvas is not refreshed between steps, so the raycaster has to notice each change on
        // its own, including moves that send no message.
        step.apply();
        EXPECT_EQ(step.expected, SortedNames(HitsAt(step.x, step.y)))
            << "after " << step.change << ", at " << step.x << ", " << step.y;
    }
}

// Graphics turned, scaled and nested at random, each asked at its corners,
// just beside them and at random points: the raycaster hits exactly those
// the engine's screen-point test finds, however many times it is asked.
TEST_F(GraphicRaycasterTest, HitsAgreeWithTheScreenPointTestAtCornersEdgesAndRandomPoints)
{
    // A fixed seed gives the same layout and points on each run, so a failure can be repeated.
    std::mt19937 random(148);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<UITestGraphic*> graphics;
    for (int index = 0; index < 40; ++index)
    {
        // From index 10 on, every third graphic is nested under the one at a third of its index:
        // 12 goes under 4, and 36 under 12. The parent's index is smaller, so it has already been
        // made.
        Deroz::GameObject& parent =
            index >= 10 && index % 3 == 0 ? NativeObject(graphics[static_cast<size_t>(index) / 3]) : CanvasObject();
        const float left = unit(random) * 280.0f;
        const float bottom = unit(random) * 440.0f;
        const std::string name = "g" + std::to_string(index);
        UITestGraphic* const graphic =
            MakeGraphic(name.c_str(), parent, 'g', left, bottom, left + 5.0f + unit(random) * 60.0f,
                        bottom + 5.0f + unit(random) * 60.0f);
        Transform& transform = TransformOf(NativeObject(graphic));
        transform.SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), unit(random) * 6.0f));
        // Scales run from 0.5 to 1.5 and stay positive, and the rotation is about z, so no graphic
        // turns its back and gets skipped for that reason.
        transform.SetLocalScale(Vector3f(0.5f + unit(random), 0.5f + unit(random), 1.0f));
        graphics.push_back(graphic);
    }
    Refresh(*canvas);

    std::vector<DerozEngine::Vector2> points;
    for (UITestGraphic* const graphic : graphics)
    {
        ::UI::RectTransform& rect = *CastToRectTransform(&TransformOf(NativeObject(graphic)));
        // The rectangle is in local space; the corners are transformed to find where rotation,
        // scale and parents have put them on the screen.
        const Rectf r = rect.GetRect();
        for (const Vector3f corner : {Vector3f(r.x, r.y, 0), Vector3f(r.x + r.width, r.y + r.height, 0)})
        {
            const Vector3f world = rect.TransformPoint(corner);
            // Three points per corner: on it and a ten-thousandth of a unit to either side along a
            // diagonal, where rounding differences between the two tests would show first.
            for (const float dx : {-1e-4f, 0.0f, 1e-4f})
                points.push_back(DerozEngine::Vector2{world.x + dx, world.y - dx});
        }
    }
    for (int index = 0; index < 200; ++index)
        points.push_back(DerozEngine::Vector2{unit(random) * 320.0f, unit(random) * 480.0f});

    int hits = 0;
    for (const DerozEngine::Vector2 point : points)
    {
        // Off the screen nothing is hit.
        if (point.x < 0.0f || point.x > 320.0f || point.y < 0.0f || point.y > 480.0f)
            continue;
        std::vector<std::string> expected;
        for (UITestGraphic* const graphic : graphics)
        {
            // The expected names come from testing each graphic alone, without the raycaster, so
            // anything it skips or remembers wrongly shows as a difference.
            if (DerozEngine::RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(), point,
                                                                                nullptr))
                expected.push_back(NativeObject(graphic).GetName());
        }
        std::sort(expected.begin(), expected.end());
        hits += static_cast<int>(expected.size());
        EXPECT_EQ(expected, SortedNames(HitsAt(point.x, point.y))) << "at " << point.x << ", " << point.y;
    }
    // Agreement on empty lists would prove little, so the points must have found more hits in
    // total than there are graphics.
    EXPECT_GT(hits, static_cast<int>(graphics.size()));
}

// The graphic raycaster over canvases that name a real camera: the camera's
// own viewport, ray and transform decide the hits.
class GraphicRaycasterCameraTest : public GraphicRaycasterTest
{
protected:
    void SetUp() override
    {
        gSceneTestsUseCameraStandIn = false;
        CreateRenderManager();
        GraphicRaycasterTest::SetUp();
    }

    void TearDown() override
    {
        GraphicRaycasterTest::TearDown();
        DestroyRenderManager();
        gSceneTestsUseCameraStandIn = true;
    }

    void RegisterTestClasses() override
    {
        // The real camera class is added to those the base fixtures register; MakeCamera depends
        // on it.
        GraphicRaycasterTest::RegisterTestClasses();
        RegisterClassCallbacks(::Camera::kClassID, &::Camera::RegisterClassInfo, &::Camera::InitializeClass, nullptr,
                               &::Camera::CleanupClass);
    }

    // A perspective camera (60 degrees, clipping 0.3 to 1000) at the
    // position, looking along the rotation's forward.
    ::Camera& MakeCamera(const char* name, const Vector3f& position, const Quaternionf& rotation)
    {
        Deroz::GameObject& gameObject = Make(name);
        FakeAddComponent(gameObject, ::Camera::kClassID);
        TransformOf(gameObject).SetPosition(position);
        TransformOf(gameObject).SetRotation(rotation);
        ::Camera& camera = ComponentOf<::Camera>(gameObject);
        // The field of view applies to a perspective camera, so the orthographic mode is turned
        // off explicitly and not left to the default.
        camera.SetOrthographic(false);
        camera.SetFieldOfView(60.0f);
        camera.SetNear(0.3f);
        camera.SetFar(1000.0f);
        return camera;
    }

    // A world canvas ten units wide about the origin with a graphic two
    // units wide at its centre, seen by the camera; the raycaster is the
    // canvas's.
    UITestGraphic* MakeWorldScene(::Camera& camera)
    {
        ::UI::Canvas& world = MakeCanvas("world", 2);
        world.SetOwnCamera(&camera);
        SetRect(world.GetGameObject(), -5.0f, -5.0f, 5.0f, 5.0f);
        raycaster = Add<DerozEngine::UI::GraphicRaycaster>(world.GetGameObject());
        // Offsets count from the canvas's lower-left corner at -5, so 4 to 6 is -1 to 1 about the
        // origin.
        UITestGraphic* const graphic = MakeGraphic("g", world.GetGameObject(), 'g', 4.0f, 4.0f, 6.0f, 6.0f);
        Refresh(world);
        return graphic;
    }

    // Each call answers the same wrapper for a camera, which lets tests compare the event camera
    // by pointer.
    static DerozEngine::Camera* CameraWrapper(::Camera& camera)
    {
        return static_cast<DerozEngine::Camera*>(GetOrCreateScriptingWrapper(&camera));
    }
};

TEST_F(GraphicRaycasterCameraTest, ACameraCanvasWithItsCameraRanksLowestAndRaysThroughIt)
{
    ::Camera& camera = MakeCamera("camera", Vector3f(0.0f, 0.0f, -10.0f), Quaternionf::identity());
    ::UI::Canvas& screen = MakeCanvas("screen", 1);
    screen.SetOwnCamera(&camera);
    screen.SetSortingOrder(7);
    DerozEngine::UI::GraphicRaycaster* const screenRaycaster =
        Add<DerozEngine::UI::GraphicRaycaster>(screen.GetGameObject());

    // The sorting order of 7 is ignored: a canvas drawn through a camera gets the lowest rank,
    // unlike one whose camera is missing.
    EXPECT_EQ(INT32_MIN, screenRaycaster->get_sortOrderPriority());
    EXPECT_EQ(INT32_MIN, screenRaycaster->get_renderOrderPriority());
    EXPECT_EQ(CameraWrapper(camera), screenRaycaster->get_eventCamera());
}

TEST_F(GraphicRaycasterCameraTest, AWorldCanvasIsHitAtTheCamerasDistanceUnlessABlockerIsNearer)
{
    ::Camera& camera = MakeCamera("camera", Vector3f(0.0f, 0.0f, -10.0f), Quaternionf::identity());
    MakeWorldScene(camera);
    EXPECT_EQ(CameraWrapper(camera), raycaster->get_eventCamera());
    EXPECT_EQ(INT32_MIN, raycaster->get_sortOrderPriority());

    // The screen's centre looks at the graphic; 60 pixels off is 1.44 units
    // off at its distance, past its edge.
    // Distances run from the ray's origin on the near plane.
    EXPECT_EQ((std::vector<std::string>{"g index 0"}), HitsAt(160, 240));
    // The camera is 10 units from the canvas and the near plane is at 0.3, which leaves 9.7.
    EXPECT_NEAR(9.7f, results->GetItems()->Data()[0].distance, 1e-4f);
    // At 10 units the 480 pixels span 11.55 units, about 0.024 each. 30 pixels are 0.72 units,
    // inside the edge at 1.
    EXPECT_EQ((std::vector<std::string>{"g index 0"}), HitsAt(190, 270));
    EXPECT_TRUE(HitsAt(220, 240).empty());
    EXPECT_EQ(0, gBlockers.queries3D + gBlockers.queries2D);

    // The blockers are asked over the camera's clipping range.
    raycaster->set_blockingObjects(DerozEngine::UI::GraphicRaycaster::BlockingObjects::All);
    gBlockers.hit3D = true;
    // 9.5 is nearer than the graphic's 9.7 and hides it; 10.5 further down is behind it and does
    // not.
    gBlockers.distance3D = 9.5f;
    EXPECT_TRUE(HitsAt(160, 240).empty());
    // The clipping range from 0.3 to 1000 is 999.7 long. Both queries are asked with that length,
    // although the 3D one already reports a hit.
    EXPECT_FLOAT_EQ(999.7f, gBlockers.maxDistance3D);
    EXPECT_FLOAT_EQ(999.7f, gBlockers.distance2D);
    gBlockers.distance3D = 10.5f;
    EXPECT_EQ((std::vector<std::string>{"g index 0"}), HitsAt(160, 240));
}

TEST_F(GraphicRaycasterCameraTest, AGraphicSeenFromBehindIsHitOnlyWhileReversedGraphicsAreKept)
{
    // Behind the canvas, looking back along -z at the graphic's back.
    ::Camera& camera = MakeCamera("camera", Vector3f(0.0f, 0.0f, 10.0f), Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    MakeWorldScene(camera);
    // The screen's centre still looks straight at the graphic, so the empty result comes from the
    // side it shows and not from a miss.
    EXPECT_TRUE(HitsAt(160, 240).empty());

    raycaster->set_ignoreReversedGraphics(false);
    EXPECT_EQ((std::vector<std::string>{"g index 0"}), HitsAt(160, 240));
    // The camera is as far away as in the front view, so keeping reversed graphics leaves the
    // distance positive and unchanged at 10 - 0.3.
    EXPECT_NEAR(9.7f, results->GetItems()->Data()[0].distance, 1e-4f);
}

} // namespace
