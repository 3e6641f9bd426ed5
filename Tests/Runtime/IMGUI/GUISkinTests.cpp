#include <string>

#include "Managed/Engine/IMGUI/GUISkin.h"
#include "Managed/Engine/IMGUI/GUIStyle.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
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
    void SetUp() override
    {
        EngineScriptingTest::SetUp();
        CreateGUIStates();
    }

    void TearDown() override
    {
        GUISkin::s_Current = nullptr;
        DestroyGUIStates();
        EngineScriptingTest::TearDown();
    }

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
    EXPECT_EQ(20, skin->GetStyleCount());
    for (const char* const name : GUISkin::kSlotNames)
        EXPECT_NE(nullptr, skin->TryFindStyle(Text(name))) << name;
    EXPECT_EQ(skin->get_button(), skin->TryFindStyle(Text("Button")));
    EXPECT_EQ("button", Utf8(skin->get_button()->get_name()));

    ManagedStyle* const custom = NamedStyle("Button");
    ManagedStyle* const first = NamedStyle("title");
    ManagedStyle* const second = NamedStyle("TITLE");
    skin->set_customStyles(Styles({custom, nullptr, first, second}));
    EXPECT_EQ(custom, skin->TryFindStyle(Text("button")));
    EXPECT_EQ(second, skin->TryFindStyle(Text("Title")));
    EXPECT_EQ(21, skin->GetStyleCount());

    // Assigning a slot rebuilds the cache and renames the style.
    ManagedStyle* const label = NamedStyle("mine");
    skin->set_customStyles(nullptr);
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
    skin->Activate();
    LogCapture log;
    ManagedStyle* const missing = skin->GetStyle(Text("nothing"));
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
    EXPECT_EQ(GUISkin::get_errorStyle(), ManagedStyle::op_Implicit(Text("box")));
}

TEST_F(GUISkinTest, ADestroyedSkinFindsNothingAndGivesTheErrorStyle)
{
    GUISkin* const skin = MakeSkin("Gone");
    ASSERT_NE(nullptr, skin);
    EXPECT_NE(nullptr, skin->TryFindStyle(Text("box")));
    DestroyObjectNow(static_cast<Object*>(GetCachedPtrFromScriptingWrapper(reinterpret_cast<ScriptingObject>(skin))));
    LogCapture log;
    EXPECT_EQ(nullptr, skin->TryFindStyle(Text("box")));
    EXPECT_EQ(GUISkin::get_errorStyle(), skin->GetStyle(Text("box")));
    EXPECT_EQ(2, CountContaining(log, "was destroyed"));
}

TEST_F(GUISkinTest, SettingsReportThePlatformFlashPeriodAndTheCursorBlinks)
{
    GUISettings* const settings = GUISettings::New();
    EXPECT_FLOAT_EQ(2.0f, settings->get_cursorFlashSpeed());
    settings->m_CursorFlashSpeed = 0.0f;
    EXPECT_FLOAT_EQ(0.0f, settings->get_cursorFlashSpeed());
    EXPECT_FLOAT_EQ(0.5f, settings->get_selectionColor().r);
    EXPECT_TRUE(settings->get_wordOnDoubleClick());

    const DerozEngine::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    struct Case
    {
        float speed;
        float elapsed;
        float alpha;
    };
    const Case cases[] = {{1.0f, 0.0f, 1.0f},  {1.0f, 0.49f, 1.0f}, {1.0f, 0.5f, 0.0f},
                          {1.0f, 0.99f, 0.0f}, {1.0f, 1.2f, 1.0f},  {0.0f, 0.7f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.alpha, ManagedStyle::GetCursorFlashColor(white, c.speed, c.elapsed).a)
            << c.speed << " " << c.elapsed;
}
} // namespace
