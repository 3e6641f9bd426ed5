/*
 * Exercises GUI skins end to end: style lookup by name, the fallback error style, skin settings,
 * the current skin, the default font and window callbacks. The skin tests get their skins from the
 * fixture's MakeSkin, which builds a script component and returns its managed object, so lookups
 * also depend on the native object behind it. Current skin, callbacks and default font are static
 * or global state, so a test's steps build on one another and their order matters. GUI::get_skin
 * is usable only between BeginOnGUI and EndOnGUI, which is why the tests that read it open that
 * scope on display state 0 first.
 */
#include <string>
#include <vector>

#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemInterface.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/EventBindings.h"
#include "Runtime/IMGUI/GUIBindings.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace
{
using DerozEngine::GUISettings;
using DerozEngine::GUISkin;
using ManagedStyle = DerozEngine::GUIStyle;

System::String* Text(const char* text)
{
    return System::String::NewUtf8(text);
}

// Copies the text into a std::string so it can be compared with literals. The conversion gets the
// size of a 256-byte stack buffer, so this suits short names and messages only.
std::string Utf8(const System::String* text)
{
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

ManagedStyle* NamedStyle(const char* name)
{
    ManagedStyle* const style = ManagedStyle::New();
    style->set_name(Text(name));
    return style;
}

// The managed array gets exactly the list's length and order. Null entries are kept as null
// elements, which the tests use to put gaps among the custom styles.
System::ArrayOf<ManagedStyle*>* Styles(std::initializer_list<ManagedStyle*> styles)
{
    auto* const array = System::ArrayOf<ManagedStyle*>::From(
        System::Array::New(ManagedClassOf<ManagedStyle*>(), static_cast<uintptr_t>(styles.size())));
    int index = 0;
    for (ManagedStyle* const style : styles)
        array->Data()[index++] = style;
    return array;
}

// Skins as the engine makes them: a script component of the skin class whose
// managed object the engine constructs and enables.
class GUISkinTest : public EngineScriptingTest
{
protected:
    // The base fixture comes up before the GUI states and TearDown goes in reverse, so the states
    // exist only while the base environment does.
    void SetUp() override
    {
        EngineScriptingTest::SetUp();
        CreateGUIStates();
    }

    void TearDown() override
    {
        // The current skin is a static that would outlive the test, so it is dropped before the
        // objects it may refer to are torn down.
        GUISkin::s_Current = nullptr;
        DestroyGUIStates();
        EngineScriptingTest::TearDown();
    }

    // The name and the scripting class are set before PostLoadSetup, and only after that call is
    // the managed object fetched. Callers check the result for null before using it.
    GUISkin* MakeSkin(const char* name)
    {
        MonoBehaviour* const behaviour = Create<MonoBehaviour>(MonoBehaviour::kClassID);
        behaviour->Reset();
        behaviour->SetName(name);
        behaviour->SetScriptingClass(ScriptingFindClass("DerozEngine.dll", "DerozEngine", "GUISkin"), nullptr);
        behaviour->PostLoadSetup(4);
        return ManagedOf<GUISkin>(*behaviour);
    }
};

TEST_F(GUISkinTest, SlotsAndCustomStylesAreFoundIgnoringCaseAndLaterOnesWin)
{
    GUISkin* const skin = MakeSkin("Game");
    ASSERT_NE(nullptr, skin);
    // A new skin: one null custom style, a settings object, twenty named slots.
    ASSERT_NE(nullptr, skin->get_customStyles());
    EXPECT_EQ(1, skin->get_customStyles()->Length());
    ASSERT_NE(nullptr, skin->get_settings());
    // The custom array has one element, but it is null and adds nothing to the count.
    EXPECT_EQ(20, skin->GetStyleCount());
    for (const char* const name : GUISkin::kSlotNames)
        EXPECT_NE(nullptr, skin->TryFindStyle(Text(name))) << name;
    // The slot is stored as "button", so finding it by "Button" shows that case is ignored, and
    // comparing pointers shows that the slot's own style is returned, not a copy.
    EXPECT_EQ(skin->get_button(), skin->TryFindStyle(Text("Button")));
    EXPECT_EQ("button", Utf8(skin->get_button()->get_name()));

    ManagedStyle* const custom = NamedStyle("Button");
    ManagedStyle* const first = NamedStyle("title");
    ManagedStyle* const second = NamedStyle("TITLE");
    // Custom styles enter the cache after the slots, and a later equal name replaces the earlier
    // entry. "Button" takes over the existing "button" key, null is skipped, and "title" and
    // "TITLE" share one key whose last style wins. That leaves 20 slots plus 1 new key, hence 21.
    skin->set_customStyles(Styles({custom, nullptr, first, second}));
    EXPECT_EQ(custom, skin->TryFindStyle(Text("button")));
    EXPECT_EQ(second, skin->TryFindStyle(Text("Title")));
    EXPECT_EQ(21, skin->GetStyleCount());

    // Assigning a slot rebuilds the cache and renames the style.
    ManagedStyle* const label = NamedStyle("mine");
    skin->set_customStyles(nullptr);
    // Capture starts after the null assignment, so the single message counted below comes from the
    // calls that follow it. With the custom array gone, the count drops back to 20.
    LogCapture log;
    skin->set_label(label);
    EXPECT_EQ("label", Utf8(label->get_name()));
    EXPECT_EQ(label, skin->TryFindStyle(Text("LABEL")));
    EXPECT_EQ(20, skin->GetStyleCount());
    EXPECT_EQ(1, CountContaining(log, "no custom styles"));
}

TEST_F(GUISkinTest, AMissingStyleGivesTheRedErrorStyleAndOneWarning)
{
    GUISkin* const skin = MakeSkin("Game");
    ASSERT_NE(nullptr, skin);
    // Activating makes this the current skin, which the conversion from a name further down relies
    // on.
    skin->Activate();
    LogCapture log;
    ManagedStyle* const missing = skin->GetStyle(Text("nothing"));
    // The error style is one shared object, so a pointer comparison identifies it. This call falls
    // inside the log capture too, and must add no entry for the count of one to hold.
    EXPECT_EQ(GUISkin::get_errorStyle(), missing);
    EXPECT_TRUE(missing->get_stretchHeight());
    EXPECT_FLOAT_EQ(1.0f, missing->get_normal()->get_textColor().r);
    EXPECT_FLOAT_EQ(0.0f, missing->get_normal()->get_textColor().g);
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_NE(std::string::npos, log.Entries()[0].text.find("'nothing'"));
    EXPECT_NE(std::string::npos, log.Entries()[0].text.find("'Game'"));
    EXPECT_NE(std::string::npos, log.Entries()[0].text.find("event type"));

    // A name converts through the current skin.
    EXPECT_EQ(skin->get_box(), ManagedStyle::op_Implicit(Text("Box")));
    GUISkin::s_Current = nullptr;
    // "box" is a slot name, yet without a current skin there is nothing to search, so even a valid
    // name gives the error style.
    EXPECT_EQ(GUISkin::get_errorStyle(), ManagedStyle::op_Implicit(Text("box")));
}

TEST_F(GUISkinTest, ADestroyedSkinFindsNothingAndGivesTheErrorStyle)
{
    GUISkin* const skin = MakeSkin("Gone");
    ASSERT_NE(nullptr, skin);
    // Finding the style while the skin is alive proves that the null result below is due to the
    // destruction and not to a missing name.
    EXPECT_NE(nullptr, skin->TryFindStyle(Text("box")));
    // Only the native object is destroyed. The managed skin can still be called, and its lookups
    // must notice that the object behind it is gone.
    DestroyObjectNow(static_cast<Object*>(GetCachedPtrFromScriptingWrapper(reinterpret_cast<ScriptingObject>(skin))));
    LogCapture log;
    EXPECT_EQ(nullptr, skin->TryFindStyle(Text("box")));
    EXPECT_EQ(GUISkin::get_errorStyle(), skin->GetStyle(Text("box")));
    // Two lookups, one through TryFindStyle and one through GetStyle, account for the two
    // messages.
    EXPECT_EQ(2, CountContaining(log, "was destroyed"));
}

TEST_F(GUISkinTest, SettingsReportThePlatformFlashPeriodAndTheCursorBlinks)
{
    GUISettings* const settings = GUISettings::New();
    EXPECT_FLOAT_EQ(2.0f, settings->get_cursorFlashSpeed());
    // Zero is a value in its own right: it is reported as set and not replaced by the platform's
    // period of 2.
    settings->m_CursorFlashSpeed = 0.0f;
    EXPECT_FLOAT_EQ(0.0f, settings->get_cursorFlashSpeed());
    EXPECT_FLOAT_EQ(0.5f, settings->get_selectionColor().r);
    EXPECT_TRUE(settings->get_wordOnDoubleClick());

    const DerozEngine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    struct Case
    {
        float speed;
        float elapsed;
        float alpha;
    };
    // The speed is the length of a full blink: visible in the first half, hidden in the second.
    // With speed 1, 0.49 is visible and exactly 0.5 is already hidden, while 1.2 wraps to 0.2 and
    // is visible again. Speed 0 turns blinking off, so the alpha stays 1 and no period is divided
    // by.
    const Case cases[] = {{1.0f, 0.0f, 1.0f},  {1.0f, 0.49f, 1.0f}, {1.0f, 0.5f, 0.0f},
                          {1.0f, 0.99f, 0.0f}, {1.0f, 1.2f, 1.0f},  {0.0f, 0.7f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.alpha, ManagedStyle::GetCursorFlashColor(white, c.speed, c.elapsed).a)
            << c.speed << " " << c.elapsed;
}
} // namespace

namespace GUISkinTestTypes
{
// Counts the skin-changed callbacks.
class SkinChangeCounter final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void OnSkinChanged() { ++s_Changes; }
    inline static int s_Changes = 0;
};

// A window function that notes its identifier and the skin current in it.
class WindowProbe final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void OnWindow(const int32_t id)
    {
        // The skin is read while the function runs, because after a successful call the outer skin
        // is current again and the window's own could no longer be seen.
        s_ID = id;
        s_Skin = DerozEngine::GUI::get_skin();
    }
    inline static int32_t s_ID = 0;
    inline static DerozEngine::GUISkin* s_Skin = nullptr;
};
} // namespace GUISkinTestTypes

namespace
{
using GUISkinTestTypes::SkinChangeCounter;
using GUISkinTestTypes::WindowProbe;

// Returns the first method that matches, so overloads are not told apart, and null when there is
// none.
const ManagedMethod* FindMethod(const ManagedClass* klass, const char* name)
{
    for (const ManagedMethod* const method : klass->methods)
    {
        if (method->name == name)
            return method;
    }
    return nullptr;
}

TEST_F(GUISkinTest, TheGUISkinIsMadeCurrentTellsItsCallbacksAndEnumeratesItsStyles)
{
    GUISkin* const skin = MakeSkin("Game");
    ASSERT_NE(nullptr, skin);
    skin->set_customStyles(Styles({NamedStyle("title")}));

    // Outside OnGUI the property raises.
    EXPECT_THROW(DerozEngine::GUI::get_skin(), AotExceptionWrapper);

    // The class handle is static, so the check keeps a class that is already registered from being
    // registered again.
    if (SkinChangeCounter::s_Class == nullptr)
        RegisterManagedClass<SkinChangeCounter>(ManagedImageFind("EngineTestScripts"), "", "SkinChangeCounter")
            .Method<&SkinChangeCounter::OnSkinChanged>("OnSkinChanged",
                                                       kMethodAttributePublic | kMethodAttributeStatic);
    SkinChangeCounter::s_Changes = 0;
    // The target is null because the callback is a static method. It is installed before set_skin
    // so that the first change is counted.
    GUISkin::s_SkinChangedCallbacks = static_cast<DerozEngine::GUISkinChangedCallback*>(
        System::Delegate::Create(DerozEngine::GUISkinChangedCallback::s_Class, nullptr,
                                 FindMethod(SkinChangeCounter::s_Class, "OnSkinChanged")));
    ControlIDList list;
    DisplayGUIState& state = *GetGUIState(0);
    // From here until EndOnGUI the skin property can be read; the same getter raised just above,
    // outside this scope.
    state.BeginOnGUI(list);
    DerozEngine::GUI::set_skin(skin);
    EXPECT_EQ(skin, DerozEngine::GUI::get_skin());
    EXPECT_EQ(skin, GUISkin::s_Current);
    EXPECT_EQ(1, SkinChangeCounter::s_Changes);
    // Null falls back to the default skin (none in this scene).
    DerozEngine::GUI::set_skin(nullptr);
    EXPECT_EQ(nullptr, DerozEngine::GUI::get_skin());
    state.EndOnGUI();
    // The callback list is static too; left in place, it would keep calling the counter when later
    // tests change skins.
    GUISkin::s_SkinChangedCallbacks = nullptr;

    // The twenty slots, then the custom style, in the cache's order.
    System::Collections::IEnumerator* const styles = skin->GetEnumerator();
    std::vector<std::string> names;
    while (styles->MoveNext())
        names.push_back(Utf8(static_cast<ManagedStyle*>(styles->get_Current())->get_name()));
    ASSERT_EQ(21u, names.size());
    EXPECT_EQ("box", names[0]);
    EXPECT_EQ("scrollview", names[19]);
    EXPECT_EQ("title", names[20]);

    // The offsets of a style: text and removal from a rect.
    DerozEngine::RectOffset* const padding = skin->get_box()->get_padding();
    // Four different values make a mix-up of sides visible in both the text and the rect.
    padding->set_left(1);
    padding->set_right(2);
    padding->set_top(3);
    padding->set_bottom(4);
    EXPECT_EQ("RectOffset (l:1 r:2 t:3 b:4)", Utf8(padding->ToString()));
    // Left and top move the origin, and both sides of an axis shrink the size: x 10+1=11, y
    // 20+3=23, width 100-(1+2)=97, height 50-(3+4)=43.
    const DerozEngine::Rect inner = padding->Remove(DerozEngine::Rect(10.0f, 20.0f, 100.0f, 50.0f));
    EXPECT_TRUE(DerozEngine::Rect::op_Equality(DerozEngine::Rect(11.0f, 23.0f, 97.0f, 43.0f), inner));
}

TEST_F(GUISkinTest, AnActivatedSkinsFontIsTheDefaultWhateverSetTheDefaultSince)
{
    // Font wrappers as bound to live objects (identifiers 41 and 42); one is
    // destroyed on the way.
    GUISkin* const first = MakeSkin("First");
    GUISkin* const second = MakeSkin("Second");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // The first skin's native object stands in for a font's. The wrappers only need a non-null
    // pointer to count as alive, and it must stay valid while they use it.
    Object* const live = GetCachedPtrFromScriptingWrapper(reinterpret_cast<ScriptingObject>(first));
    const auto makeFont = [live](const int32_t instanceID)
    {
        auto* const font = ManagedNew<DerozEngine::Font>();
        SetCachedPtrOfScriptingWrapper(reinterpret_cast<ScriptingObject>(font), live);
        // Both fonts share the same pointer, so the identifier is what tells them apart in the
        // expected results.
        SetInstanceIDOfScriptingWrapper(reinterpret_cast<ScriptingObject>(font), instanceID);
        return font;
    };
    DerozEngine::Font* const firstFont = makeFont(41);
    first->set_font(firstFont);
    second->set_font(makeFont(42));

    struct Step
    {
        const char* what;
        void (*run)(GUISkin* first, GUISkin* second, DerozEngine::Font* firstFont);
        int32_t defaultFont;
    };
    // The rows run in order on the same skins, each starting from the default font the previous
    // one left. "first after that" is the telling one: the first skin was the last one activated,
    // but the default was cleared to 0 in between, so Activate must set 41 again and not skip the
    // work because its skin has not changed.
    const Step steps[] = {
        {"first activated", [](GUISkin* const a, GUISkin*, DerozEngine::Font*) { a->Activate(); }, 41},
        {"first again", [](GUISkin* const a, GUISkin*, DerozEngine::Font*) { a->Activate(); }, 41},
        {"second activated", [](GUISkin*, GUISkin* const b, DerozEngine::Font*) { b->Activate(); }, 42},
        {"first back", [](GUISkin* const a, GUISkin*, DerozEngine::Font*) { a->Activate(); }, 41},
        {"default set elsewhere", [](GUISkin*, GUISkin*, DerozEngine::Font*) { ManagedStyle::SetDefaultFont(nullptr); },
         0},
        {"first after that", [](GUISkin* const a, GUISkin*, DerozEngine::Font*) { a->Activate(); }, 41},
        {"its font destroyed",
         [](GUISkin* const a, GUISkin*, DerozEngine::Font* const font)
         {
             // Clearing the pointer makes the wrapper look destroyed although it keeps identifier
             // 41. Activating must then give 0, not the stale identifier.
             SetCachedPtrOfScriptingWrapper(reinterpret_cast<ScriptingObject>(font), nullptr);
             a->Activate();
         },
         0},
    };
    for (const Step& step : steps)
    {
        step.run(first, second, firstFont);
        EXPECT_EQ(step.defaultFont, GetGUIStyleDefaultFont()) << step.what;
    }
}

TEST_F(GUISkinTest, AWindowFunctionRunsWithItsSkinAndTheOuterSkinComesBack)
{
    if (WindowProbe::s_Class == nullptr)
        RegisterManagedClass<WindowProbe>(ManagedImageFind("EngineTestScripts"), "", "WindowProbe")
            .Method<&WindowProbe::OnWindow>("OnWindow", kMethodAttributePublic | kMethodAttributeStatic);
    auto* const function = static_cast<DerozEngine::GUIWindowCallback*>(System::Delegate::Create(
        DerozEngine::GUIWindowCallback::s_Class, nullptr, FindMethod(WindowProbe::s_Class, "OnWindow")));
    GUISkin* const outer = MakeSkin("Outer");
    GUISkin* const inner = MakeSkin("Inner");
    ControlIDList list;
    DisplayGUIState& state = *GetGUIState(0);
    DerozEngine::Event::Internal_MakeMasterEventCurrent(0);
    // The master event is made current first, and its type is set before the GUI scope opens, so
    // the window call runs as part of a repaint.
    state.GetCurrentEvent().type = InputEvent::kRepaint;
    state.BeginOnGUI(list);
    DerozEngine::GUI::set_skin(outer);
    // The inner skin applies only for the duration of the call: the probe sees it together with
    // identifier 7, and the outer skin is current once the call returns.
    DerozEngine::GUI::CallWindowDelegate(function, 7, inner, 0, 0.0f, 0.0f, ManagedStyle::get_none());
    EXPECT_EQ(7, WindowProbe::s_ID);
    EXPECT_EQ(inner, WindowProbe::s_Skin);
    EXPECT_EQ(outer, DerozEngine::GUI::get_skin());
    // A failing function skips the steps after it: its window's skin stays.
    EXPECT_THROW(DerozEngine::GUI::CallWindowDelegate(nullptr, 8, inner, 0, 0.0f, 0.0f, ManagedStyle::get_none()),
                 AotExceptionWrapper);
    // The exception leaves before the outer skin is restored. The GUI scope is still open, so the
    // property can be read, and EndOnGUI still has to close it.
    EXPECT_EQ(inner, DerozEngine::GUI::get_skin());
    state.EndOnGUI();
}
} // namespace
