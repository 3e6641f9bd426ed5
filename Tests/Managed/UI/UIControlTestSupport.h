#pragma once

#include <string>
#include <vector>

#include "Managed/Engine/Math/Color.h"
#include "Managed/UI/Controls/SelectableRecords.h"
#include "Tests/Managed/UI/UIGraphicTestSupport.h"

namespace DerozEngine::UI
{
class Selectable;
}

// Receives the controls' events and records them as "<tag>:<value>".
class UIControlListener final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void OnClick();
    void OnToggle(bool on);
    void OnValue(float value);

    static UIControlListener* New(char tag);

    char m_Tag;
    static inline std::vector<std::string> s_Log;
    static inline std::vector<float> s_Values;
    // Run by OnClick/OnToggle before recording, when set.
    static inline void (*s_Hook)() = nullptr;
};

// An overlay canvas over the 320 x 480 screen, an event system whose rect
// raycaster hits the controls, and controls whose test graphic is their
// target: their rects are screen pixels.
class UIControlSceneTest : public UIGraphicSceneTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    Deroz::GameObject& CanvasObject() { return m_Canvas->GetGameObject(); }

    // A control over a test graphic; colour changes apply at once (fade 0).
    template <class T>
    T* MakeControl(const char* name, float left, float bottom, float right, float top,
                   Deroz::GameObject* parent = nullptr)
    {
        Deroz::GameObject& gameObject = MakeHitGraphic(name, left, bottom, right, top, parent);
        T* const control = Add<T>(gameObject);
        NoFade(control);
        return control;
    }
    Deroz::GameObject& MakeHitGraphic(const char* name, float left, float bottom, float right, float top,
                                      Deroz::GameObject* parent);
    // A child that fills its parent; its size delta widens it.
    Deroz::GameObject& MakeStretched(const char* name, Deroz::GameObject& parent, float widthDelta = 0.0f,
                                     float heightDelta = 0.0f);
    static void NoFade(DerozEngine::UI::Selectable* control);
    // The colour the control's renderer holds.
    static DerozEngine::Color Tint(DerozEngine::Component* control);
    static DerozEngine::Color Scaled(DerozEngine::Color color, float factor);

    ::UI::Canvas* m_Canvas = nullptr;
    DerozEngine::EventSystems::StandaloneInputModule* m_Module = nullptr;
};

::testing::AssertionResult SameColor(const DerozEngine::Color& expected, const DerozEngine::Color& actual);
