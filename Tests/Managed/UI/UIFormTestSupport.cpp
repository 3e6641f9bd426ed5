#include "Tests/Managed/UI/UIFormTestSupport.h"

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/UI/Controls/InputField.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Text/Font.h"
#include "Tests/Managed/UI/UIFakeTextGenerator.h"
#include "Tests/Support/InternalCallStandIn.h"

namespace
{
using NativeFont = TextRenderingPrivate::Font;

void RegisterFormSceneFontClass()
{
    NativeFont::RegisterClassInfo();
}

int32_t PlatformStandIn()
{
    // Read at each call, so a test can change s_Platform midway and the next query sees it.
    return UIFormSceneTest::s_Platform;
}
} // namespace

void UIFormListener::OnEndEdit(System::String* text)
{
    s_Log.push_back(std::string(1, m_Tag) + ":end " + UIFormSceneTest::Utf8Of(text));
}

void UIFormListener::OnValueChanged(System::String* text)
{
    s_Log.push_back(std::string(1, m_Tag) + ":value " + UIFormSceneTest::Utf8Of(text));
}

void UIFormListener::OnIndex(const int32_t index)
{
    s_Log.push_back(std::string(1, m_Tag) + ":" + std::to_string(index));
}

char16_t UIFormListener::Upper(System::String* text, const int32_t charIndex, const char16_t addedChar)
{
    (void)text;
    (void)charIndex;
    // Tested before the range below, so 'x' gives 0 and never 'X'. Other letters from a to z move
    // down by 32, as 'a' (97) to 'A' (65); digits, capitals and non-ASCII units pass unchanged.
    if (addedChar == u'x')
        return 0;
    return addedChar >= u'a' && addedChar <= u'z' ? char16_t(addedChar - 32) : addedChar;
}

UIFormListener* UIFormListener::New(const char tag)
{
    UIFormListener* const listener = ManagedNew<UIFormListener>();
    listener->m_Tag = tag;
    return listener;
}

void UIFormSceneTest::RegisterTestClasses()
{
    UIControlSceneTest::RegisterTestClasses();
    // The native font class has to be registered before MakeFont can create an object of it.
    RegisterClassCallbacks(NativeFont::kClassID, &RegisterFormSceneFontClass, &NativeFont::InitializeClass, nullptr,
                           &NativeFont::CleanupClass);
}

void UIFormSceneTest::SetUp()
{
    static const bool standIns = []
    {
        RegisterAllInternalCallsOnce();
        StandInInternalCall("DerozEngine.Application::get_platform", &PlatformStandIn);
        return true;
    }();
    (void)standIns;
    // Restored for each test, since the value is static and an earlier test may have changed it.
    s_Platform = 8;
    UIFakeTextGenerator::Install();
    UIControlSceneTest::SetUp();
    if (GetGUIEventManager() == nullptr)
    {
        // The comma expression registers the callbacks once per process and yields true for the
        // static. The initialise callbacks below then create the manager, and run only while there
        // is none.
        static const bool registered = (GUIEventManager::RegisterInitCleanup(), true);
        (void)registered;
        ExecuteInitializeCallbacks();
    }
    // The manager outlives a test, so events left in its queue would otherwise reach the next one.
    GetGUIEventManager()->Clear();
    if (UIFormListener::s_Class == nullptr)
        RegisterManagedClass<UIFormListener>(ManagedImageFind("EngineTestScripts"), "", "UIFormListener")
            .Method<&UIFormListener::OnEndEdit>("OnEndEdit")
            .Method<&UIFormListener::OnValueChanged>("OnValueChanged")
            .Method<&UIFormListener::OnIndex>("OnIndex")
            .Method<&UIFormListener::Upper>("Upper");
    UIFormListener::s_Log.clear();
}

void UIFormSceneTest::TearDown()
{
    for (DerozEngine::GameObject* const root : m_Roots)
    {
        // A test may have destroyed a root itself; IsNone skips it so it isn't destroyed twice.
        if (!DerozEngine::UI::IsNone(root))
            DerozEngine::Object::DestroyImmediate(root);
    }
    m_Roots.clear();
    if (GetGUIEventManager() != nullptr)
        GetGUIEventManager()->Clear();
    UIControlSceneTest::TearDown();
}

DerozEngine::GameObject* UIFormSceneTest::Place(DerozEngine::GameObject* root, const float x, const float y,
                                                const float width, const float height)
{
    // Remembered before anything else, so TearDown destroys the root whatever happens to its
    // parent later.
    m_Roots.push_back(root);
    root->get_transform()->SetParent(Wrapper(CanvasObject())->get_transform(), false);
    auto* const rect = static_cast<DerozEngine::RectTransform*>(root->get_transform());
    // With both anchors on one point, the size delta is the size itself, and the centred pivot
    // makes (x, y) the centre measured from the canvas's lower left corner.
    rect->set_anchorMin(DerozEngine::Vector2::get_zero());
    rect->set_anchorMax(DerozEngine::Vector2::get_zero());
    rect->set_pivot(DerozEngine::Vector2(0.5f, 0.5f));
    rect->set_sizeDelta(DerozEngine::Vector2(width, height));
    rect->set_anchoredPosition(DerozEngine::Vector2(x, y));
    return root;
}

DerozEngine::Font* UIFormSceneTest::MakeFont()
{
    // No font data is loaded: the fake generator needs a font that exists, not its glyphs.
    NativeFont& font = *Create<NativeFont>(NativeFont::kClassID);
    font.m_FontSize = 16;
    font.m_ConvertCase = NativeFont::kDynamicConvertCase;
    return static_cast<DerozEngine::Font*>(GetOrCreateScriptingWrapper(&font));
}

DerozEngine::UI::InputField* UIFormSceneTest::MakeField(const float width, const float height)
{
    using DerozEngine::UI::InputField;
    DerozEngine::GameObject* const root =
        Place(DerozEngine::UI::DefaultControls::CreateInputField(s_NoSprites), 160, 240, width + 20, height + 13);
    InputField* const field = root->GetComponent<InputField>();
    // Without a font the fake generator's Populate fails and the field would have no characters to
    // place a caret by.
    field->get_textComponent()->set_font(MakeFont());
    using TextAction = DerozEngine::Events::EventAction<System::String*>;
    UIFormListener* const listener = UIFormListener::New('f');
    field->get_onEndEdit()->AddListener(static_cast<TextAction*>(
        System::Delegate::Create(TextAction::s_Class, listener, UIFindMethod(UIFormListener::s_Class, "OnEndEdit"))));
    field->get_onValueChanged()->AddListener(static_cast<TextAction*>(System::Delegate::Create(
        TextAction::s_Class, listener, UIFindMethod(UIFormListener::s_Class, "OnValueChanged"))));
    return field;
}

void UIFormSceneTest::QueueKey(const int32_t keyCode, const char16_t character, const int32_t modifiers)
{
    InputEvent event(0);
    event.type = InputEvent::kKeyDown;
    event.keyCode = uint16_t(keyCode);
    event.character = character;
    event.modifiers = modifiers;
    GetGUIEventManager()->QueueEvent(event);
}

void UIFormSceneTest::QueueCharacters(const char* text)
{
    // Each byte becomes one key-down event with key code 0, so the text should be ASCII: "ab"
    // queues two events.
    for (const char* c = text; *c != '\0'; ++c)
        QueueKey(0, char16_t(*c));
}

std::string UIFormSceneTest::Utf8Of(System::String* text)
{
    // Keeps a null string apart from an empty one in the logs.
    if (text == nullptr)
        return "<null>";
    char buffer[512];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

System::String* UIFormSceneTest::Managed(const char* text)
{
    return System::String::NewUtf8(text);
}
