// The device's game service under the managed platform, over the game-kit
// fake: the order in which results reach scripts, immediate and queued.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "Classes/GameCenter/DerozGameCenter.h"
#include "Managed/Engine/Platform/GameCenterPlatform.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/UIKit/Application.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tests/Managed/Engine/PlatformServiceTestSupport.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
using namespace DerozEngine::SocialPlatforms;
using namespace DerozEngine::SocialPlatforms::GameCenter;
using namespace PlatformServiceTestSupport;

// The native records are the managed ones, field for field.
#define DEROZ_SAME_FIELD(Native, Managed, nativeField, managedField)                                                   \
    static_assert(offsetof(Native, nativeField) == offsetof(Managed, managedField))
// Equal sizes catch a field added or dropped on one side, and the offset checks pin the fields
// named below. A change to a native record has to be made in its managed twin too, or the build
// stops here.
static_assert(sizeof(GameCenterUserProfileRecord) == sizeof(GcUserProfileData));
DEROZ_SAME_FIELD(GameCenterUserProfileRecord, GcUserProfileData, isFriend, isFriend);
DEROZ_SAME_FIELD(GameCenterUserProfileRecord, GcUserProfileData, image, image);
static_assert(sizeof(GameCenterAchievementDescriptionRecord) == sizeof(GcAchievementDescriptionData));
DEROZ_SAME_FIELD(GameCenterAchievementDescriptionRecord, GcAchievementDescriptionData, image, m_Image);
DEROZ_SAME_FIELD(GameCenterAchievementDescriptionRecord, GcAchievementDescriptionData, points, m_Points);
static_assert(sizeof(GameCenterAchievementRecord) == sizeof(GcAchievementData));
DEROZ_SAME_FIELD(GameCenterAchievementRecord, GcAchievementData, percentCompleted, m_PercentCompleted);
DEROZ_SAME_FIELD(GameCenterAchievementRecord, GcAchievementData, lastReportedDate, m_LastReportedDate);
static_assert(sizeof(GameCenterScoreRecord) == sizeof(GcScoreData));
DEROZ_SAME_FIELD(GameCenterScoreRecord, GcScoreData, valueHigh, m_ValueHigh);
DEROZ_SAME_FIELD(GameCenterScoreRecord, GcScoreData, formattedValue, m_FormattedValue);
DEROZ_SAME_FIELD(GameCenterScoreRecord, GcScoreData, rank, m_Rank);
#undef DEROZ_SAME_FIELD

// Only the id and the alias are set; the other members keep their defaults. The alias is what
// scripts later read as the user name, so a player made with "Bo" is expected back as get_userName
// "Bo".
GKPlayer Player(const char* id, const char* alias)
{
    GKPlayer player;
    player.playerID = id;
    player.alias = alias;
    return player;
}

// The side length serves as the image's mark: a test that hands in Photo(32) finds its picture
// again by a texture width of 32. A side of 76 would not do, because the blank image has that
// width.
GKImage Photo(float size)
{
    GKImage image;
    image.width = size;
    image.height = size;
    return image;
}

// A request here passes through up to three stages: it is pending in the fake until a Run call
// completes it, its answer may then wait in the game service's queue, and a Deliver call hands one
// queued answer to the probe. The probe writes a line to Journal() and keeps the received arrays
// in Arrays(). The fake, the service, the journal and the key window outlive a single test, so
// SetUp and TearDown have to reset them.
class GameCenterTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        // The device goes in before the engine fixture starts and comes out after it has ended, so
        // the engine has one for its whole run.
        SetGfxDevice(&m_Device);
        EngineScriptingTest::SetUp();
        RegisterServiceProbe();
        {
            // The capture lives for this block alone: it covers the class set-up's output and is
            // gone before a test opens a capture of its own.
            LogCapture quiet;
            m_MonoManager->PostLoadSetup(4);
        }
        // Tests compare the whole journal with an exact list, so lines or arrays left by an
        // earlier test would fail them.
        Journal().clear();
        Arrays() = ProbeArrays{};
        // Old state is dropped first, then the framework and the local player are put in place,
        // and the service is installed last, when both are there to be found.
        GameKitFake::Reset();
        ResetGameCenter();
        GameKitFake::InstallFramework();
        GameKitFake::SetLocalPlayer("G:1", "Ada", false);
        InstallGameCenter();
        // Sign-in and service screens are presented on the key window's root controller, which is
        // why tests look for them through m_Root.
        m_Window.setRootViewController(&m_Root);
        m_Window.makeKeyAndVisible();
    }

    void TearDown() override
    {
        // The platform keeps its loaders for the process: release their native halves.
        if (System::Collections::Generic::List<GcLeaderboard*>* const loaders = GameCenterPlatform::m_GcBoards)
        {
            // The loop does not empty the list, so a loader may be met again by a later tear-down;
            // Dispose has to accept a loader it has already released.
            for (int32_t i = 0; i < loaders->get_Count(); ++i)
                loaders->get_Item(i)->Dispose();
        }
        // The service is removed and reset before the fake it talks to.
        RemoveGameCenter();
        ResetGameCenter();
        GameKitFake::Reset();
        // The window is a member and dies with the fixture, so the application must not keep it as
        // its key window.
        UIApplication::setKeyWindow(nullptr);
        EngineScriptingTest::TearDown();
        // The device is a member as well; the pointer to it is cleared once the engine fixture no
        // longer needs it.
        SetGfxDevice(nullptr);
    }

    void RegisterTestClasses() override
    {
        EngineScriptingTest::RegisterTestClasses();
        // Photos and the blank image reach scripts as textures, so the base class and Texture2D
        // are registered on top of the fixture's own classes.
        RegisterClassCallbacks(Texture::kClassID, &Texture::RegisterClassInfo, &Texture::InitializeClass, nullptr,
                               &Texture::CleanupClass);
        RegisterClassCallbacks(::Texture2D::kClassID, &::Texture2D::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    // Every completion, then frames until the queue is empty.
    void Settle()
    {
        // RunAll also completes requests that a completion starts, such as the photo after a
        // sign-in. It runs once, before the loop, so a request sent by a delivered callback would
        // still be pending when Settle returns.
        GameKitFake::RunAll();
        while (GetQueuedGameCenterCallbackCount() > 0)
            DeliverQueuedGameCenterCallback();
    }

    // Leaves the user signed in, with the answer delivered and the journal empty, so the calling
    // test compares only the answers to its own requests.
    void SignIn()
    {
        m_Platform.Authenticate(m_Platform.get_localUser(), ProbeDelegate<BoolCallback>("OnBool"));
        Settle();
        Journal().clear();
    }

    RecordingGfxDevice m_Device;
    GameCenterPlatform m_Platform;
    UIWindow m_Window{CGRect{{0, 0}, {320, 480}}};
    UIViewController m_Root;
};

// Covers both paths of Authenticate. The first call goes through the fake and the queue; the
// second finds the user signed in and runs the callback before it returns, with no Run or Deliver
// call in between.
TEST_F(GameCenterTest, SignInIsQueuedAndSigningInAgainAnswersAtOnce)
{
    LocalUser* const user = m_Platform.get_localUser();
    m_Platform.Authenticate(user, ProbeDelegate<BoolCallback>("OnBool"));
    EXPECT_TRUE(Journal().empty());
    GameKitFake::RunAll(); // signed in, then the photo
    EXPECT_TRUE(Journal().empty()) << "the answer waits for the frame";
    DeliverQueuedGameCenterCallback();
    EXPECT_EQ(Journal(), std::vector<std::string>{"bool true"});
    EXPECT_TRUE(user->get_authenticated());
    EXPECT_EQ(Utf8(user->get_userName()), "Ada");
    EXPECT_EQ(Utf8(user->get_id()), "G:1");

    m_Platform.Authenticate(user, ProbeDelegate<BoolCallback>("OnBool"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"bool true", "bool true"}));
    EXPECT_EQ(GameKitFake::PendingCount(), 0u) << "nothing asked of the service";
}

TEST_F(GameCenterTest, SignInScreenTakesFocusAndARefusalIsQueued)
{
    GameKitFake::SetSignIn(false, true);
    m_Platform.Authenticate(m_Platform.get_localUser(), ProbeDelegate<BoolCallback>("OnBool"));
    GameKitFake::RunAll();
    EXPECT_EQ(m_Root.presentedViewController(), GameKitFake::SignInScreen());
    // With the screen up, the result depends on how the screen is finished, so this comes before
    // Settle, which then delivers the refusal.
    GameKitFake::FinishSignIn(false);
    Settle();
    EXPECT_EQ(Journal(), std::vector<std::string>{"bool false"});
    EXPECT_FALSE(m_Platform.get_localUser()->get_authenticated());
}

// Before sign-in, each call makes its own 76 by 76 texture. A blank can therefore be known by its
// size but not by comparing pointers.
TEST_F(GameCenterTest, UserImageBeforeSignInIsANewBlankEachCall)
{
    DerozEngine::Texture2D* const first = GameCenterPlatform::Internal_UserImage();
    DerozEngine::Texture2D* const second = GameCenterPlatform::Internal_UserImage();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->get_width(), 76);
    EXPECT_EQ(first->get_height(), 76);
}

TEST_F(GameCenterTest, WithoutTheFrameworkEveryRequestKeepsItsNoServiceAnswer)
{
    // SetUp has already installed the framework, so it is taken away again and the service's state
    // is reset with it. The refusal has to arrive inside Authenticate, since this test neither
    // runs a request nor delivers a queued answer.
    GameKitFake::RemoveFramework();
    ResetGameCenter();
    m_Platform.Authenticate(m_Platform.get_localUser(), ProbeDelegate<BoolCallback>("OnBool"));
    EXPECT_EQ(Journal(), std::vector<std::string>{"bool false"});
    EXPECT_FALSE(GameCenterPlatform::Internal_Authenticated());
    EXPECT_EQ(Utf8(GameCenterPlatform::Internal_UserName()), "");
    EXPECT_EQ(GameKitFake::PendingCount(), 0u);
}

// Loading users is a chain: the players, then the friends, then one photo request per player. The
// callback waits for the last photo, while the array keeps the order of the requested ids whatever
// order the photos finish in.
TEST_F(GameCenterTest, UsersArriveAtOnceAndTheListEndsAfterTheLastPhotoInAnyOrder)
{
    SignIn();
    GameKitFake::AddPlayer(Player("G:2", "Bo"), Photo(32));
    GameKitFake::AddPlayer(Player("G:3", "Cy"), Photo(48));
    GameKitFake::AddPlayer(Player("G:4", "Di"), std::nullopt);
    GameKitFake::AddFriend("G:3");
    System::ArrayOf<System::String*>* const ids =
        System::ArrayOf<System::String*>::From(System::Array::New(System::String::s_Class, 3));
    (*ids)[0] = Text("G:2");
    (*ids)[1] = Text("G:3");
    (*ids)[2] = Text("G:4");
    m_Platform.LoadUsers(ids, ProbeDelegate<UsersCallback>("OnProfiles"));
    GameKitFake::RunNext(); // the players
    GameKitFake::RunNext(); // the friends, for the friend flags
    // The player without a photo has a request too, so the end of the list waits for three
    // completions, not two.
    ASSERT_EQ(GameKitFake::PendingCount(), 3u) << "one photo each";
    // Last photo first, from another thread: nothing is handed over there.
    std::thread([] { GameKitFake::RunPending(2); }).join();
    // Positions count the requests still pending. With the third gone, 1 is the photo of G:3 and 0
    // that of G:2, so the photos finish in the reverse of the order asked.
    GameKitFake::RunPending(1);
    // One photo is still missing, so this delivery must not produce the list.
    DeliverQueuedGameCenterCallback();
    EXPECT_TRUE(Journal().empty());
    GameKitFake::RunPending(0);
    DeliverQueuedGameCenterCallback();
    ASSERT_EQ(Journal(), std::vector<std::string>{"profiles 3"});
    System::ArrayOf<UserProfile*>* const users = Arrays().profiles;
    EXPECT_EQ(Utf8(users->operator[](0)->get_userName()), "Bo");
    EXPECT_FALSE(users->operator[](0)->get_isFriend());
    EXPECT_TRUE(users->operator[](1)->get_isFriend());
    EXPECT_EQ(users->operator[](0)->get_image()->get_width(), 32);
    EXPECT_EQ(users->operator[](1)->get_image()->get_width(), 48);
    EXPECT_EQ(users->operator[](2)->get_image()->get_width(), 76) << "no photo: the blank image";
}

TEST_F(GameCenterTest, NoFriendsClearsTheListThenEndsItOnTheNextFrame)
{
    SignIn();
    m_Platform.LoadFriends(m_Platform.get_localUser(), ProbeDelegate<BoolCallback>("OnBool"));
    GameKitFake::RunAll();
    // RunAll is used in place of Settle so that the queue can be counted before it is drained.
    // Having no friends is a success: the answer is true.
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 1u);
    DeliverQueuedGameCenterCallback();
    EXPECT_EQ(Journal(), std::vector<std::string>{"bool true"});
}

TEST_F(GameCenterTest, QueuedAnswersArriveOnePerFrameOldestFirst)
{
    SignIn();
    // The value is 4294967301, which needs more than 32 bits; cut to its low half it would arrive
    // as 5.
    m_Platform.ReportScore((int64_t{1} << 32) + 5, Text("top"), ProbeDelegate<BoolCallback>("OnBool"));
    GameKitFake::RunAll();
    // The error is set after the first report has completed, so it strikes the second one alone.
    // Both answers are then queued, and each Deliver call below hands over exactly one.
    GameKitFake::SetError(GKRequest::kReportScore, "offline");
    m_Platform.ReportScore(7, Text("top"), ProbeDelegate<BoolCallback>("OnBool"));
    GameKitFake::RunAll();
    DeliverQueuedGameCenterCallback();
    EXPECT_EQ(Journal(), std::vector<std::string>{"bool true"});
    DeliverQueuedGameCenterCallback();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"bool true", "bool false"}));
    // The refused report of 7 leaves no entry, so the list still holds just the first score.
    ASSERT_EQ(GameKitFake::ReportedScores().size(), 1u);
    EXPECT_EQ(GameKitFake::ReportedScores()[0].value, (int64_t{1} << 32) + 5);
}

TEST_F(GameCenterTest, ScoresCarryTheirSixtyFourBitValues)
{
    SignIn();
    GKScore score("top");
    score.value = (int64_t{1} << 32) + 5;
    score.playerID = "G:2";
    score.formattedValue = "4294967301";
    GameKitFake::AddScore("top", score);
    m_Platform.LoadScores(Text("top"), ProbeDelegate<ScoresCallback>("OnScores"));
    // The log lines are written while the answer is processed, so the capture has to be open
    // before Settle.
    LogCapture log;
    Settle();
    ASSERT_EQ(Journal(), std::vector<std::string>{"scores 1"});
    EXPECT_EQ(Arrays().scores->operator[](0)->get_value(), (int64_t{1} << 32) + 5);
    // The test sets no rank on the score; as the board's one entry it comes back with rank 1.
    EXPECT_EQ(Arrays().scores->operator[](0)->get_rank(), 1);
    EXPECT_NE(log.Text().find("Nr 0: G:2 - 4294967301 - 1970-01-01 00:00:00 +0000"), std::string::npos);
}

// The cached value decides. With 60 cached, a report of 50 is answered false and not sent, while
// 70 is sent. An identifier missing from the cache is sent at 10 and remembered, so a later 5 is
// held back.
TEST_F(GameCenterTest, ProgressIsReportedOnlyWhenItRisesAndUnknownOnesAreCachedAndReported)
{
    SignIn();
    GKAchievement cached("first-flight");
    cached.percentComplete = 60.0;
    GameKitFake::AddAchievement(cached);
    m_Platform.ReportProgress(Text("first-flight"), 50.0, ProbeDelegate<BoolCallback>("OnBool"));
    Settle(); // the cache loads first
    EXPECT_EQ(Journal(), std::vector<std::string>{"bool false"});
    EXPECT_TRUE(GameKitFake::ReportedAchievements().empty());

    m_Platform.ReportProgress(Text("first-flight"), 70.0, ProbeDelegate<BoolCallback>("OnBool"));
    m_Platform.ReportProgress(Text("unknown"), 10.0, ProbeDelegate<BoolCallback>("OnBool"));
    Settle();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"bool false", "bool true", "bool true"}));
    ASSERT_EQ(GameKitFake::ReportedAchievements().size(), 2u);
    EXPECT_EQ(GameKitFake::ReportedAchievements()[0].percentComplete, 70.0);
    EXPECT_EQ(GameKitFake::ReportedAchievements()[1].identifier, "unknown");

    // The unknown one is cached now: a lower report sends nothing.
    m_Platform.ReportProgress(Text("unknown"), 5.0, ProbeDelegate<BoolCallback>("OnBool"));
    // There is no Settle before this check: a report that was sent would show up here as a pending
    // request.
    EXPECT_EQ(GameKitFake::PendingCount(), 0u);
    EXPECT_EQ(GameKitFake::ReportedAchievements().size(), 2u);
}

TEST_F(GameCenterTest, DescriptionsAndAchievementsReachScripts)
{
    SignIn();
    m_Platform.LoadAchievementDescriptions(ProbeDelegate<DescriptionsCallback>("OnDescriptions"));
    GameKitFake::RunAll();
    EXPECT_TRUE(Journal().empty()) << "the trigger is queued after the clear";
    DeliverQueuedGameCenterCallback();
    EXPECT_EQ(Journal(), std::vector<std::string>{"descriptions 0"});

    GKAchievementDescription description;
    description.identifier = "first-flight";
    description.title = "First flight";
    description.maximumPoints = 10;
    GameKitFake::AddAchievementDescription(description, Photo(64));
    GKAchievement achievement("first-flight");
    achievement.percentComplete = 100.0;
    // 86400 seconds are one day after the epoch, hence 1970-01-02 in the expected log line.
    achievement.lastReportedDate = 86400;
    GameKitFake::AddAchievement(achievement);
    m_Platform.LoadAchievementDescriptions(ProbeDelegate<DescriptionsCallback>("OnDescriptions"));
    m_Platform.LoadAchievements(ProbeDelegate<AchievementsCallback>("OnAchievements"));
    LogCapture log;
    Settle();
    // The descriptions were asked for first but arrive last: their answer waits in the queue for a
    // delivery, while the achievements are answered as soon as their request completes.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"descriptions 0", "achievements 1", "descriptions 1"}));
    EXPECT_EQ(Utf8(Arrays().descriptions->operator[](0)->get_title()), "First flight");
    EXPECT_EQ(Arrays().descriptions->operator[](0)->get_image()->get_width(), 64);
    EXPECT_TRUE(Arrays().achievements->operator[](0)->get_completed());
    EXPECT_NE(log.Text().find("Nr 0: first-flight - 1 - 1970-01-02 00:00:00 +0000"), std::string::npos);
}

TEST_F(GameCenterTest, ErrorsBecomeTheirFailureAnswers)
{
    SignIn();
    GameKitFake::SetError(GKRequest::kLoadDescriptions, "no network");
    GameKitFake::SetError(GKRequest::kResetAchievements, "no network");
    LogCapture log;
    m_Platform.LoadAchievementDescriptions(ProbeDelegate<DescriptionsCallback>("OnDescriptions"));
    m_Platform.ResetAllAchievements(ProbeDelegate<BoolCallback>("OnBool"));
    Settle();
    // A failed load still calls back, with an empty array, so the reason for the failure is looked
    // for in the log.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"descriptions 0", "bool false"}));
    EXPECT_NE(log.Text().find("Failed to load achievement descriptions no network"), std::string::npos);
    EXPECT_EQ(GameKitFake::ResetCount(), 0);
}

// The board gets 100 and 300 for G:9 and 200 for the local user G:1. The range of 1 and 2 keeps
// the best two, 300 and 200, while get_maxRange still counts all three.
TEST_F(GameCenterTest, ALeaderboardFillsItsBoardAndAnAnswerAfterDisposeIsDropped)
{
    SignIn();
    for (int i = 1; i <= 3; ++i)
    {
        GKScore score("top");
        score.value = i * 100;
        score.playerID = i == 2 ? "G:1" : "G:9";
        GameKitFake::AddScore("top", score);
    }
    GameKitFake::SetLeaderboardTitle("top", "Top pilots");
    Leaderboard* const board = m_Platform.CreateLeaderboard();
    board->set_id(Text("top"));
    Range range{};
    range.Construct(1, 2);
    board->set_range(range);
    m_Platform.LoadScores(board, ProbeDelegate<BoolCallback>("OnBool"));
    EXPECT_TRUE(m_Platform.GetLoading(board));
    LogCapture log;
    Settle();
    EXPECT_FALSE(m_Platform.GetLoading(board));
    EXPECT_EQ(Journal(), std::vector<std::string>{"bool true"});
    ASSERT_EQ(board->get_scores()->Length(), 2);
    EXPECT_EQ(board->get_scores()->operator[](0)->get_value(), 300);
    ASSERT_NE(board->get_localUserScore(), nullptr);
    EXPECT_EQ(board->get_localUserScore()->get_value(), 200);
    EXPECT_EQ(board->get_maxRange(), 3u);
    EXPECT_EQ(Utf8(board->get_title()), "Top pilots");

    Leaderboard* const other = m_Platform.CreateLeaderboard();
    other->set_id(Text("top"));
    GcLeaderboard* const loader = GcLeaderboard::New(other);
    loader->Internal_LoadScores(Text("top"), 1, 10, 0, 2);
    EXPECT_TRUE(loader->Loading());
    // The request is still pending at this point. Disposing clears the native pointer and ends the
    // loading state at once, and the completion run by Settle must then leave the board's scores
    // empty.
    loader->Dispose();
    EXPECT_EQ(loader->m_InternalLeaderboard, nullptr);
    EXPECT_FALSE(loader->Loading());
    Settle();
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 0u);
    EXPECT_EQ(other->get_scores()->Length(), 0);
}

TEST_F(GameCenterTest, TheServiceScreenTakesFocusUntilItFinishes)
{
    m_Platform.ShowLeaderboardUI(Text("top"), TimeScope::Week);
    // The cast gives null if nothing, or another kind of controller, is presented, so the result
    // is asserted before it is used.
    GKGameCenterViewController* const screen =
        dynamic_cast<GKGameCenterViewController*>(m_Root.presentedViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->viewState, GKGameCenterViewControllerStateLeaderboards);
    EXPECT_EQ(screen->leaderboardIdentifier, "top");
    EXPECT_EQ(screen->leaderboardTimeScope, static_cast<int32_t>(TimeScope::Week));
    // Closing goes through the delegate, which has to dismiss the screen and leave the root
    // controller free for the next one.
    screen->gameCenterDelegate->gameCenterViewControllerDidFinish(screen);
    EXPECT_EQ(m_Root.presentedViewController(), nullptr);

    m_Platform.ShowAchievementsUI();
    GKGameCenterViewController* const achievements =
        dynamic_cast<GKGameCenterViewController*>(m_Root.presentedViewController());
    ASSERT_NE(achievements, nullptr);
    EXPECT_EQ(achievements->viewState, GKGameCenterViewControllerStateAchievements);
}
} // namespace
