/*
 * Records the events that UI controls raise and builds the scene and controls that raise them. The
 * listener's logs and hook are static and outlive a test, so SetUp resets them before the test
 * body runs. A control made here has two halves that must agree, a drawn graphic and a rectangle
 * in the raycaster's target list, and MakeHitGraphic creates both from the same numbers. The
 * colour helpers read the result back from the canvas renderer and compare it within a tolerance.
 */
#include "Tests/Managed/UI/UIControlTestSupport.h"

#include <cmath>
#include <sstream>

#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Objects/Transform/RectTransform.h"

void UIControlListener::OnClick()
{
    // The hook runs before the entry is written, so it sees the log without this event, and
    // anything it logs itself comes first.
    if (s_Hook != nullptr)
        s_Hook();
    s_Log.push_back(std::string(1, m_Tag) + ":click");
}

void UIControlListener::OnToggle(const bool on)
{
    if (s_Hook != nullptr)
        s_Hook();
    s_Log.push_back(std::string(1, m_Tag) + (on ? ":on" : ":off"));
}

void UIControlListener::OnValue(const float value)
{
    // The float is kept exactly here, while the text below has the stream's default six
    // significant digits: with tag 's', 0.5 logs as "s:0.5" and one third as "s:0.333333".
    s_Values.push_back(value);
    std::ostringstream text;
    text << m_Tag << ":" << value;
    s_Log.push_back(text.str());
}

UIControlListener* UIControlListener::New(const char tag)
{
    UIControlListener* const listener = ManagedNew<UIControlListener>();
    listener->m_Tag = tag;
    return listener;
}

void UIControlSceneTest::SetUp()
{
    UIGraphicSceneTest::SetUp();
    if (UIControlListener::s_Class == nullptr)
        RegisterManagedClass<UIControlListener>(ManagedImageFind("EngineTestScripts"), "", "UIControlListener")
            .Method<&UIControlListener::OnClick>("OnClick")
            .Method<&UIControlListener::OnToggle>("OnToggle")
            .Method<&UIControlListener::OnValue>("OnValue");
    UIControlListener::s_Log.clear();
    UIControlListener::s_Values.clear();
    UIControlListener::s_Hook = nullptr;
    m_Canvas = &MakeCanvas("canvas", 0);
    m_Module = MakeEventSystem();
    Step();
}

void UIControlSceneTest::TearDown()
{
    // Dropped before the scene comes down, so an event raised during teardown can't run a hook of
    // the finished test.
    UIControlListener::s_Hook = nullptr;
    UIGraphicSceneTest::TearDown();
}

Deroz::GameObject& UIControlSceneTest::MakeHitGraphic(const char* name, const float left, const float bottom,
                                                      const float right, const float top, Deroz::GameObject* parent)
{
    UITestGraphic* const graphic =
        MakeGraphic(name, parent != nullptr ? *parent : CanvasObject(), name[0], left, bottom, right, top);
    Deroz::GameObject& gameObject = NativeObject(graphic);
    UIRectRaycaster::s_Targets.push_back({&gameObject, left, bottom, right, top});
    return gameObject;
}

Deroz::GameObject& UIControlSceneTest::MakeStretched(const char* name, Deroz::GameObject& parent,
                                                     const float widthDelta, const float heightDelta)
{
    Deroz::GameObject& gameObject = MakeUI(name, &parent, {});
    ::UI::RectTransform& rect = *CastToRectTransform(&TransformOf(gameObject));
    // With the anchors on the parent's corners, the size is the parent's plus the delta. The
    // centred pivot splits the delta evenly: 4 on a 16 wide parent gives 20, 2 beyond each side.
    rect.SetAnchorMin(Vector2f(0.0f, 0.0f));
    rect.SetAnchorMax(Vector2f(1.0f, 1.0f));
    rect.SetPivot(Vector2f(0.5f, 0.5f));
    rect.SetSizeDelta(Vector2f(widthDelta, heightDelta));
    rect.SetAnchoredPosition(Vector2f(0.0f, 0.0f));
    rect.UpdateRectAndNotify();
    return gameObject;
}

void UIControlSceneTest::NoFade(DerozEngine::UI::Selectable* control)
{
    // This is a local copy of the block, so the change takes effect only through set_colors.
    DerozEngine::UI::ColorBlock colors = control->get_colors();
    colors.m_FadeDuration = 0.0f;
    control->set_colors(colors);
}

DerozEngine::Color UIControlSceneTest::Tint(DerozEngine::Component* control)
{
    const ColorRGBAf& color = RendererOf(NativeObject(control)).GetColor();
    return DerozEngine::Color{color.r, color.g, color.b, color.a};
}

DerozEngine::Color UIControlSceneTest::Scaled(const DerozEngine::Color color, const float factor)
{
    // Alpha is scaled too: (1, 0.5, 0, 1) by 0.5 gives (0.5, 0.25, 0, 0.5).
    return DerozEngine::Color{color.r * factor, color.g * factor, color.b * factor, color.a * factor};
}

::testing::AssertionResult SameColor(const DerozEngine::Color& expected, const DerozEngine::Color& actual)
{
    const float tolerance = 1e-4f;
    // Each channel is checked on its own, so 0.8 matches 0.80005 but not 0.8002. A NaN fails its
    // comparison and is reported as a mismatch.
    if (std::fabs(expected.r - actual.r) <= tolerance && std::fabs(expected.g - actual.g) <= tolerance &&
        std::fabs(expected.b - actual.b) <= tolerance && std::fabs(expected.a - actual.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ", " << expected.a << ") got (" << actual.r << ", " << actual.g << ", "
                                         << actual.b << ", " << actual.a << ")";
}
