#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Managed/UI/Controls/DefaultControls.h"
#include "Tests/Managed/UI/UIControlTestSupport.h"

namespace DerozEngine
{
class Font;
class GameObject;
} // namespace DerozEngine

namespace DerozEngine::UI
{
class InputField;
class Dropdown;
} // namespace DerozEngine::UI

// Receives the form controls' events and records them as "<tag>:<value>".
class UIFormListener final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void OnEndEdit(System::String* text);
    void OnValueChanged(System::String* text);
    void OnIndex(int32_t index);
    char16_t Upper(System::String* text, int32_t charIndex, char16_t addedChar);

    static UIFormListener* New(char tag);

    char m_Tag;
    static inline std::vector<std::string> s_Log;
};

// The control scene with dynamic fonts and texts laid out by the fake text
// generator (10 x 20 pixels a character), the runtime platform code a test
// sets (8, with the on-screen keyboard, unless changed) and controls built
// by the default builders under the overlay canvas.
class UIFormSceneTest : public UIControlSceneTest
{
protected:
    void RegisterTestClasses() override;
    void SetUp() override;
    void TearDown() override;

    // A root the builders made, placed with its centre at (x, y) and sized
    // width x height; destroyed by TearDown.
    DerozEngine::GameObject* Place(DerozEngine::GameObject* root, float x, float y, float width, float height);
    // A default input field whose label is width x height pixels (the body
    // adds 20 x 13), at the screen's centre, listened to with tag 'f'.
    DerozEngine::UI::InputField* MakeField(float width = 100.0f, float height = 20.0f);
    DerozEngine::Font* MakeFont();
    // A key-down event in the GUI event queue.
    static void QueueKey(int32_t keyCode, char16_t character = 0, int32_t modifiers = 0);
    static void QueueCharacters(const char* text);
    static System::String* Managed(const char* text);

    static inline DerozEngine::UI::DefaultControls::Resources s_NoSprites{};

    std::vector<DerozEngine::GameObject*> m_Roots;

public:
    static std::string Utf8Of(System::String* text);
    // What Application.platform answers.
    static inline int32_t s_Platform = 8;
};
