#pragma once

#include <cstdint>

#include "Managed/Engine/Platform/SocialPlatforms.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace DerozEngine
{
namespace SocialPlatforms
{
namespace GameCenter
{
// Records the platform layer writes field by field; dates are whole seconds
// since 1970-01-01 00:00:00.
struct GcUserProfileData
{
    System::String* userName;
    System::String* userID;
    int32_t isFriend; // 1: a friend
    Texture2D* image;

    UserProfile* ToUserProfile();
    // Stores the profile at number of *array; a number outside it logs and
    // stores nothing.
    void AddToArray(System::ArrayOf<UserProfile*>** array, int32_t number);
};

struct GcAchievementData
{
    System::String* m_Identifier;
    double m_PercentCompleted;
    int32_t m_Completed;
    int32_t m_Hidden;
    int32_t m_LastReportedDate;

    Achievement* ToAchievement();
};

struct GcAchievementDescriptionData
{
    System::String* m_Identifier;
    System::String* m_Title;
    Texture2D* m_Image;
    System::String* m_AchievedDescription;
    System::String* m_UnachievedDescription;
    int32_t m_Hidden;
    int32_t m_Points;

    AchievementDescription* ToAchievementDescription();
};

struct GcScoreData
{
    System::String* m_Category;
    uint32_t m_ValueLow;
    int32_t m_ValueHigh;
    int32_t m_Date;
    System::String* m_FormattedValue;
    System::String* m_PlayerID;
    int32_t m_Rank;

    Score* ToScore();
};

using BoolCallback = System::Action<bool>;
using DescriptionsCallback = System::Action<System::ArrayOf<AchievementDescription*>*>;
using AchievementsCallback = System::Action<System::ArrayOf<Achievement*>*>;
using ScoresCallback = System::Action<System::ArrayOf<Score*>*>;
using UsersCallback = System::Action<System::ArrayOf<UserProfile*>*>;

// The loader of one leaderboard request; the platform layer fills the board
// through the instance methods after a successful load. They do nothing
// without a board, and nothing once the native loader is gone: an answer
// that comes after Dispose is dropped.
class GcLeaderboard final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(Leaderboard* board);
    static GcLeaderboard* New(Leaderboard* board);
    void Finalize() override;

    // True for the very board this loader fills.
    bool Contains(Leaderboard* board) { return m_GenericLeaderboard == board; }
    void SetScores(System::ArrayOf<GcScoreData>* scoreDatas);
    void SetLocalScore(GcScoreData scoreData);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(System::String* title);

    // A board to fill and a native loader that has not been released.
    bool TakesAnswers() const;

    void Internal_LoadScores(System::String* category, int32_t from, int32_t count, int32_t playerScope,
                             int32_t timeScope);
    void Internal_LoadScoresWithUsers(System::String* category, int32_t timeScope,
                                      System::ArrayOf<System::String*>* userIDs);
    bool Loading();
    void Dispose();

    // The platform layer's loader; 0 until the first load.
    void* m_InternalLeaderboard;
    Leaderboard* m_GenericLeaderboard;
};

// The managed side of the device's game service. Requests keep the
// script's callback in class-wide state and start the work in the platform
// layer, which answers through the static methods below by name.
class GameCenterPlatform final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void StaticConstructor();

    LocalUser* get_localUser();
    void Authenticate(ILocalUser* user, BoolCallback* callback);
    void LoadFriends(ILocalUser* user, BoolCallback* callback);
    void LoadAchievementDescriptions(DescriptionsCallback* callback);
    void ReportProgress(System::String* id, double progress, BoolCallback* callback);
    void LoadAchievements(AchievementsCallback* callback);
    void ReportScore(int64_t score, System::String* board, BoolCallback* callback);
    void LoadScores(System::String* category, ScoresCallback* callback);
    void LoadScores(ILeaderboard* board, BoolCallback* callback);
    bool GetLoading(ILeaderboard* board);
    void LoadUsers(System::ArrayOf<System::String*>* userIDs, UsersCallback* callback);
    void ResetAllAchievements(BoolCallback* callback);
    void ShowDefaultAchievementCompletionBanner(bool value);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    void ShowLeaderboardUI(System::String* leaderboardID, TimeScope timeScope);
    Leaderboard* CreateLeaderboard();
    Achievement* CreateAchievement();

    // Answers of the platform layer.
    static void AuthenticateCallbackWrapper(int32_t result);
    static void PopulateLocalUser();
    static void ClearFriends(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t number);
    static void SetFriendImage(Texture2D* texture, int32_t number);
    static void TriggerFriendsCallbackWrapper(int32_t result);
    static void ClearUsers(int32_t size);
    static void SetUser(GcUserProfileData data, int32_t number);
    static void SetUserImage(Texture2D* texture, int32_t number);
    static void TriggerUsersCallbackWrapper();
    static void SafeSetUserImage(System::ArrayOf<UserProfile*>** array, Texture2D* texture, int32_t number);
    static void SafeClearArray(System::ArrayOf<UserProfile*>** array, int32_t size);
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t number);
    static void SetAchievementDescriptionImage(Texture2D* texture, int32_t number);
    static void TriggerAchievementDescriptionCallback();
    static void AchievementCallbackWrapper(System::ArrayOf<GcAchievementData>* result);
    static void ProgressCallbackWrapper(bool success);
    static void ScoreCallbackWrapper(bool success);
    static void ScoreLoaderCallbackWrapper(System::ArrayOf<GcScoreData>* result);
    static void LeaderboardCallbackWrapper(bool success);
    static void TriggerResetAchievementCallback(bool result);

    // The platform layer's calls.
    static void Internal_Authenticate();
    static bool Internal_Authenticated();
    static System::String* Internal_UserName();
    static System::String* Internal_UserID();
    static bool Internal_Underage();
    static Texture2D* Internal_UserImage();
    static void Internal_LoadFriends();
    static void Internal_LoadAchievementDescriptions();
    static void Internal_LoadAchievements();
    static void Internal_ReportProgress(System::String* id, double progress);
    static void Internal_ReportScore(int64_t score, System::String* category);
    static void Internal_LoadScores(System::String* category);
    static void Internal_ShowAchievementsUI();
    static void Internal_ShowLeaderboardUI();
    static void Internal_LoadUsers(System::ArrayOf<System::String*>* userIds);
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool value);
    static void Internal_ShowSpecificLeaderboardUI(System::String* leaderboardID, int32_t timeScope);

    // Class-wide state; StaticConstructor sets the arrays and the list.
    inline static BoolCallback* s_AuthenticateCallback = nullptr;
    inline static BoolCallback* s_FriendsCallback = nullptr;
    inline static DescriptionsCallback* s_AchievementDescriptionLoaderCallback = nullptr;
    inline static AchievementsCallback* s_AchievementLoaderCallback = nullptr;
    inline static BoolCallback* s_ProgressCallback = nullptr;
    inline static BoolCallback* s_ScoreCallback = nullptr;
    inline static ScoresCallback* s_ScoreLoaderCallback = nullptr;
    inline static BoolCallback* s_LeaderboardCallback = nullptr;
    inline static UsersCallback* s_UsersCallback = nullptr;
    inline static System::ArrayOf<AchievementDescription*>* s_adCache = nullptr;
    inline static System::ArrayOf<UserProfile*>* s_friends = nullptr;
    inline static System::ArrayOf<UserProfile*>* s_users = nullptr;
    inline static BoolCallback* s_ResetAchievements = nullptr;
    inline static LocalUser* m_LocalUser = nullptr;
    inline static System::Collections::Generic::List<GcLeaderboard*>* m_GcBoards = nullptr;

private:
    // The localUser getter's body.
    static LocalUser* LocalUserNow();
    // Reads localUser; logs and fails when nobody is authenticated.
    static bool VerifyAuthentication();
};
} // namespace GameCenter
} // namespace SocialPlatforms
} // namespace DerozEngine
