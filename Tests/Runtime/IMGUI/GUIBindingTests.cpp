/*
 * Checks the managed GUI classes against the engine's real internal calls. Each test starts with
 * the runtime up and the engine image, the internal calls and two small test classes registered,
 * on top of the display states of GUIStateTest. Calls that need an OnGUI in progress go through
 * InOnGUI, which opens the state and its clip on display 0 and closes both afterwards. A managed
 * failure arrives as an AotExceptionWrapper, so the tests catch that and, where it matters, look
 * at the class or message of the exception inside.
 */
#include <functional>
#include <string>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Rendering/GUILayer.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/EventBindings.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Runtime/IMGUI/IMGUITestSupport.h"
#include "Tests/Support/InternalCallStandIn.h"

namespace IMGUIBindingTestTypes
{
// Two state-object types for one control.
class StateA final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Empty, but needed: Register binds it as the .ctor of the class.
    void Construct() {}
};

class StateB final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() {}
};

inline void Register()
{
    // A static local runs its initialiser once, so the SetUp of each later test passes over it and
    // neither class is registered twice.
    static const bool registered = []
    {
        RegisterManagedClass<StateA>(GetDerozEngineImage(), "DerozEngineTests", "StateA")
            .Method<&StateA::Construct>(".ctor");
        RegisterManagedClass<StateB>(GetDerozEngineImage(), "DerozEngineTests", "StateB")
            .Method<&StateB::Construct>(".ctor");
        return true;
    }();
    (void)registered;
}
} // namespace IMGUIBindingTestTypes

namespace
{
using DerozEngine::Color;
using DerozEngine::GUIAbortError;
using DerozEngine::GUIClip;
using DerozEngine::GUIContent;
using DerozEngine::GUIControlStateCache;
using DerozEngine::GUIUtility;
using DerozEngine::Matrix4x4;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using ManagedStyle = DerozEngine::GUIStyle;
using ManagedStyleState = DerozEngine::GUIStyleState;

// Copies a managed string into a std::string by way of a 256-byte buffer, so it is meant for the
// short texts of these tests.
std::string Utf8(const System::String* text)
{
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

std::string MessageOf(const AotExceptionWrapper& error)
{
    return Utf8(error.GetException()->get_Message());
}

// Looks in the DerozEngineTests namespace only, so the name must be one that Register has added
// before; SetUp sees to that.
System::Type* TypeOfClass(const char* name)
{
    ManagedClass* const klass = ManagedClassFromName(GetDerozEngineImage(), "DerozEngineTests", name);
    return ManagedClassGetSystemType(klass);
}

// The real engine image and internal calls over the eight display states;
// InOnGUI brackets an OnGUI call on display 0.
class GUIBindingTest : public GUIStateTest
{
protected:
    // The order matters: the runtime comes up before the image is registered, and the test classes
    // are then added to that image. The base class prepares the display states last.
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterAllInternalCallsOnce();
        IMGUIBindingTestTypes::Register();
        GUIStateTest::SetUp();
    }

    // Takes down the display states first, then drops the native records behind managed events, so
    // that an event made by one test does not carry its record into the next.
    void TearDown() override
    {
        GUIStateTest::TearDown();
        ReleaseManagedEventRecords();
    }

    // Runs the body between matching begin and end calls, state outside and clip inside. The end
    // calls are plain statements, so a body must catch what it expects to be raised: an exception
    // that leaves it would skip both and leave display 0 inside OnGUI.
    template <class Body>
    void InOnGUI(Body body)
    {
        State().BeginOnGUI(m_List);
        State().clip.Begin(Current());
        body();
        State().clip.End(Current());
        State().EndOnGUI();
    }

    // Handed to BeginOnGUI, so it is a member and outlives the bracket; every InOnGUI of a test
    // works with this one list.
    ControlIDList m_List;
};

// Looks names up without a signature, so the first loop shows only that an entry exists; the test
// of the wrappers further down also covers the signatures.
TEST_F(GUIBindingTest, TheInternalCallsAreRegisteredByTheirNames)
{
    static const char* const kNames[] = {
        "DerozEngine.GUI::INTERNAL_get_color",
        "DerozEngine.GUI::get_changed",
        "DerozEngine.GUI::set_changed",
        "DerozEngine.GUI::get_usePageScrollbars",
        "DerozEngine.GUI::InternalRepaintEditorWindow",
        "DerozEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect",
        "DerozEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow",
        "DerozEngine.GUISettings::Internal_GetCursorFlashSpeed",
        "DerozEngine.GUIStyleState::Init",
        "DerozEngine.GUIStyleState::Cleanup",
        "DerozEngine.GUIStyleState::SetBackgroundInternal",
        "DerozEngine.GUIStyleState::GetBackgroundInternal",
        "DerozEngine.GUIStyleState::GetBackgroundInternalFromDeserialization",
        "DerozEngine.GUIStyleState::INTERNAL_set_textColor",
        "DerozEngine.GUIStyle::Init",
        "DerozEngine.GUIStyle::InitCopy",
        "DerozEngine.GUIStyle::Cleanup",
        "DerozEngine.GUIStyle::get_name",
        "DerozEngine.GUIStyle::set_name",
        "DerozEngine.GUIStyle::GetStyleStatePtr",
        "DerozEngine.GUIStyle::AssignStyleState",
        "DerozEngine.GUIStyle::GetRectOffsetPtr",
        "DerozEngine.GUIStyle::AssignRectOffset",
        "DerozEngine.GUIStyle::get_imagePosition",
        "DerozEngine.GUIStyle::set_imagePosition",
        "DerozEngine.GUIStyle::get_alignment",
        "DerozEngine.GUIStyle::set_alignment",
        "DerozEngine.GUIStyle::get_wordWrap",
        "DerozEngine.GUIStyle::set_wordWrap",
        "DerozEngine.GUIStyle::get_clipping",
        "DerozEngine.GUIStyle::set_clipping",
        "DerozEngine.GUIStyle::Internal_GetLayoutSettings",
        "DerozEngine.GUIStyle::get_fixedWidth",
        "DerozEngine.GUIStyle::set_fixedWidth",
        "DerozEngine.GUIStyle::get_fixedHeight",
        "DerozEngine.GUIStyle::set_fixedHeight",
        "DerozEngine.GUIStyle::get_stretchWidth",
        "DerozEngine.GUIStyle::set_stretchWidth",
        "DerozEngine.GUIStyle::get_stretchHeight",
        "DerozEngine.GUIStyle::set_stretchHeight",
        "DerozEngine.GUIStyle::get_fontSize",
        "DerozEngine.GUIStyle::set_fontSize",
        "DerozEngine.GUIStyle::get_fontStyle",
        "DerozEngine.GUIStyle::set_fontStyle",
        "DerozEngine.GUIStyle::get_richText",
        "DerozEngine.GUIStyle::set_richText",
        "DerozEngine.GUIStyle::INTERNAL_get_contentOffset",
        "DerozEngine.GUIStyle::INTERNAL_set_contentOffset",
        "DerozEngine.GUIStyle::INTERNAL_get_Internal_clipOffset",
        "DerozEngine.GUIStyle::INTERNAL_set_Internal_clipOffset",
        "DerozEngine.GUIStyle::SetFontInternal",
        "DerozEngine.GUIStyle::GetFontInternal",
        "DerozEngine.GUIStyle::GetFontInternalDuringLoadingThread",
        "DerozEngine.GUIStyle::SetDefaultFont",
        "DerozEngine.GUIStyle::Internal_GetCursorFlashOffset",
        "DerozEngine.GUIStyle::Internal_GetLineHeight",
        "DerozEngine.GUIStyle::Internal_Draw",
        "DerozEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2",
        "DerozEngine.GUIStyle::INTERNAL_CALL_Internal_DrawPrefixLabel",
        "DerozEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor",
        "DerozEngine.GUIStyle::Internal_DrawWithTextSelection",
        "DerozEngine.GUI::INTERNAL_CALL_DoLabel",
        "DerozEngine.GUI::INTERNAL_CALL_DoButton",
        "DerozEngine.GUI::INTERNAL_CALL_DoToggle",
        "DerozEngine.GUI::get_blendMaterial",
        "DerozEngine.GUI::get_blitMaterial",
        "DerozEngine.GUIStyle::Internal_CalcSize",
        "DerozEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints",
        "DerozEngine.GUIStyle::Internal_CalcHeight",
        "DerozEngine.GUIStyle::Internal_CalcMinMaxWidth",
        "DerozEngine.GUIStyle::Internal_GetNumCharactersThatFitWithinWidth",
        "DerozEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition",
        "DerozEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex",
        "DerozEngine.GUIUtility::Internal_GetPixelsPerPoint",
        "DerozEngine.GUIUtility::GetControlID",
        "DerozEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2",
        "DerozEngine.GUIUtility::Internal_GetHotControl",
        "DerozEngine.GUIUtility::Internal_SetHotControl",
        "DerozEngine.GUIUtility::get_keyboardControl",
        "DerozEngine.GUIUtility::set_keyboardControl",
        "DerozEngine.GUIUtility::get_systemCopyBuffer",
        "DerozEngine.GUIUtility::set_systemCopyBuffer",
        "DerozEngine.GUIUtility::Internal_GetDefaultSkin",
        "DerozEngine.GUIUtility::Internal_GetDefaultSkinInOnGUI",
        "DerozEngine.GUIUtility::Internal_ExitGUI",
        "DerozEngine.GUIUtility::Internal_GetGUIDepth",
        "DerozEngine.GUIUtility::set_mouseUsed",
        "DerozEngine.GUIUtility::set_textFieldInput",
        "DerozEngine.GUIClip::INTERNAL_CALL_Push",
        "DerozEngine.GUIClip::Pop",
        "DerozEngine.GUIClip::INTERNAL_CALL_GetTopRect",
        "DerozEngine.GUIClip::get_enabled",
        "DerozEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2",
        "DerozEngine.GUIClip::INTERNAL_get_topmostRect",
        "DerozEngine.GUIClip::INTERNAL_CALL_Unclip_Rect",
        "DerozEngine.GUIClip::INTERNAL_CALL_Clip_Vector2",
        "DerozEngine.GUIClip::INTERNAL_CALL_Internal_Clip_Rect",
        "DerozEngine.GUIClip::Reapply",
        "DerozEngine.GUIClip::INTERNAL_CALL_GetMatrix",
        "DerozEngine.GUIClip::INTERNAL_CALL_SetMatrix",
        "DerozEngine.GUIClip::INTERNAL_get_visibleRect",
        "DerozEngine.GUIClip::Internal_GetAbsoluteMousePosition",
        "DerozEngine.GUILayer::INTERNAL_CALL_HitTest",
    };
    for (const char* const name : kNames)
        EXPECT_NE(nullptr, ManagedResolveInternalCall(name)) << name;

    // A style or state without its record, and a null one, raise "GetRef".
    ManagedStyle* const style = ManagedNew<ManagedStyle>();
    // ManagedNew allocates without running a constructor, which is how both objects here come to
    // lack a native record; ManagedStyle::New gives a style that has one.
    ManagedStyleState* const state = ManagedNew<ManagedStyleState>();
    // A call that returns counts as a failure, and so does another message. An exception of
    // another type is not caught here and fails the test as well.
    const auto expectGetRef = [](auto call)
    {
        try
        {
            call();
            ADD_FAILURE() << "no exception";
        }
        catch (const AotExceptionWrapper& error)
        {
            EXPECT_EQ("GetRef", MessageOf(error));
        }
    };
    expectGetRef([&] { style->get_fontSize(); });
    expectGetRef([&] { style->set_name(System::String::NewUtf8("x")); });
    expectGetRef([&] { state->get_textColor(); });
    // A member call through a null pointer is undefined in C++, so the function is fetched by name
    // and handed null as an ordinary argument. The cast has to agree with the registered function:
    // object in, bool out.
    const auto getWordWrap = reinterpret_cast<bool (*)(System::Object*)>(
        const_cast<void*>(ManagedResolveInternalCall("DerozEngine.GUIStyle::get_wordWrap")));
    expectGetRef([&] { getWordWrap(nullptr); });
}

TEST_F(GUIBindingTest, TemporaryContentsAreSharedAndResetAtTheEndOfOnGUI)
{
    GUIContent* const first = GUIContent::Temp(System::String::NewUtf8("one"));
    GUIContent* const second = GUIContent::Temp(System::String::NewUtf8("two"));
    // Both calls return the same object, so the second text replaces the first: a caller that
    // still holds first now reads "two".
    EXPECT_EQ(first, second);
    EXPECT_EQ("two", Utf8(second->get_text()));

    // Without a current managed event the end raises, and still ends the call.
    InOnGUI([] { EXPECT_THROW(GUIUtility::EndGUI(0), AotExceptionWrapper); });
    // The raise came before the reset, so the text is still there.
    EXPECT_EQ("two", Utf8(second->get_text()));
    // Supplies the managed event that the first attempt lacked.
    DerozEngine::Event::Internal_MakeMasterEventCurrent(0);
    InOnGUI([] { GUIUtility::EndGUI(0); });
    // After the reset the text is null while the tooltip is an empty string, so the two need
    // different checks.
    EXPECT_EQ(nullptr, second->get_text());
    EXPECT_EQ(0, second->get_tooltip()->GetLength());
    // none keeps its empty text.
    GUIContent::ResetTemporaries();
    ASSERT_NE(nullptr, GUIContent::get_none()->get_text());
    EXPECT_EQ(0, GUIContent::get_none()->get_text()->GetLength());

    // A copy of null raises; a copy takes all three fields.
    GUIContent* const copy = ManagedNew<GUIContent>();
    EXPECT_THROW(copy->Construct(static_cast<GUIContent*>(nullptr)), AotExceptionWrapper);
    GUIContent* const source = GUIContent::New(System::String::NewUtf8("label"));
    copy->Construct(source);
    EXPECT_EQ("label", Utf8(copy->get_text()));
}

// The abort is looked for in the exception itself and in its direct inner exception, and no
// deeper.
TEST_F(GUIBindingTest, AbortErrorsEndTheCallDirectlyOrWrappedOnce)
{
    System::Exception* const abort = GUIAbortError::New();
    System::Exception* const once = ManagedNew<System::Exception>();
    once->SetInnerException(abort);
    System::Exception* const twice = ManagedNew<System::Exception>();
    twice->SetInnerException(once);

    // No exception is no abort, so null gives false rather than a raise.
    EXPECT_FALSE(GUIUtility::EndGUIFromException(nullptr));
    EXPECT_TRUE(GUIUtility::EndGUIFromException(abort));
    EXPECT_TRUE(GUIUtility::EndGUIFromException(once));
    // The abort is in the chain, but two levels down, and must not be found there.
    EXPECT_FALSE(GUIUtility::EndGUIFromException(twice));
}

// A control ID has room for one state object. Asking with the same type returns it, and asking
// with another type replaces it, so the order a, b, a makes three objects and the first is not
// brought back.
TEST_F(GUIBindingTest, StateObjectsFollowTheLastRequestedType)
{
    System::Type* const a = TypeOfClass("StateA");
    System::Type* const b = TypeOfClass("StateB");
    System::Object* const first = GUIUtility::GetStateObject(a, 5);
    EXPECT_EQ(first, GUIUtility::GetStateObject(a, 5));
    System::Object* const second = GUIUtility::GetStateObject(b, 5);
    System::Object* const third = GUIUtility::GetStateObject(a, 5);
    EXPECT_NE(first, second);
    EXPECT_NE(first, third);
    EXPECT_NE(second, third);
    // Shows that the object was built from the requested type, not merely that it is new.
    EXPECT_EQ(a->GetClass(), third->GetManagedClass());

    // A steady frame adds nothing: many controls, asked again, keep theirs.
    for (int32_t id = 100; id < 140; ++id)
        GUIUtility::GetStateObject(a, id);
    // Taken after the first pass has added the 40 controls, so the second pass must find all of
    // them for the count to hold.
    const int32_t count = GUIControlStateCache::s_Count;
    for (int32_t id = 100; id < 140; ++id)
        GUIUtility::GetStateObject(a, id);
    EXPECT_EQ(count, GUIControlStateCache::s_Count);
}

TEST_F(GUIBindingTest, ScalingAroundAPivotKeepsThePivot)
{
    InOnGUI(
        []
        {
            const Vector2 pivot(40.0f, 30.0f);
            // Changes the current clip matrix, which is why it runs inside the bracket and the
            // result is read back with GetMatrix.
            GUIUtility::ScaleAroundPoint(Vector2(2.0f, 2.0f), pivot);
            const Matrix4x4 matrix = GUIClip::GetMatrix();
            // The pivot is at distance 0 from itself, so it stays: 40 + 2 * (40 - 40) = 40, and in
            // the same way 30 for y.
            const Vector3 kept = matrix.MultiplyPoint3x4(Vector3(40.0f, 30.0f, 0.0f));
            EXPECT_FLOAT_EQ(40.0f, kept.x);
            EXPECT_FLOAT_EQ(30.0f, kept.y);
            // A point 10 to the right of the pivot ends 20 to the right of it: 40 + 2 * (50 - 40)
            // = 60. Without this check an unchanged matrix would pass too.
            const Vector3 away = matrix.MultiplyPoint3x4(Vector3(50.0f, 30.0f, 0.0f));
            EXPECT_FLOAT_EQ(60.0f, away.x);
        });
}

// Each call reaches the record the event holds at that moment: a new one
// after a second Init, none after its finalizer or the GUI's shutdown.
TEST_F(GUIBindingTest, EventCallsReachTheRecordTheEventHoldsNow)
{
    using DerozEngine::Event;
    using DerozEngine::EventType;
    // True only when reading the type raises exactly a null reference exception; a call that
    // returns, or raises another managed exception, gives false.
    const auto raisesNull = [](Event* const event)
    {
        try
        {
            event->get_type();
        }
        catch (const AotExceptionWrapper& error)
        {
            return error.GetException()->GetManagedClass() == System::NullReferenceException::s_Class;
        }
        return false;
    };
    Event* const first = Event::New(0);
    Event* const second = Event::New(0);
    first->set_type(EventType::Repaint);
    second->set_type(EventType::Layout);
    EXPECT_EQ(EventType::Repaint, first->get_type());
    EXPECT_EQ(EventType::Layout, second->get_type());
    // Reads first again after second: a record remembered from the last call, whichever event made
    // it, would answer Layout here.
    EXPECT_EQ(EventType::Repaint, first->get_type());

    // Calls the internal Init by its full name on an event that already has a record. The Repaint
    // set before is gone afterwards, which shows that later reads use the new record.
    DEROZ_EXTERN(void (*)(Event*, int32_t), "DerozEngine.Event::Init(System.Int32)")(first, 0);
    EXPECT_EQ(EventType::Ignore, first->get_rawType());
    first->Finalize();
    EXPECT_TRUE(raisesNull(first));

    // The finalizer of first gave up its own record alone, so second still answers.
    EXPECT_EQ(EventType::Layout, second->get_type());
    ReleaseManagedEventRecords();
    EXPECT_TRUE(raisesNull(second));
}

TEST_F(GUIBindingTest, CallsOutsideOnGUIRaiseAndInsideTheyReachTheState)
{
    const auto expectNotInOnGUI = [](auto call)
    {
        try
        {
            call();
            ADD_FAILURE() << "no exception";
        }
        catch (const AotExceptionWrapper& error)
        {
            EXPECT_NE(std::string::npos, MessageOf(error).find("only call GUI functions from inside OnGUI"));
        }
    };
    expectNotInOnGUI([] { GUIUtility::CheckOnGUI(); });
    // BeginGUI's skin step makes the same check, with layout or without.
    expectNotInOnGUI([] { GUIUtility::BeginGUI(0, 1, 0); });
    expectNotInOnGUI([] { GUIUtility::BeginGUI(0, 1, 1); });
    InOnGUI(
        [this]
        {
            // Must return quietly: an exception would leave the bracket and fail the test.
            GUIUtility::CheckOnGUI();
            GUIUtility::set_keyboardControl(12);
            // Read from the native state, not through the managed getter, to show that the setter
            // reached display 0.
            EXPECT_EQ(12, State().keyboardControl);
            GUIUtility::set_hotControl(7);
            EXPECT_EQ(7, GUIUtility::get_hotControl());
            GUIUtility::set_hotControl(0);
            EXPECT_NE(0, GUIUtility::GetControlID(1, 1));
        });

    GUIUtility::set_systemCopyBuffer(System::String::NewUtf8("copied"));
    EXPECT_EQ("copied", Utf8(GUIUtility::get_systemCopyBuffer()));
    // Null is accepted and reads back as empty text.
    GUIUtility::set_systemCopyBuffer(nullptr);
    EXPECT_EQ("", Utf8(GUIUtility::get_systemCopyBuffer()));
}

// Labels, buttons and toggles read their content only to draw it on a
// repaint; a null one is reported on every event all the same.
TEST_F(GUIBindingTest, ControlsReportANullContentOnEveryEvent)
{
    using DerozEngine::GUI;
    using DerozEngine::Rect;
    DerozEngine::Event::Internal_MakeMasterEventCurrent(0);
    ManagedStyle* const style = ManagedStyle::New();
    const Rect away(0.0f, 100000.0f, 10.0f, 10.0f);
    GUIContent* const none = nullptr;
    // Layout and key events draw nothing, repaint does; the message has to come in all three
    // passes.
    for (const int32_t type : {InputEvent::kLayout, InputEvent::kKeyDown, InputEvent::kRepaint})
    {
        // Made anew in each pass, so the count of 3 below is for one event type.
        LogCapture log;
        // Set before the bracket opens, because the clip begins with the current event.
        Current().type = type;
        InOnGUI(
            [&]
            {
                GUI::Label(away, none, style);
                // Nothing is clicked, so the button says false and the toggle hands back the true
                // it was given.
                EXPECT_FALSE(GUI::Button(away, none, style));
                EXPECT_TRUE(GUI::Toggle(away, true, none, style));
            });
        // One message for each of the three controls; fewer means that a control returned without
        // looking at its content.
        EXPECT_EQ(3, Count(log, "GUIContent is null. Use GUIContent.none.")) << type;
    }
}

TEST_F(GUIBindingTest, StyleWrappersAreCachedAndCopiesAreIndependent)
{
    ManagedStyle* const style = ManagedStyle::New();
    ManagedStyleState* const normal = style->get_normal();
    EXPECT_EQ(normal, style->get_normal());
    // The wrapper points into the style's own native record, so a write through it changes the
    // style directly, and it has nothing to point to once that record is gone.
    EXPECT_EQ(&static_cast<::GUIStyle*>(style->GetNativePointer())->m_Normal, normal->GetNativePointer());

    ManagedStyle* const other = ManagedStyle::New();
    other->get_normal()->set_textColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
    // Copies the values into the existing state. The wrapper fetched earlier therefore stays the
    // right one and reads the new colour, red 1, with no second fetch.
    style->set_normal(other->get_normal());
    EXPECT_EQ(normal, style->get_normal());
    EXPECT_FLOAT_EQ(1.0f, normal->get_textColor().r);
    EXPECT_THROW(style->set_normal(nullptr), AotExceptionWrapper);

    style->set_name(System::String::NewUtf8("box"));
    style->set_fontSize(12);
    // Made after the name and font size are set, so the copy starts from "box" and 12 before it is
    // changed.
    ManagedStyle* const copy = ManagedStyle::New(style);
    copy->set_fontSize(20);
    copy->set_name(System::String::NewUtf8("copy"));
    // The padding is reached through an object of its own, so it is the place where a shared copy
    // would show: style would then read 9 instead of 0.
    copy->get_padding()->set_left(9);
    EXPECT_EQ(12, style->get_fontSize());
    EXPECT_EQ("box", Utf8(style->get_name()));
    EXPECT_EQ(0, style->get_padding()->get_left());
    EXPECT_EQ(20, copy->get_fontSize());

    // Defaults of a new record.
    EXPECT_TRUE(style->get_richText());
    EXPECT_TRUE(style->get_stretchWidth());
    EXPECT_FALSE(style->get_stretchHeight());
}

TEST_F(GUIBindingTest, LayoutSettingsAreWhatThePropertiesRead)
{
    ManagedStyle* const style = ManagedStyle::New();
    // Compares each field with its own getter instead of with constants, so it can be run again
    // after each group of changes. It fetches the settings anew every time.
    const auto expectSettingsOfProperties = [style]()
    {
        const DerozEngine::GUIStyleLayoutSettings settings = style->GetLayoutSettings();
        EXPECT_EQ(style->get_fixedWidth(), settings.fixedWidth);
        EXPECT_EQ(style->get_fixedHeight(), settings.fixedHeight);
        EXPECT_EQ(style->get_stretchWidth() ? 1 : 0, settings.stretchWidth);
        EXPECT_EQ(style->get_stretchHeight() ? 1 : 0, settings.stretchHeight);
        DerozEngine::RectOffset* const margin = style->get_margin();
        EXPECT_EQ(margin->get_left(), settings.marginLeft);
        EXPECT_EQ(margin->get_right(), settings.marginRight);
        EXPECT_EQ(margin->get_top(), settings.marginTop);
        EXPECT_EQ(margin->get_bottom(), settings.marginBottom);
        EXPECT_EQ(style->get_wordWrap() ? 1 : 0, settings.wordWrap);
        EXPECT_EQ(style->get_imagePosition(), settings.imagePosition);
        // This answer follows from wrapping, fixed height and image position, so the rule is
        // compared here and not just the fields.
        EXPECT_EQ(style->get_heightDependsOnWidth(), settings.HeightDependsOnWidth());
    };
    expectSettingsOfProperties();
    style->set_fixedWidth(12.5f);
    style->set_fixedHeight(-3.0f);
    // Each of the two flags becomes the opposite of its default, so a setting that was never
    // filled in would show.
    style->set_stretchWidth(false);
    style->set_stretchHeight(true);
    // Four different numbers, in the order left, right, top, bottom, so an exchanged pair is
    // noticed; the top is 3, as checked below.
    style->set_margin(DerozEngine::RectOffset::New(1, 2, 3, 4));
    // Padding and border are not among the settings compared; they change here to show that they
    // do not leak into the margin.
    style->get_padding()->set_left(9);
    style->get_border()->set_top(7);
    expectSettingsOfProperties();
    EXPECT_EQ(3, style->GetLayoutSettings().marginTop);
    // The height depends on the width only when wrapped, not fixed and not
    // image only.
    style->set_fixedHeight(0.0f);
    style->set_wordWrap(true);
    expectSettingsOfProperties();
    EXPECT_TRUE(style->GetLayoutSettings().HeightDependsOnWidth());
    // Wrapping is still on and the height still free, so the image position alone turns the answer
    // to false.
    style->set_imagePosition(2);
    expectSettingsOfProperties();
    EXPECT_FALSE(style->GetLayoutSettings().HeightDependsOnWidth());
}

// A size is content plus padding, rounded up to whole pixels; a fixed size takes the place of that
// sum.
TEST_F(GUIBindingTest, PaddedSizesRoundUpUnlessFixed)
{
    ManagedStyle* const style = ManagedStyle::New();
    style->get_padding()->set_left(3);
    style->get_padding()->set_right(4);
    style->get_padding()->set_top(1);
    // Width: 10.2 + 3 + 4 = 17.2, rounded up to 18. Height: 5.5 + 1 + 0 = 6.5, rounded up to 7;
    // the bottom padding was never set and is 0.
    const Vector2 size = style->CalcPaddedSize(Vector2(10.2f, 5.5f));
    EXPECT_FLOAT_EQ(18.0f, size.x);
    EXPECT_FLOAT_EQ(7.0f, size.y);
    style->set_fixedWidth(50.0f);
    // The padding of 7 is not added on top: the result is 50, not 57.
    EXPECT_FLOAT_EQ(50.0f, style->CalcPaddedSize(Vector2(10.2f, 5.5f)).x);

    EXPECT_FALSE(style->get_heightDependsOnWidth());
    style->set_wordWrap(true);
    EXPECT_TRUE(style->get_heightDependsOnWidth());
    style->set_imagePosition(2);
    EXPECT_FALSE(style->get_heightDependsOnWidth());

    // Line heights round halves to the even neighbour.
    EXPECT_FLOAT_EQ(14.0f, ManagedStyle::RoundLineHeight(14.5f));
    // Needed next to the 14.5 above: rounding halves up would give 15 and 16, rounding them down
    // 14 and 15, and only the even rule gives 14 and 16.
    EXPECT_FLOAT_EQ(16.0f, ManagedStyle::RoundLineHeight(15.5f));
    EXPECT_FLOAT_EQ(15.0f, ManagedStyle::RoundLineHeight(14.6f));
}

// Every internal call of the table through the managed wrapper that calls it:
// each extern's own full name and signature must resolve. The window-rect
// calls of the layout utility and the style's prefix label have no wrapper
// here and are checked by name above.
TEST_F(GUIBindingTest, EveryWrapperResolvesItsInternalCallByItsFullName)
{
    using DerozEngine::GUI;
    using DerozEngine::GUISettings;
    using DerozEngine::Rect;
    using DerozEngine::RectOffset;
    using DerozEngine::Vector2;
    DerozEngine::Event::Internal_MakeMasterEventCurrent(0);
    // One style and one content serve the whole table, so a call sees what earlier rows left
    // behind, such as the margin set by one of them.
    ManagedStyle* const style = ManagedStyle::New();
    GUIContent* const content = GUIContent::New(System::String::NewUtf8("text"));
    // Far below the visible rect: drawing calls are culled.
    const Rect away(0.0f, 100000.0f, 10.0f, 10.0f);
    float low = 0.0f;
    float high = 0.0f;
    struct Call
    {
        const char* wrapper;
        std::function<void()> run;
    };
    // The lambdas hold references to the locals above, so the table must not outlive this function
    // body. A row that passes a getter's result to its setter reaches both internal calls and
    // leaves the value as it was.
    const std::vector<Call> calls = {
        {"GUI.color", [] { GUI::get_color(); }},
        {"GUI.changed", [] { GUI::set_changed(GUI::get_changed()); }},
        {"GUI.usePageScrollbars", [] { EXPECT_TRUE(GUI::get_usePageScrollbars()); }},
        {"GUI.InternalRepaintEditorWindow", [] { GUI::InternalRepaintEditorWindow(); }},
        {"GUI.blendMaterial", [] { GUI::get_blendMaterial(); }},
        {"GUI.blitMaterial", [] { GUI::get_blitMaterial(); }},
        {"GUI.Label", [&] { GUI::Label(away, content, style); }},
        {"GUI.Button", [&] { GUI::Button(away, content, style); }},
        {"GUI.Toggle", [&] { GUI::Toggle(away, false, content, style); }},
        {"GUISettings.cursorFlashSpeed", [] { GUISettings::New()->get_cursorFlashSpeed(); }},
        {"GUIStyleState()", [] { ManagedStyleState::New()->Finalize(); }},
        {"GUIStyleState.background", [&] { style->get_normal()->set_background(nullptr); }},
        {"GUIStyleState.textColor", [&] { style->get_hover()->set_textColor(style->get_hover()->get_textColor()); }},
        {"GUIStyleState after loading", [&] { style->InternalOnAfterDeserialize(); }},
        {"GUIStyle(other)", [&] { ManagedStyle::New(style)->Finalize(); }},
        {"GUIStyle.name", [&] { style->set_name(style->get_name()); }},
        {"GUIStyle.normal", [&] { style->set_normal(style->get_onNormal()); }},
        {"GUIStyle.padding", [&] { style->set_margin(RectOffset::New(1, 2, 3, 4)); }},
        {"GUIStyle.imagePosition", [&] { style->set_imagePosition(style->get_imagePosition()); }},
        {"GUIStyle.alignment", [&] { style->set_alignment(style->get_alignment()); }},
        {"GUIStyle.wordWrap", [&] { style->set_wordWrap(style->get_wordWrap()); }},
        {"GUIStyle.clipping", [&] { style->set_clipping(style->get_clipping()); }},
        {"GUIStyle.GetLayoutSettings", [&] { style->GetLayoutSettings(); }},
        {"GUIStyle.fixedWidth", [&] { style->set_fixedWidth(style->get_fixedWidth()); }},
        {"GUIStyle.fixedHeight", [&] { style->set_fixedHeight(style->get_fixedHeight()); }},
        {"GUIStyle.stretchWidth", [&] { style->set_stretchWidth(style->get_stretchWidth()); }},
        {"GUIStyle.stretchHeight", [&] { style->set_stretchHeight(style->get_stretchHeight()); }},
        {"GUIStyle.fontSize", [&] { style->set_fontSize(style->get_fontSize()); }},
        {"GUIStyle.fontStyle", [&] { style->set_fontStyle(style->get_fontStyle()); }},
        {"GUIStyle.richText", [&] { style->set_richText(style->get_richText()); }},
        {"GUIStyle.contentOffset", [&] { style->set_contentOffset(style->get_contentOffset()); }},
        {"GUIStyle.clipOffset", [&] { style->set_clipOffset(style->get_clipOffset()); }},
        {"GUIStyle.font", [&] { style->set_font(style->get_font()); }},
        {"GUIStyle.SetDefaultFont", [] { ManagedStyle::SetDefaultFont(nullptr); }},
        {"GUIStyle.lineHeight", [&] { style->get_lineHeight(); }},
        {"GUIStyle.Draw", [&] { style->Draw(away, false, false, false, false); }},
        {"GUIStyle.Draw(id)", [&] { style->Draw(away, content, 3); }},
        {"GUIStyle.DrawCursor", [&] { style->DrawCursor(away, content, 3, 0); }},
        {"GUIStyle.DrawWithTextSelection", [&] { style->DrawWithTextSelection(away, content, 3, 0, 2); }},
        {"GUIStyle.CalcSize", [&] { style->CalcSize(content); }},
        {"GUIStyle.CalcSizeWithConstraints", [&] { style->CalcSizeWithConstraints(content, Vector2(10.0f, 0.0f)); }},
        {"GUIStyle.CalcHeight", [&] { style->CalcHeight(content, 50.0f); }},
        {"GUIStyle.CalcMinMaxWidth", [&] { style->CalcMinMaxWidth(content, &low, &high); }},
        {"GUIStyle.GetNumCharactersThatFitWithinWidth",
         [&] { style->GetNumCharactersThatFitWithinWidth(System::String::NewUtf8("ab"), 5.0f); }},
        {"GUIStyle.GetCursorPixelPosition", [&] { style->GetCursorPixelPosition(away, content, 1); }},
        {"GUIStyle.GetCursorStringIndex", [&] { style->GetCursorStringIndex(away, content, Vector2(1.0f, 1.0f)); }},
        {"GUIUtility.pixelsPerPoint", [] { GUIUtility::get_pixelsPerPoint(); }},
        {"GUIUtility.GetControlID", [] { GUIUtility::GetControlID(5, 2); }},
        {"GUIUtility.GetControlID(rect)", [&] { GUIUtility::GetControlID(5, 2, away); }},
        {"GUIUtility.hotControl", [] { GUIUtility::set_hotControl(GUIUtility::get_hotControl()); }},
        {"GUIUtility.keyboardControl", [] { GUIUtility::set_keyboardControl(GUIUtility::get_keyboardControl()); }},
        {"GUIUtility.systemCopyBuffer", [] { GUIUtility::set_systemCopyBuffer(GUIUtility::get_systemCopyBuffer()); }},
        {"GUIUtility.GetDefaultSkin", [] { GUIUtility::GetDefaultSkin(); }},
        {"GUIUtility.Internal_ExitGUI", [] { GUIUtility::Internal_ExitGUI(); }},
        {"GUIUtility.CheckOnGUI", [] { GUIUtility::CheckOnGUI(); }},
        {"GUIUtility.mouseUsed", [] { GUIUtility::set_mouseUsed(false); }},
        {"GUIUtility.textFieldInput", [] { GUIUtility::set_textFieldInput(false); }},
        {"GUIClip.Push and Pop",
         [&]
         {
             // Pushed and popped in the same row, so the clip stack is level again for the rows
             // after it.
             GUIClip::Push(Rect(1.0f, 1.0f, 5.0f, 5.0f), Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), false);
             GUIClip::Pop();
         }},
        {"GUIClip.GetTopRect", [] { GUIClip::GetTopRect(); }},
        {"GUIClip.enabled", [] { GUIClip::get_enabled(); }},
        {"GUIClip.Unclip", [&] { GUIClip::Unclip(GUIClip::Unclip(Vector2(1.0f, 1.0f))), GUIClip::Unclip(away); }},
        {"GUIClip.Clip", [&] { GUIClip::Clip(Vector2(1.0f, 1.0f)), GUIClip::Clip(away); }},
        {"GUIClip.topmostRect", [] { GUIClip::get_topmostRect(); }},
        {"GUIClip.Reapply", [] { GUIClip::Reapply(); }},
        {"GUIClip.matrix", [] { GUIClip::SetMatrix(GUIClip::GetMatrix()); }},
        {"GUIClip.visibleRect", [] { GUIClip::get_visibleRect(); }},
        {"GUIClip.GetAbsoluteMousePosition", [] { GUIClip::GetAbsoluteMousePosition(); }},
        {"GUILayer.HitTest",
         [] { ManagedNew<DerozEngine::GUILayer>()->HitTest(DerozEngine::Vector3(0.0f, 0.0f, 0.0f)); }},
    };
    // Run inside the bracket because CheckOnGUI, which is one of the rows, raises outside it.
    InOnGUI(
        [&]
        {
            for (const Call& call : calls)
            {
                // Caught for each row, so a refused call neither ends the loop nor leaves InOnGUI
                // before its closing calls.
                try
                {
                    call.run();
                }
                catch (const AotExceptionWrapper& error)
                {
                    // Only a missing name fails: a call may refuse its argument.
                    EXPECT_NE("System.MissingMethodException", error.GetException()->GetManagedClass()->fullName)
                        << call.wrapper << ": " << MessageOf(error);
                }
            }
        });
}
} // namespace
