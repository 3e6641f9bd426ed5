#include <climits>

#include "Managed/Engine/Canvas.h"
#include "Managed/Engine/CanvasRenderer.h"
#include "Managed/Engine/Mesh.h"
#include "Managed/UI/CanvasUpdateRegistry.h"
#include "Managed/UI/GraphicRaycaster.h"
#include "Managed/UI/GraphicRegistry.h"
#include "Managed/UI/PointerEventData.h"
#include "Managed/UI/VertexHelper.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Tests/Managed/UI/UIGraphicTestSupport.h"

namespace
{
using DerozEngine::Color;
using DerozEngine::Color32;
using DerozEngine::EventSystems::PointerEventData;
using DerozEngine::EventSystems::RaycastResult;
using DerozEngine::UI::Graphic;
using DerozEngine::UI::VertexHelper;
using ResultList = System::Collections::Generic::List<RaycastResult>;

constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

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
        std::vector<uint32_t> colors;
        System::ArrayOf<Color32>* const array = Graphic::get_workerMesh()->get_colors32();
        for (int32_t index = 0; index < array->Length(); ++index)
        {
            const Color32 c = array->Data()[index];
            colors.push_back(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24);
        }
        return colors;
    }

    ::UI::Canvas* canvas = nullptr;
};

TEST_F(GraphicTest, ACulledRendererKeepsTheDirtyFlags)
{
    UITestGraphic* const graphic = MakeGraphic("g", CanvasObject(), 'g', 0, 0, 10, 10);
    graphic->get_canvasRenderer()->set_cull(true);
    Events().clear();
    PerformUpdate();
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(graphic->m_VertsDirty);
    EXPECT_TRUE(graphic->m_MaterialDirty);
}

TEST_F(GraphicTest, ThreeArgumentAddVertStoresTheDefaults)
{
    VertexHelper* const helper = VertexHelper::New();
    helper->AddVert(DerozEngine::Vector3{1.0f, 2.0f, 3.0f}, Color32{1, 2, 3, 4}, DerozEngine::Vector2{0.5f, 0.25f});
    DerozEngine::UIVertex vertex{};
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

TEST_F(GraphicTest, AGraphicMovedToAnotherCanvasIsRegisteredThere)
{
    UITestGraphic* const graphic = MakeGraphic("g", CanvasObject(), 'g', 0, 0, 10, 10);
    DerozEngine::Canvas* const first = graphic->get_canvas();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, DerozEngine::UI::GraphicRegistry::GetGraphicsForCanvas(first)->get_Count());

    ::UI::Canvas& other = MakeCanvas("other", 0);
    TransformOf(NativeObject(graphic)).SetParent(&TransformOf(other.GetGameObject()), false);
    DerozEngine::Canvas* const second = graphic->get_canvas();
    EXPECT_NE(first, second);
    EXPECT_EQ(0, DerozEngine::UI::GraphicRegistry::GetGraphicsForCanvas(first)->get_Count());
    EXPECT_EQ(1, DerozEngine::UI::GraphicRegistry::GetGraphicsForCanvas(second)->get_Count());
    EXPECT_EQ(graphic, DerozEngine::UI::GraphicRegistry::GetGraphicsForCanvas(second)->get_Item(0));
}

} // namespace
