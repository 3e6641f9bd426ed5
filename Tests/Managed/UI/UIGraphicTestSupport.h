#pragma once

#include <string>
#include <vector>

#include "Managed/Engine/Canvas/ICanvasRaycastFilter.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/Graphics/MeshModifiers.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Tests/Managed/UI/UIInputTestSupport.h"

namespace UI
{
class Canvas;
class CanvasGroup;
class CanvasRenderer;
} // namespace UI

// A graphic that records its geometry and material updates as
// "<tag>:geometry" / "<tag>:material"; it may fill a very large mesh.
class UITestGraphic final : public DerozEngine::UI::Graphic
{
    DEROZ_MANAGED_CLASS()

public:
    void UpdateGeometry() override;
    void UpdateMaterial() override;
    void OnPopulateMesh(DerozEngine::UI::VertexHelper* vh) override;
    using Graphic::OnPopulateMesh;

    char m_Tag;
    int m_ExtraQuads; // quads added after the default one
};

// Records the vertex count of every mesh it modifies ("<tag>:modify N").
class UITestMeshModifier final : public DerozEngine::EventSystems::UIBehaviour, public DerozEngine::UI::IMeshModifier
{
    DEROZ_MANAGED_CLASS()

public:
    void ModifyMesh(DerozEngine::Mesh*) override {}
    void ModifyMesh(DerozEngine::UI::VertexHelper* verts) override;

    char m_Tag;
};

// A raycast filter with a fixed answer.
class UITestRaycastFilter final : public DerozEngine::EventSystems::UIBehaviour,
                                  public DerozEngine::ICanvasRaycastFilter
{
    DEROZ_MANAGED_CLASS()

public:
    bool IsRaycastLocationValid(DerozEngine::Vector2, DerozEngine::Camera*) override
    {
        ++m_Asked;
        return m_Answer;
    }

    bool m_Answer;
    int m_Asked;
};

// A layout participant with set wishes and priority; it records its passes
// as "<tag>:<pass>". As a group it drives its children, as a fitter itself.
class UITestLayoutElement : public DerozEngine::EventSystems::UIBehaviour, public DerozEngine::UI::ILayoutElement
{
    DEROZ_MANAGED_CLASS()

public:
    void CalculateLayoutInputHorizontal() override { Record("calcH"); }
    void CalculateLayoutInputVertical() override { Record("calcV"); }
    float get_minWidth() override { return m_Min; }
    float get_preferredWidth() override { return m_Preferred; }
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return m_Min; }
    float get_preferredHeight() override { return m_Preferred; }
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return m_Priority; }

    void Record(const char* event) { EngineTestScripts::Record(std::string(1, m_Tag) + ":" + event); }

    char m_Tag;
    float m_Min;
    float m_Preferred;
    int32_t m_Priority;
};

class UITestLayoutGroup final : public UITestLayoutElement, public DerozEngine::UI::ILayoutGroup
{
    DEROZ_MANAGED_CLASS()

public:
    void SetLayoutHorizontal() override { Record("setH"); }
    void SetLayoutVertical() override { Record("setV"); }
};

class UITestFitter final : public DerozEngine::EventSystems::UIBehaviour, public DerozEngine::UI::ILayoutSelfController
{
    DEROZ_MANAGED_CLASS()

public:
    void SetLayoutHorizontal() override { Record("fitH"); }
    void SetLayoutVertical() override { Record("fitV"); }
    void Record(const char* event) { EngineTestScripts::Record(std::string(1, m_Tag) + ":" + event); }

    char m_Tag;
};

// Receives a float tween's values.
class UITweenTarget final : public DerozEngine::EventSystems::UIBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Receive(float value) { s_Values.push_back(value); }
    void ReceiveColor(DerozEngine::Color value) { s_Colors.push_back(value); }

    static inline std::vector<float> s_Values;
    static inline std::vector<DerozEngine::Color> s_Colors;
};

// The view's screen, 320 x 480 pixels.
class UIGraphicTestScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return 320; }
    int GetHeight() const override { return 480; }
};

// The UI input scene with the real canvas, canvas renderer, canvas group and
// mesh classes: UI objects carry rect transforms.
class UIGraphicSceneTest : public UIInputSceneTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    void RegisterTestClasses() override;

    // An active object with a rect transform under the parent, then the
    // components added in order (a test object, see UISceneTest::Make).
    Deroz::GameObject& MakeUI(const char* name, Deroz::GameObject* parent, const std::vector<int32_t>& components);
    // A root canvas of the mode (0 overlay, 1 camera, 2 world).
    UI::Canvas& MakeCanvas(const char* name, int32_t mode);
    // A graphic with its canvas renderer under the parent, its rect set from
    // the corners (parent's space, pivot at the centre).
    UITestGraphic* MakeGraphic(const char* name, Deroz::GameObject& parent, char tag, float left, float bottom,
                               float right, float top);
    // The canvas's element list rebuilt and its renderers synced: depths set.
    static void Refresh(UI::Canvas& canvas);
    static void PerformUpdate();
    static UI::CanvasRenderer& RendererOf(Deroz::GameObject& gameObject);
    static void SetRect(Deroz::GameObject& gameObject, float left, float bottom, float right, float top);
    static void SetIgnoreParentGroups(UI::CanvasGroup& group);
    static DerozEngine::RectTransform* RectWrapper(Deroz::GameObject& gameObject);
    // The engine game object of a component wrapper.
    static Deroz::GameObject& NativeObject(DerozEngine::Component* component);

    UIGraphicTestScreen m_Screen;

public:
    // What the white texture's internal call answers: none unless a test
    // makes one.
    static inline DerozEngine::Texture2D* s_WhiteTexture = nullptr;
};
