#include <gtest/gtest.h>

#include <string>

#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/UIKit/EventScript.h"
#include "Platform/UIKit/TextInput.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Platform/KeyboardBindings.h"
#include "Runtime/Platform/OnScreenKeyboard.h"
#include "Tests/Support/LogCapture.h"

namespace KeyboardBindingsTestTypes
{
// The managed keyboard as the bindings see it: the record in its first field.
class Keyboard : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void* m_Ptr;
};

void RegisterKeyboardTestImage()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ManagedImage* const image = ManagedImageCreate("KeyboardBindingsTests", "KeyboardBindingsTests.dll");
    RegisterManagedClass<Keyboard>(image, "KeyboardBindingsTests", "Keyboard").Field(DEROZ_FIELD(Keyboard, m_Ptr));
}
} // namespace KeyboardBindingsTestTypes

namespace
{
using KeyboardBindingsTestTypes::Keyboard;

std::string TextOf(ScriptingString text)
{
    char buffer[256];
    ManagedStringToUtf8(static_cast<System::String*>(text), buffer, sizeof(buffer));
    return buffer;
}

ScriptingStringArg StringArg(const char* text)
{
    return ScriptingStringArg{text != nullptr ? System::String::NewUtf8(text) : nullptr};
}

class KeyboardBindingsTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        KeyboardBindingsTestTypes::RegisterKeyboardTestImage();
        KeyboardSetInputHidden(false);
    }
    void TearDown() override
    {
        DestroyKeyboard();
        UIKeyboard::Reset();
    }
    static Keyboard* Open(int type, const char* text, bool multiline = false)
    {
        Keyboard* const keyboard = ManagedNew<Keyboard>();
        TouchScreenKeyboard_InternalConstructorHelperArguments arguments{type, 1, multiline ? 7u : 0u, 0, 0};
        TouchScreenKeyboard_InternalConstructorHelper(ScriptingPtrArg{keyboard}, &arguments, StringArg(text),
                                                      StringArg("placeholder"));
        return keyboard;
    }
};

TEST_F(KeyboardBindingsTests, AKeyboardObjectDrivesThePlatformKeyboardUntilDestroyed)
{
    Keyboard* const keyboard = Open(0, "start", true);
    const ScriptingPtrArg self{keyboard};
    ASSERT_NE(keyboard->m_Ptr, nullptr);
    // Without the shell's hook the request shows the keyboard at once.
    EXPECT_TRUE(TouchScreenKeyboard_get_active(self));
    EXPECT_NE(UIKeyboard::firstResponder(), nullptr);
    EXPECT_EQ(TextOf(TouchScreenKeyboard_get_text(self)), "start");
    TouchScreenKeyboard_set_text(self, StringArg("set"));
    EXPECT_EQ(TextOf(TouchScreenKeyboard_get_text(self)), "set");
    TouchScreenKeyboard_set_active(self, false);
    EXPECT_TRUE(TouchScreenKeyboard_get_done(self));
    EXPECT_FALSE(TouchScreenKeyboard_get_wasCanceled(self));
    EXPECT_EQ(UIKeyboard::firstResponder(), nullptr);

    TouchScreenKeyboard_Destroy(self);
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    TouchScreenKeyboard_Destroy(self);
    // A destroyed keyboard answers the defaults and never shows.
    EXPECT_EQ(TextOf(TouchScreenKeyboard_get_text(self)), "");
    EXPECT_FALSE(TouchScreenKeyboard_get_done(self));
    TouchScreenKeyboard_set_active(self, true);
    EXPECT_EQ(UIKeyboard::firstResponder(), nullptr);
    EXPECT_FALSE(TouchScreenKeyboard_get_active(self));
    TouchScreenKeyboard_set_text(self, StringArg("ignored"));
    EXPECT_EQ(KeyboardGetText(), "set");

    // Never constructed, or null: the same defaults.
    Keyboard* const blank = ManagedNew<Keyboard>();
    EXPECT_EQ(TextOf(TouchScreenKeyboard_get_text(ScriptingPtrArg{blank})), "");
    EXPECT_FALSE(TouchScreenKeyboard_get_wasCanceled(ScriptingPtrArg{nullptr}));
}

TEST_F(KeyboardBindingsTests, HideInputNeedsNoKeyboardObject)
{
    TouchScreenKeyboard_set_hideInput(true);
    Keyboard* const keyboard = Open(0, nullptr);
    EXPECT_TRUE(GetKeyboardEditView()->hidden());
    TouchScreenKeyboard_set_hideInput(false);
    EXPECT_FALSE(GetKeyboardEditView()->hidden());
    TouchScreenKeyboard_Destroy(ScriptingPtrArg{keyboard});
}

TEST_F(KeyboardBindingsTests, TextTypedInAnEventsFileReachesTheScriptsKeyboard)
{
    EventScript events;
    ASSERT_TRUE(events.Parse("#1 text \"caf\xC3\xA9\"\n#2 text \" \\\"ok\\\"\\\\\"\n#3 key-return\n#4 text \"more\"\n",
                             "typing"));
    Keyboard* const keyboard = Open(0, "");
    const ScriptingPtrArg self{keyboard};
    events.DeliverDueEvents(1);
    EXPECT_EQ(TextOf(TouchScreenKeyboard_get_text(self)), "caf\xC3\xA9");
    events.DeliverDueEvents(2);
    EXPECT_EQ(TextOf(TouchScreenKeyboard_get_text(self)), "caf\xC3\xA9 \"ok\"\\");
    EXPECT_FALSE(TouchScreenKeyboard_get_done(self));
    events.DeliverDueEvents(4);
    EXPECT_TRUE(TouchScreenKeyboard_get_done(self));
    EXPECT_FALSE(TouchScreenKeyboard_get_wasCanceled(self));
    // Typed after the input closed: nobody takes it.
    EXPECT_EQ(TextOf(TouchScreenKeyboard_get_text(self)), "caf\xC3\xA9 \"ok\"\\");
    TouchScreenKeyboard_Destroy(self);

    ASSERT_TRUE(events.Parse("#1 text \"typed\"\n#2 key-cancel\n", "cancel"));
    Keyboard* const canceled = Open(0, "initial");
    events.DeliverDueEvents(2);
    EXPECT_TRUE(TouchScreenKeyboard_get_wasCanceled(ScriptingPtrArg{canceled}));
    EXPECT_EQ(TextOf(TouchScreenKeyboard_get_text(ScriptingPtrArg{canceled})), "initial");
    TouchScreenKeyboard_Destroy(ScriptingPtrArg{canceled});
}

TEST(KeyboardEventLineTests, MalformedTextLinesAreRefused)
{
    LogCapture log;
    for (const char* line : {"#1 text \"open\n", "#1 text \"bad\\q\"\n", "#1 text \"a\" b\n", "#1 text plain\n",
                             "#1 text\n", "#1 key-return now\n", "#1 key-escape\n"})
    {
        EventScript events;
        EXPECT_FALSE(events.Parse(line, "bad")) << line;
    }
    EventScript events;
    ASSERT_TRUE(events.Parse("#1 text \"\"\n#1 text  \"a\tb\"  \n", "good"));
    ASSERT_EQ(events.GetEntries().size(), 2u);
    EXPECT_EQ(events.GetText(events.GetEntries()[0]), "");
    EXPECT_EQ(events.GetText(events.GetEntries()[1]), "a\tb");
}
} // namespace
