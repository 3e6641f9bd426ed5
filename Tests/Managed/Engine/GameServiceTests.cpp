// The managed game-service platform over a stand-in platform layer that
// answers at once, as the device's layer does for a player already signed in.

#include <gtest/gtest.h>

#include "Tests/Managed/Engine/PlatformServiceTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Managed/Engine/Platform/GameCenterPlatform.h"
#include "Managed/Engine/Platform/PlatformServiceTexts.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedLiveness.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManagedExceptionCapture.h"

using namespace DerozEngine;
using namespace DerozEngine::SocialPlatforms;
using namespace DerozEngine::SocialPlatforms::GameCenter;

namespace
{
using namespace PlatformServiceTestSupport;

int Count(const LogCapture& log, const char* text)
{
    int count = 0;
    for (const LogCapture::Entry& entry : log.Entries())
        count += entry.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}

struct StandInGameService
{
    bool authenticated = false;
    std::vector<std::string> requests;
    // The friends the next load delivers.
    std::vector<std::string> friendNames;
};
StandInGameService s_Service;

GcUserProfileData ProfileData(const char* name, const int32_t isFriend)
{
    return GcUserProfileData{Text(name), Text((std::string("G:") + name).c_str()), isFriend, nullptr};
}

void ServiceAuthenticate()
{
    s_Service.requests.push_back("authenticate");
    if (s_Service.authenticated)
        GameCenterPlatform::AuthenticateCallbackWrapper(1);
    s_Service.requests.push_back("authenticate returns");
}
bool ServiceAuthenticated()
{
    return s_Service.authenticated;
}
System::String* ServiceUserName()
{
    return Text(s_Service.authenticated ? "Alice" : "");
}
System::String* ServiceUserID()
{
    return Text(s_Service.authenticated ? "G:100" : "");
}
bool ServiceUnderage()
{
    return false;
}
Texture2D* ServiceUserImage()
{
    return nullptr;
}
void ServiceLoadFriends()
{
    s_Service.requests.push_back("friends");
    const int32_t count = static_cast<int32_t>(s_Service.friendNames.size());
    GameCenterPlatform::ClearFriends(count);
    for (int32_t index = 0; index < count; ++index)
        GameCenterPlatform::SetFriends(ProfileData(s_Service.friendNames[index].c_str(), 1), index);
    GameCenterPlatform::TriggerFriendsCallbackWrapper(1);
}
void ServiceLoadAchievements()
{
    s_Service.requests.push_back("achievements");
    GameCenterPlatform::AchievementCallbackWrapper(
        System::ArrayOf<GcAchievementData>::From(System::Array::New(ManagedClassOf<GcAchievementData>(), 0)));
}
void ServiceLoadScores(System::String* category)
{
    s_Service.requests.push_back("scores " + Utf8(category));
    GameCenterPlatform::ScoreLoaderCallbackWrapper(
        System::ArrayOf<GcScoreData>::From(System::Array::New(ManagedClassOf<GcScoreData>(), 0)));
}
int s_NativeLoader = 0;

void ServiceLoaderLoadScores(GcLeaderboard* loader, System::String* category, const int32_t from, const int32_t count,
                             const int32_t userScope, const int32_t timeScope)
{
    loader->m_InternalLeaderboard = &s_NativeLoader;
    s_Service.requests.push_back("board " + Utf8(category) + " ranks " + std::to_string(from) + "+" +
                                 std::to_string(count) + " scope " + std::to_string(userScope) + " time " +
                                 std::to_string(timeScope));
}
void ServiceLoaderLoadScoresWithUsers(GcLeaderboard*, System::String* category, const int32_t timeScope,
                                      System::ArrayOf<System::String*>* users)
{
    s_Service.requests.push_back("board " + Utf8(category) + " users " + std::to_string(users->Length()) + " time " +
                                 std::to_string(timeScope));
}
bool ServiceLoaderLoading(GcLeaderboard*)
{
    return true;
}

class ManagedGameServiceTests : public ServiceTest
{
protected:
    static void SetUpTestSuite()
    {
        SetUpServiceImage();
        constexpr const char* kPlatform = "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::";
        const auto platform = [&](const char* name, auto* function)
        { StandInInternalCall((std::string(kPlatform) + name).c_str(), function); };
        platform("Internal_Authenticate", &ServiceAuthenticate);
        platform("Internal_Authenticated", &ServiceAuthenticated);
        platform("Internal_UserName", &ServiceUserName);
        platform("Internal_UserID", &ServiceUserID);
        platform("Internal_Underage", &ServiceUnderage);
        platform("Internal_UserImage", &ServiceUserImage);
        platform("Internal_LoadFriends", &ServiceLoadFriends);
        platform("Internal_LoadAchievements", &ServiceLoadAchievements);
        platform("Internal_LoadScores", &ServiceLoadScores);
        StandInInternalCall("DerozEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores",
                            &ServiceLoaderLoadScores);
        StandInInternalCall("DerozEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers",
                            &ServiceLoaderLoadScoresWithUsers);
        StandInInternalCall("DerozEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading", &ServiceLoaderLoading);
    }

    // The stand-in's sign-in state, as the platform layer reports it.
    void SignIn(const bool authenticated)
    {
        s_Service = StandInGameService{};
        s_Service.authenticated = authenticated;
        m_Platform.get_localUser();
        GameCenterPlatform::PopulateLocalUser();
    }

    GameCenterPlatform m_Platform;
};

TEST_F(ManagedGameServiceTests, AuthenticatingASignedInPlayerAnswersInsideTheCall)
{
    SignIn(false);
    s_Service.authenticated = true;
    s_Service.requests.clear();
    m_Platform.Authenticate(nullptr, ProbeDelegate<BoolCallback>("OnBool"));
    // The answer and the callback came before the request returned.
    EXPECT_EQ(s_Service.requests, (std::vector<std::string>{"authenticate", "authenticate returns"}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"bool true"}));
    EXPECT_EQ(GameCenterPlatform::s_AuthenticateCallback, nullptr);
    LocalUser* const user = m_Platform.get_localUser();
    EXPECT_TRUE(user->get_authenticated());
    EXPECT_EQ(Utf8(user->get_userName()), "Alice");
    EXPECT_EQ(Utf8(user->get_id()), "G:100");

    // A later answer finds no callback.
    GameCenterPlatform::AuthenticateCallbackWrapper(1);
    EXPECT_EQ(Journal().size(), 1u);
}

TEST_F(ManagedGameServiceTests, FriendLoadsOfOneSizeRefillTheSameArray)
{
    SignIn(true);
    s_Service.friendNames = {"Bob", "Carol"};
    m_Platform.LoadFriends(nullptr, ProbeDelegate<BoolCallback>("OnBool"));
    System::ArrayOf<UserProfile*>* const first = m_Platform.get_localUser()->get_friends();
    ASSERT_EQ(first->Length(), 2);
    EXPECT_EQ(Utf8(first->Data()[1]->get_userName()), "Carol");
    EXPECT_TRUE(first->Data()[1]->get_isFriend());

    s_Service.friendNames = {"Dave", "Erin"};
    m_Platform.LoadFriends(nullptr, ProbeDelegate<BoolCallback>("OnBool"));
    EXPECT_EQ(m_Platform.get_localUser()->get_friends(), first);
    EXPECT_EQ(Utf8(first->Data()[0]->get_userName()), "Dave");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"bool true", "bool true"}));

    // Another size replaces it.
    s_Service.friendNames = {"Frank"};
    m_Platform.LoadFriends(nullptr, ProbeDelegate<BoolCallback>("OnBool"));
    EXPECT_NE(m_Platform.get_localUser()->get_friends(), first);
    EXPECT_EQ(m_Platform.get_localUser()->get_friends()->Length(), 1);
}

TEST_F(ManagedGameServiceTests, ThePlatformsRecordsStayReachableForTheUnusedAssetWalk)
{
    SignIn(true);
    Texture2D* const photo = Texture2D::New(8, 8);
    m_Platform.get_localUser()->SetImage(photo);
    struct Reported
    {
        std::vector<void*> objects;
    } reported;
    ManagedLivenessState* const state = ManagedLivenessBegin(
        Texture2D::s_Class, 16,
        [](void** objects, const int count, void* userData)
        {
            for (int index = 0; index < count; ++index)
                static_cast<Reported*>(userData)->objects.push_back(objects[index]);
        },
        &reported, [] {}, [] {});
    ManagedLivenessFromStatics(state);
    ManagedLivenessFinish(state);
    EXPECT_NE(std::find(reported.objects.begin(), reported.objects.end(), photo), reported.objects.end());
}

TEST_F(ManagedGameServiceTests, AnswersForIndicesOutsideTheirListsLogOrRaise)
{
    SignIn(true);
    GameCenterPlatform::ClearFriends(1);
    UserProfile* const kept = GameCenterPlatform::s_friends->Data()[0];
    {
        LogCapture log;
        GameCenterPlatform::SetFriends(ProfileData("Zed", 0), 1);
        EXPECT_NE(log.Text().find(kUserDataIndexText), std::string::npos) << log.Text();
    }
    EXPECT_EQ(GameCenterPlatform::s_friends->Length(), 1);
    EXPECT_EQ(GameCenterPlatform::s_friends->Data()[0], kept);
    {
        LogCapture log;
        GameCenterPlatform::SetFriendImage(nullptr, -1);
        EXPECT_NE(log.Text().find(kUserImageIndexText), std::string::npos);
        EXPECT_NE(log.Text().find(kUserImageNotSetText), std::string::npos);
    }

    GameCenterPlatform::ClearAchievementDescriptions(2);
    GcAchievementDescriptionData data{Text("jump"), Text("Jump"), nullptr, Text("Jumped"), Text("Jump once"), 0, 5};
    GameCenterPlatform::SetAchievementDescription(data, 1);
    EXPECT_EQ(GameCenterPlatform::s_adCache->Data()[1]->get_points(), 5);
    System::Exception* const raised =
        RaisedManagedException([&] { GameCenterPlatform::SetAchievementDescription(data, 2); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass()->name, std::string("IndexOutOfRangeException"));
}

TEST_F(ManagedGameServiceTests, RecordsConvertWithTheirDatesAndSixtyFourBitValues)
{
    GcScoreData data{Text("board"), 0x80000000u, 0, 86400, Text("2,147,483,648"), Text("G:7"), 3};
    Score* const score = data.ToScore();
    EXPECT_EQ(score->get_value(), 2147483648LL);
    EXPECT_EQ(score->get_rank(), 3);
    EXPECT_EQ(score->get_date().get_Ticks(),
              System::DateTime::kUnixEpochTicks + 86400 * System::DateTime::kTicksPerSecond);
    EXPECT_EQ(score->get_date().get_Kind(), System::DateTimeKind::Unspecified);
    GcScoreData negative{Text("board"), 0xFFFFFFFFu, -1, 0, nullptr, nullptr, 1};
    EXPECT_EQ(negative.ToScore()->get_value(), -1);

    GcAchievementData achieved{Text("jump"), 100.0, 1, 0, 0};
    Achievement* const achievement = achieved.ToAchievement();
    EXPECT_TRUE(achievement->get_completed());
    EXPECT_FALSE(achievement->get_hidden());
    EXPECT_EQ(achievement->get_lastReportedDate().get_Ticks(), System::DateTime::kUnixEpochTicks);
    // Only 1 marks a friend.
    EXPECT_FALSE(ProfileData("Bob", 2).ToUserProfile()->get_isFriend());
}

TEST_F(ManagedGameServiceTests, ABoardWithAUserFilterSendsTheFilterRequest)
{
    SignIn(true);
    Leaderboard* const filtered = m_Platform.CreateLeaderboard();
    filtered->set_id(Text("weekly"));
    filtered->set_timeScope(TimeScope::Week);
    filtered->set_userScope(UserScope::FriendsOnly);
    filtered->m_UserIDs = System::ArrayOf<System::String*>::From(System::Array::New(System::String::s_Class, 1));
    filtered->m_UserIDs->Data()[0] = Text("G:7");
    m_Platform.LoadScores(static_cast<ILeaderboard*>(filtered), ProbeDelegate<BoolCallback>("OnBool"));

    Leaderboard* const plain = m_Platform.CreateLeaderboard();
    plain->set_id(Text("all"));
    m_Platform.LoadScores(static_cast<ILeaderboard*>(plain), ProbeDelegate<BoolCallback>("OnBool"));
    EXPECT_EQ(s_Service.requests,
              (std::vector<std::string>{"board weekly users 1 time 1", "board all ranks 1+10 scope 0 time 2"}));

    // Each requested board reports its loader's state; another board none.
    EXPECT_TRUE(m_Platform.GetLoading(filtered));
    EXPECT_FALSE(m_Platform.GetLoading(m_Platform.CreateLeaderboard()));

    // The answer reaches the latest leaderboard callback.
    GameCenterPlatform::LeaderboardCallbackWrapper(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"bool true"}));
}

TEST_F(ManagedGameServiceTests, AnswersForADisposedLoaderAreDropped)
{
    SignIn(true);
    Leaderboard* const board = m_Platform.CreateLeaderboard();
    m_Platform.LoadScores(static_cast<ILeaderboard*>(board), ProbeDelegate<BoolCallback>("OnBool"));
    GcLeaderboard* const loader =
        GameCenterPlatform::m_GcBoards->get_Item(GameCenterPlatform::m_GcBoards->get_Count() - 1);
    ASSERT_TRUE(loader->Contains(board));
    ASSERT_EQ(loader->m_InternalLeaderboard, &s_NativeLoader);

    const auto scores = [](const int32_t count)
    {
        auto* const records =
            System::ArrayOf<GcScoreData>::From(System::Array::New(ManagedClassOf<GcScoreData>(), count));
        for (int32_t index = 0; index < count; ++index)
            records->Data()[index] = GcScoreData{Text("all"), 10u, 0, 0, Text("10"), Text("G:1"), index + 1};
        return records;
    };
    loader->SetScores(scores(1));
    loader->SetTitle(Text("All time"));
    EXPECT_EQ(board->get_scores()->Length(), 1);

    // The finalizer releases the native loader; what the platform layer
    // delivers after that leaves the board alone.
    loader->Finalize();
    EXPECT_EQ(loader->m_InternalLeaderboard, nullptr);
    loader->SetScores(scores(3));
    loader->SetTitle(Text("late"));
    loader->SetMaxRange(99);
    EXPECT_EQ(board->get_scores()->Length(), 1);
    EXPECT_EQ(Utf8(board->get_title()), "All time");
    EXPECT_EQ(board->get_maxRange(), 0u);
}

TEST_F(ManagedGameServiceTests, WithoutASignedInPlayerVerifiedRequestsAnswerAtOnce)
{
    SignIn(false);
    {
        LogCapture log;
        EXPECT_FALSE(m_Platform.GetLoading(m_Platform.CreateLeaderboard()));
        EXPECT_NE(log.Text().find(kAuthenticationRequiredText), std::string::npos);
    }
    LogCapture log;
    m_Platform.ReportScore(10, Text("all"), ProbeDelegate<BoolCallback>("OnBool"));
    m_Platform.LoadAchievements(ProbeDelegate<AchievementsCallback>("OnAchievements"));
    m_Platform.LoadScores(static_cast<ILeaderboard*>(m_Platform.CreateLeaderboard()),
                          ProbeDelegate<BoolCallback>("OnBool"));
    m_Platform.LoadUsers(nullptr, ProbeDelegate<UsersCallback>("OnProfiles"));
    EXPECT_TRUE(s_Service.requests.empty());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"bool false", "achievements 0", "bool false", "profiles 0"}));
    EXPECT_EQ(Count(log, kAuthenticationRequiredText), 4);

    // A null callback on the failing path raises where it is called.
    System::Exception* const raised =
        RaisedManagedException([&] { m_Platform.ReportProgress(Text("a"), 1.0, nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass()->name, std::string("NullReferenceException"));
}

TEST_F(ManagedGameServiceTests, EmptyAchievementAnswersLogButEmptyScoreAnswersDoNot)
{
    SignIn(true);
    LogCapture log;
    m_Platform.LoadAchievements(ProbeDelegate<AchievementsCallback>("OnAchievements"));
    EXPECT_EQ(Count(log, kNoAchievementsText), 1);
    m_Platform.LoadScores(Text("all"), ProbeDelegate<ScoresCallback>("OnScores"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"achievements 0", "scores 0"}));
    EXPECT_EQ(s_Service.requests, (std::vector<std::string>{"achievements", "scores all"}));
    EXPECT_EQ(log.Text().find(kAuthenticationRequiredText), std::string::npos);
    EXPECT_EQ(Count(log, kNoAchievementsText), 1);
}
} // namespace
