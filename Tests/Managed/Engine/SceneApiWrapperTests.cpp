/*
 * Exercises the managed wrappers for touches, the on-screen keyboard, scene loading, stored
 * preferences and 2D bodies down to their engine calls. The fixture first registers the real
 * bindings and then puts fakes over some of them: those for touches, scene loads and bodies
 * replace the engine side, while the keyboard and preference fakes note the call and pass it on.
 * What the fakes see collects in file-level variables, most of which SetUp empties before each
 * test. The preference tests add a store of their own in a temporary folder.
 */
#include <gtest/gtest.h>

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManagedCollectorWatch.h"
#include "Tests/Support/ManagedExceptionCapture.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Input/Touch.h"
#include "Managed/Engine/Input/TouchScreenKeyboard.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/UIKit/TextInput.h"
#include "Runtime/Mono/CoreBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Platform/KeyboardBindings.h"
#include "Runtime/Platform/OnScreenKeyboard.h"
#include "Runtime/Platform/PlayerPrefs.h"

namespace
{
using DerozEngine::Rigidbody2D;
using DerozEngine::Touch;
using DerozEngine::TouchScreenKeyboard;
using DerozEngine::Vector2;
using DerozEngine::SceneManagement::LoadSceneMode;
using DerozEngine::SceneManagement::Scene;
using DerozEngine::SceneManagement::SceneManager;

System::String* SceneApiText(const char* text)
{
    return System::String::NewUtf8(text);
}

// A null string becomes "<null>", so a comparison can tell it from an empty one. The text passes
// through a 256-byte buffer, so keep it for short strings.
std::string SceneApiUtf8(System::String* text)
{
    if (text == nullptr)
        return "<null>";
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

// Touch: the engine copies its 68-byte record over the struct as a whole.
static_assert(sizeof(Touch) == 68);
// The id takes 4 bytes, the three vectors 8 each up to offset 28, and ten 4-byte fields follow,
// the last at 64, which makes 68. A field moved or inserted stops the build instead of shifting
// values at run time.
static_assert(offsetof(Touch, m_FingerId) == 0 && offsetof(Touch, m_Position) == 4 &&
              offsetof(Touch, m_RawPosition) == 12 && offsetof(Touch, m_PositionDelta) == 20 &&
              offsetof(Touch, m_TimeDelta) == 28 && offsetof(Touch, m_TapCount) == 32 &&
              offsetof(Touch, m_Phase) == 36 && offsetof(Touch, m_Type) == 40 && offsetof(Touch, m_Pressure) == 44 &&
              offsetof(Touch, m_maximumPossiblePressure) == 48 && offsetof(Touch, m_Radius) == 52 &&
              offsetof(Touch, m_RadiusVariance) == 56 && offsetof(Touch, m_AltitudeAngle) == 60 &&
              offsetof(Touch, m_AzimuthAngle) == 64);
// The wrapper and the engine each declare this argument block, and a pointer to one is read as the
// other. Only the sizes are compared here, so the order of the fields has to be kept in step by
// hand.
static_assert(sizeof(DerozEngine::TouchScreenKeyboard_InternalConstructorHelperArguments) ==
              sizeof(::TouchScreenKeyboard_InternalConstructorHelperArguments));

// Plays the engine's current touch; a test changes it between calls to see what a copy keeps.
Touch s_EngineTouch;

// The index is ignored: each one yields the same touch.
void SceneApiFakeGetTouch(const int32_t, Touch* out)
{
    *out = s_EngineTouch;
}

// The keyboard's engine calls, recorded on their way to the real ones.
struct KeyboardCall
{
    ::TouchScreenKeyboard_InternalConstructorHelperArguments arguments;
    // Holds "<null>" when no string was passed, which differs from an empty placeholder.
    std::string placeholder;
};
std::vector<KeyboardCall> s_KeyboardOpens;
int s_KeyboardDestroys = 0;
// Counts just those destroy calls that found a record to free, so it can stay behind
// s_KeyboardDestroys.
int s_KeyboardRecordsFreed = 0;

void SceneApiRecordingConstructor(ScriptingPtrArg self, ::TouchScreenKeyboard_InternalConstructorHelperArguments* args,
                                  ScriptingStringArg text, ScriptingStringArg placeholder)
{
    // The arguments are copied before the call goes on, since the pointer need not outlive it.
    s_KeyboardOpens.push_back(
        {*args, placeholder.IsNull() ? std::string("<null>") : std::string(placeholder.ToCpp().c_str())});
    // The real constructor still runs, so the keyboard object gets a native record that the tests
    // can query and free.
    TouchScreenKeyboard_InternalConstructorHelper(self, args, text, placeholder);
}

void SceneApiRecordingDestroy(ScriptingPtrArg self)
{
    ++s_KeyboardDestroys;
    // m_Ptr has to be read before the real call, which leaves it null.
    if (static_cast<TouchScreenKeyboard*>(self.object)->m_Ptr != nullptr)
        ++s_KeyboardRecordsFreed;
    TouchScreenKeyboard_Destroy(self);
}

// Scene loads as the one engine call sees them.
std::vector<std::tuple<std::string, int32_t, bool, bool>> s_SceneLoads;

// Takes the place of the real load, so no scene is touched. The null result is what the
// asynchronous wrappers then return.
ScriptingObject SceneApiFakeLoad(ScriptingStringArg name, const int32_t index, const bool additive,
                                 const bool nextFrame)
{
    // The temporary made by ToCpp lives to the end of the statement, long enough for emplace_back
    // to build its own string from it.
    s_SceneLoads.emplace_back(name.IsNull() ? "<null>" : name.ToCpp().c_str(), index, additive, nextFrame);
    return nullptr;
}

// The store's integer write, refusing while s_RefuseStore is set (an extern
// binds once per process, so the fake stays and forwards otherwise).
bool s_RefuseStore = false;
// Refused writes count as well, which shows that the store was asked before the exception was
// raised.
int s_StoreWrites = 0;

bool SceneApiStoreSetInt(ScriptingStringArg key, const int32_t value)
{
    ++s_StoreWrites;
    if (s_RefuseStore)
        return false;
    // A null key is passed on as an empty one, because the store takes a C string.
    return PlayerPrefs::SetInt(key.IsNull() ? "" : key.ToCpp().c_str(), value);
}

// The 2D body's engine calls.
struct BodyCall
{
    // Which of the other fields matter depends on the call: vector for moves and forces, value for
    // torques. The mode is -1 where the call has none.
    std::string name;
    Vector2 vector;
    float value;
    int32_t mode;
};
std::vector<BodyCall> s_BodyCalls;
// Stands in for the body's own velocity: the setter fake writes it and the getter fake reads it.
// SetUp does not reset it, so a test sets it before reading.
Vector2 s_BodyVelocity;

// Base for the tests here: real bindings below, recording fakes on top, and a closed keyboard
// after each test.
class SceneApiWrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        LogCapture quiet; // the fakes replace some of the real calls again each time
        // The real bindings come first and the fakes after them, as the later registration of a
        // name replaces the earlier. In the other order the tests would reach the engine's own
        // calls.
        RegisterApplicationBindings();
        RegisterSceneBindings();
        RegisterPlayerPrefsBindings();
        RegisterKeyboardBindings();
        RegisterInternalCall("DerozEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                             &SceneApiRecordingConstructor);
        RegisterInternalCall("DerozEngine.TouchScreenKeyboard::Destroy", &SceneApiRecordingDestroy);
        RegisterInternalCall("DerozEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal",
                             &SceneApiFakeLoad);
        RegisterInternalCall("DerozEngine.Input::INTERNAL_CALL_GetTouch", &SceneApiFakeGetTouch);
        RegisterInternalCall("DerozEngine.PlayerPrefs::TrySetInt", &SceneApiStoreSetInt);
        // The two destroy counters are not reset here. A finalizer left over from an earlier test
        // could still raise them, so the test that reads them clears them itself.
        s_RefuseStore = false;
        s_StoreWrites = 0;
        s_KeyboardOpens.clear();
        s_SceneLoads.clear();
        s_BodyCalls.clear();
    }

    void TearDown() override
    {
        // The native keyboard is shared by the whole process, so it is closed here to keep an open
        // one from leaking into the next test.
        DestroyKeyboard();
        UIKeyboard::Reset();
    }
};

TEST_F(SceneApiWrapperTest, ACopiedTouchKeepsItsValues)
{
    // The float values all differ, so one read from the wrong offset would be noticed.
    s_EngineTouch = Touch{7,
                          Vector2(10.0f, 20.0f),
                          Vector2(11.0f, 21.0f),
                          Vector2(1.0f, 2.0f),
                          0.016f,
                          2,
                          DerozEngine::TouchPhase::Moved,
                          DerozEngine::TouchType::Direct,
                          0.5f,
                          6.0f,
                          3.0f,
                          0.25f,
                          1.5f,
                          0.75f};
    const Touch copy = DerozEngine::Input::GetTouch(0);
    // Changes the engine's record after the copy was taken. The copy must still say Moved, while a
    // new GetTouch sees Ended.
    s_EngineTouch.m_Phase = DerozEngine::TouchPhase::Ended;
    s_EngineTouch.m_Position = Vector2(0.0f, 0.0f);
    EXPECT_EQ(copy.fingerId(), 7);
    EXPECT_EQ(copy.position().x, 10.0f);
    EXPECT_EQ(copy.phase(), DerozEngine::TouchPhase::Moved) << "the lifted finger does not change the copy";
    // This is the last field, at offset 64, so the copy reached the end of the record.
    EXPECT_EQ(copy.m_AzimuthAngle, 0.75f);
    EXPECT_EQ(DerozEngine::Input::GetTouch(0).phase(), DerozEngine::TouchPhase::Ended);
}

// Opens and drops a keyboard, so that only the collector holds it.
__attribute__((noinline)) std::unique_ptr<ManagedCollectorWatch> OpenUnreferencedKeyboard()
{
    // The keyboard pointer exists only in this function's frame. Inlined into the test, it could
    // linger on the test's stack and keep the object alive through the collections.
    return std::make_unique<ManagedCollectorWatch>(TouchScreenKeyboard::Open(
        SceneApiText("dropped"), DerozEngine::TouchScreenKeyboardType::Default, false, false));
}

TEST_F(SceneApiWrapperTest, KeyboardOpensWithDefaultsAndAReleasedRecordAnswersNothing)
{
    TouchScreenKeyboard* const keyboard =
        TouchScreenKeyboard::Open(SceneApiText("name"), DerozEngine::TouchScreenKeyboardType::EmailAddress, true, true);
    ASSERT_EQ(s_KeyboardOpens.size(), 1u);
    // A reference into the vector, good only until the next Open adds an entry and may move the
    // storage.
    const KeyboardCall& open = s_KeyboardOpens[0];
    EXPECT_EQ(open.arguments.keyboardType, 7);
    EXPECT_EQ(open.arguments.autocorrection, 1u);
    EXPECT_EQ(open.arguments.multiline, 1u);
    EXPECT_EQ(open.arguments.secure, 0u);
    EXPECT_EQ(open.arguments.alert, 0u);
    // The shorter form passes an empty placeholder, not a null one, and leaves secure and alert
    // off.
    EXPECT_EQ(open.placeholder, "");
    ASSERT_NE(keyboard->m_Ptr, nullptr);
    EXPECT_EQ(SceneApiUtf8(keyboard->get_text()), "name");

    // The fifth argument is secure; alert stays off. The new entry is read through back(), as the
    // reference taken above may no longer hold.
    TouchScreenKeyboard::Open(SceneApiText(""), DerozEngine::TouchScreenKeyboardType::Default, false, false, true);
    EXPECT_EQ(s_KeyboardOpens.back().arguments.secure, 1u);
    EXPECT_EQ(s_KeyboardOpens.back().arguments.alert, 0u);

    keyboard->Destroy();
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    keyboard->Destroy(); // nothing left to free
    // With the record gone, setters do nothing and getters answer an empty text or false instead
    // of raising.
    keyboard->set_text(SceneApiText("ignored"));
    keyboard->set_active(true);
    EXPECT_EQ(SceneApiUtf8(keyboard->get_text()), "");
    EXPECT_FALSE(keyboard->get_active());
    EXPECT_FALSE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_wasCanceled());
    EXPECT_TRUE(TouchScreenKeyboard::get_isSupported()) << "this platform has an on-screen keyboard";
}

TEST_F(SceneApiWrapperTest, TheFinalizerFreesTheRecordOnce)
{
    // Earlier tests' keyboards go first.
    for (int round = 0; round < 3; ++round)
    {
        // Each round collects and then runs the finalizers that became due. Repeating it gives
        // objects from earlier tests the chance to go before the counters are cleared.
        ManagedCollectWithClearStack();
        ManagedRunPendingFinalizers();
    }
    // Cleared after the flush and before the new keyboard is opened, so the counts below belong to
    // that keyboard alone.
    s_KeyboardDestroys = 0;
    s_KeyboardRecordsFreed = 0;
    const std::unique_ptr<ManagedCollectorWatch> watch = OpenUnreferencedKeyboard();
    // Stops as soon as the object is gone and gives up after five rounds, so a keyboard that stays
    // reachable fails the assertion instead of hanging the test.
    for (int round = 0; round < 5 && !watch->WasCollected(); ++round)
    {
        ManagedCollectWithClearStack();
        ManagedRunPendingFinalizers();
    }
    ASSERT_TRUE(watch->WasCollected());
    EXPECT_EQ(s_KeyboardDestroys, 1) << "the finalizer runs once";
    // The single destroy call found a live record, so the finalizer did the freeing and not some
    // earlier step.
    EXPECT_EQ(s_KeyboardRecordsFreed, 1);
}

// Gives each test an empty preference store in its own folder and detaches the store again
// afterwards.
class SceneApiPrefsTest : public SceneApiWrapperTest
{
protected:
    void SetUp() override
    {
        SceneApiWrapperTest::SetUp();
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/deroz-managed-prefs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        PlayerPrefs::Open(m_Folder + "/prefs.json", {});
    }

    void TearDown() override
    {
        // The store is pointed elsewhere before its folder is deleted, so that later tests do not
        // go on using a file that was removed.
        PlayerPrefs::Open("/nonexistent/deroz-managed-prefs/prefs.json", {});
        EXPECT_EQ(std::system(("rm -rf '" + m_Folder + "'").c_str()), 0);
        SceneApiWrapperTest::TearDown();
    }

    std::string m_Folder;
};

TEST_F(SceneApiPrefsTest, IntegersAndFloatsStayApartAndSurviveReopening)
{
    using Prefs = DerozEngine::PlayerPrefs;
    Prefs::SetInt(SceneApiText("lives"), 3);
    Prefs::SetFloat(SceneApiText("volume"), 0.5f);
    // The key exists but with the other type, so the caller's default of 9 comes back.
    EXPECT_EQ(Prefs::GetInt(SceneApiText("volume"), 9), 9) << "a float is not an integer";
    EXPECT_EQ(Prefs::GetFloat(SceneApiText("lives"), 0.25f), 0.25f) << "an integer is not a float";
    EXPECT_EQ(Prefs::GetInt(SceneApiText("missing")), 0);
    EXPECT_EQ(Prefs::GetFloat(SceneApiText("missing")), 0.0f);
    EXPECT_FALSE(Prefs::HasKey(SceneApiText("missing")));

    // Written under one spelling and read under the other, then the other way round, to show that
    // both reach the same entry.
    Prefs::SetInt(SceneApiText("a@b"), 5);
    EXPECT_EQ(Prefs::GetInt(SceneApiText("a_b")), 5) << "'@' and '_' address one value";
    Prefs::SetInt(SceneApiText("a_b"), 6);
    EXPECT_EQ(Prefs::GetInt(SceneApiText("a@b")), 6);

    Prefs::DeleteKey(SceneApiText("lives"));
    EXPECT_FALSE(Prefs::HasKey(SceneApiText("lives")));
    EXPECT_EQ(Prefs::GetInt(SceneApiText("lives"), -1), -1);

    // Sync writes the file and Open reads it again, so the values checked next come from disk and
    // not from memory.
    ASSERT_TRUE(PlayerPrefs::Sync());
    PlayerPrefs::Open(m_Folder + "/prefs.json", {});
    EXPECT_EQ(Prefs::GetFloat(SceneApiText("volume")), 0.5f);
    EXPECT_EQ(Prefs::GetInt(SceneApiText("a_b")), 6);
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey(SceneApiText("volume")));
}

TEST_F(SceneApiPrefsTest, AFailingStoreRaisesAfterTheCallReturned)
{
    s_RefuseStore = true;
    // The fake answers false, and the wrapper turns that into the exception checked here.
    System::Exception* const raised =
        RaisedManagedException([] { DerozEngine::PlayerPrefs::SetInt(SceneApiText("key"), 1); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), DerozEngine::PlayerPrefsException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(raised), "Could not store preference value");
    EXPECT_EQ(raised->get_HResult(), DerozEngine::PlayerPrefsException::kResultCode);
    EXPECT_EQ(s_StoreWrites, 1) << "the store was asked first";
    // The fake returned before it reached the real store, so the failed write left nothing behind.
    EXPECT_FALSE(DerozEngine::PlayerPrefs::HasKey(SceneApiText("key")));
}

TEST_F(SceneApiWrapperTest, EveryLoadOverloadGoesThroughTheOneEngineCall)
{
    SceneManager::LoadScene(SceneApiText("Menu"));
    SceneManager::LoadScene(SceneApiText("Menu"), LoadSceneMode::Additive);
    // 2 is neither of the named modes. Only Additive sets the additive flag, so this loads like
    // the default.
    SceneManager::LoadScene(SceneApiText("Menu"), static_cast<LoadSceneMode>(2));
    SceneManager::LoadScene(3);
    SceneManager::LoadScene(3, LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::LoadSceneAsync(2), nullptr);
    SceneManager::LoadSceneAsync(2, LoadSceneMode::Additive);
    SceneManager::LoadSceneAsync(2, static_cast<LoadSceneMode>(2));
    // A load by name carries index -1 and a load by index a null name. The last flag is true for
    // LoadScene and false for LoadSceneAsync.
    const std::vector<std::tuple<std::string, int32_t, bool, bool>> expected = {
        {"Menu", -1, false, true}, {"Menu", -1, true, true},    {"Menu", -1, false, true},  {"<null>", 3, false, true},
        {"<null>", 3, true, true}, {"<null>", 2, false, false}, {"<null>", 2, true, false}, {"<null>", 2, false, false},
    };
    EXPECT_EQ(s_SceneLoads, expected);
}

TEST_F(SceneApiWrapperTest, SceneValuesAndIndicesOutOfRange)
{
    System::Exception* const raised = RaisedManagedException([] { SceneManager::GetSceneAt(-1); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::IndexOutOfRangeException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(raised), "Scene index \"-1\" is out of range.");

    // A scene with a zero handle belongs to nothing: its name is null and its build index -1, with
    // no exception.
    const Scene none{};
    EXPECT_EQ(none.get_name(), nullptr);
    EXPECT_EQ(none.get_buildIndex(), -1);

    const Scene a{5};
    const Scene b{5};
    const Scene c{6};
    // Equals takes an object, so the other scene has to be boxed. Equality follows the handle: 5
    // matches 5 and not 6.
    EXPECT_TRUE(a.Equals(ManagedValueBox(g_ManagedValueClass<Scene>, &b)));
    EXPECT_FALSE(a.Equals(ManagedValueBox(g_ManagedValueClass<Scene>, &c)));
    EXPECT_FALSE(a.Equals(nullptr));
    // The same number in a boxed integer must not match, so Equals has to check the class before
    // it compares the value.
    const int32_t sameBits = 5;
    EXPECT_FALSE(a.Equals(ManagedValueBox(ManagedClassOf<int32_t>(), &sameBits))) << "only a boxed Scene";
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
}

// 2D body calls: vectors by address, forces always in mode 0.
void SceneApiBodyVector(Rigidbody2D*, Vector2* value)
{
    s_BodyCalls.push_back({"vector", *value, 0.0f, -1});
}
void SceneApiBodyGetVelocity(Rigidbody2D*, Vector2* out)
{
    *out = s_BodyVelocity;
}
void SceneApiBodySetVelocity(Rigidbody2D*, Vector2* value)
{
    s_BodyVelocity = *value;
}
// Bound to both AddForce and AddRelativeForce. The entries look alike, so the test tells them
// apart by order and vector.
void SceneApiBodyForce(Rigidbody2D*, Vector2* force, DerozEngine::ForceMode2D mode)
{
    s_BodyCalls.push_back({"force", *force, 0.0f, static_cast<int32_t>(mode)});
}
void SceneApiBodyTorque(Rigidbody2D*, float torque, DerozEngine::ForceMode2D mode)
{
    s_BodyCalls.push_back({"torque", Vector2(0.0f, 0.0f), torque, static_cast<int32_t>(mode)});
}

TEST_F(SceneApiWrapperTest, BodyForcesUseModeZeroAndTorqueTheCallersMode)
{
    // These names are bound here and not in the fixture, as no other test uses a body.
    RegisterInternalCall("DerozEngine.Rigidbody2D::INTERNAL_CALL_MovePosition", &SceneApiBodyVector);
    RegisterInternalCall("DerozEngine.Rigidbody2D::INTERNAL_get_velocity", &SceneApiBodyGetVelocity);
    RegisterInternalCall("DerozEngine.Rigidbody2D::INTERNAL_set_velocity", &SceneApiBodySetVelocity);
    RegisterInternalCall("DerozEngine.Rigidbody2D::INTERNAL_CALL_AddForce", &SceneApiBodyForce);
    RegisterInternalCall("DerozEngine.Rigidbody2D::INTERNAL_CALL_AddRelativeForce", &SceneApiBodyForce);
    RegisterInternalCall("DerozEngine.Rigidbody2D::AddTorque", &SceneApiBodyTorque);
    Rigidbody2D* const body = ManagedNew<Rigidbody2D>();

    body->set_velocity(Vector2(3.0f, -4.0f));
    EXPECT_EQ(body->get_velocity().y, -4.0f);
    body->MovePosition(Vector2(1.0f, 2.0f));
    body->AddForce(Vector2(5.0f, 0.0f));
    body->AddRelativeForce(Vector2(0.0f, 6.0f));
    body->AddTorque(2.0f, DerozEngine::ForceMode2D::Impulse);
    body->AddTorque(3.0f, DerozEngine::ForceMode2D::Force);
    // One move, two forces and two torques. The velocity calls go through s_BodyVelocity and add
    // no entry.
    ASSERT_EQ(s_BodyCalls.size(), 5u);
    EXPECT_EQ(s_BodyCalls[0].vector.y, 2.0f);
    EXPECT_EQ(s_BodyCalls[1].mode, 0);
    EXPECT_EQ(s_BodyCalls[1].vector.x, 5.0f);
    EXPECT_EQ(s_BodyCalls[2].mode, 0);
    EXPECT_EQ(s_BodyCalls[2].vector.y, 6.0f);
    // Impulse arrives as 1 and Force as 0, so the mode is the caller's, unlike the forces above,
    // which take none and send 0.
    EXPECT_EQ(s_BodyCalls[3].mode, 1);
    EXPECT_EQ(s_BodyCalls[3].value, 2.0f);
    EXPECT_EQ(s_BodyCalls[4].mode, 0);
}
} // namespace
