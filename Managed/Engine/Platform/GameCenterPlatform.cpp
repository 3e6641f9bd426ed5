/*
 * Connects the managed social API to the native Game Center functions. A request stores its
 * callback in a static slot and calls an Internal_ function; the engine later calls the matching
 * wrapper, which turns the raw records into managed objects and invokes the stored callback.
 * Friends, users and achievement descriptions arrive piecewise: the engine sizes a static array,
 * fills its slots, sets images and then triggers the callback. Leaderboard loads go through a
 * GcLeaderboard, which passes the answers on to the caller's Leaderboard. The static state must be
 * set up before use, so entry points run s_PlatformStatics first, directly or through
 * LocalUserNow.
 */
#include "Managed/Engine/Platform/GameCenterPlatform.h"

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/FinalizeAfterRelease.h"
#include "Managed/Engine/Platform/PlatformServiceTexts.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedClassConstructor.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
namespace SocialPlatforms
{
namespace GameCenter
{
using System::ArrayOf;
using System::DateTime;
using System::DateTimeKind;
using System::String;

namespace
{
// Holds the static constructor until EnsureRun is called, so the managed arrays and the list are
// not created during C++ static initialisation.
ManagedClassConstructor s_PlatformStatics(&GameCenterPlatform::StaticConstructor);

template <class T>
ArrayOf<T*>* NewArray(const int32_t length)
{
    // length must not be negative: the cast to an unsigned type would turn -1 into the largest
    // possible size.
    return ArrayOf<T*>::From(System::Array::New(T::s_Class, static_cast<uintptr_t>(length)));
}

// Stands in for the null check managed code makes on each dereference: a null raises the managed
// exception, and any other pointer comes back unchanged so that calls can be chained.
template <class T>
T* Checked(T* pointer)
{
    if (pointer == nullptr)
        ThrowNullReferenceException();
    return pointer;
}

void Log(const char* text)
{
    Debug::Log(String::NewUtf8(text));
}

// 1970-01-01 00:00:00, kind unspecified, plus whole seconds.
DateTime FromSecondsSince1970(const int32_t seconds)
{
    // The seconds are widened before the multiplication so that it is done in 64 bits. With
    // 10,000,000 ticks to a second, 215 seconds would already pass the int32_t limit.
    return DateTime::FromTicks(DateTime::kUnixEpochTicks + static_cast<int64_t>(seconds) * DateTime::kTicksPerSecond,
                               DateTimeKind::Unspecified);
}

// Turns an array of raw records into an array of managed objects by calling the given member
// function on each one. The order is kept, an empty input gives an empty array and a null input
// raises.
template <class R, class D>
ArrayOf<R*>* Convert(ArrayOf<D>* records, R* (D::*convert)())
{
    const int32_t count = Checked(records)->Length();
    // Both arrays have count elements, so the loop can index their raw data without further range
    // checks.
    ArrayOf<R*>* const result = NewArray<R>(count);
    for (int32_t index = 0; index < count; ++index)
        result->Data()[index] = (records->Data()[index].*convert)();
    return result;
}
} // namespace

// Records.

UserProfile* GcUserProfileData::ToUserProfile()
{
    UserProfile* const profile = ManagedNew<UserProfile>();
    // Only the value 1 marks a friend, whereas the achievement flags below treat any non-zero
    // value as true. The record carries no presence, so the state is set to Offline.
    profile->Construct(userName, userID, isFriend == 1, UserState::Offline, image);
    return profile;
}

// The array comes as a pointer to the static field, and both the pointer and the array it names
// must be non-null.
void GcUserProfileData::AddToArray(ArrayOf<UserProfile*>** array, const int32_t number)
{
    ArrayOf<UserProfile*>* const profiles = Checked(*Checked(array));
    // Checked before the conversion, so a bad index costs one log line and creates no profile.
    // With three slots, 0 to 2 are accepted and 3 is refused.
    if (number < 0 || number >= profiles->Length())
    {
        Log(kUserDataIndexText);
        return;
    }
    profiles->Data()[number] = ToUserProfile();
}

Achievement* GcAchievementData::ToAchievement()
{
    Achievement* const achievement = ManagedNew<Achievement>();
    // The raw flags are integers, and comparing them with zero gives the bools the constructor
    // takes.
    achievement->Construct(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0,
                           FromSecondsSince1970(m_LastReportedDate));
    return achievement;
}

AchievementDescription* GcAchievementDescriptionData::ToAchievementDescription()
{
    AchievementDescription* const description = ManagedNew<AchievementDescription>();
    description->Construct(m_Identifier, m_Title, m_Image, m_AchievedDescription, m_UnachievedDescription,
                           m_Hidden != 0, m_Points);
    return description;
}

// Joins the score's two halves into one signed 64-bit value.
Score* GcScoreData::ToScore()
{
    // The work is done unsigned so that a negative high half is not shifted as a signed number.
    // High 1 and low 5 give 4294967296 + 5 = 4294967301; high -1 and low 0 give -4294967296.
    const int64_t value = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(m_ValueHigh)) << 32) |
                                               static_cast<uint64_t>(m_ValueLow));
    Score* const score = ManagedNew<Score>();
    score->Construct(m_Category, value, m_PlayerID, FromSecondsSince1970(m_Date), m_FormattedValue, m_Rank);
    return score;
}

// The leaderboard loader.

void GcLeaderboard::Construct(Leaderboard* board)
{
    // Only the managed board is set here; TakesAnswers also needs m_InternalLeaderboard, so
    // constructing a loader is not enough for it to pass answers on.
    m_GenericLeaderboard = board;
}

GcLeaderboard* GcLeaderboard::New(Leaderboard* board)
{
    GcLeaderboard* const loader = ManagedNew<GcLeaderboard>();
    loader->Construct(board);
    return loader;
}

void GcLeaderboard::Finalize()
{
    // Dispose is an engine call, so the native side of the loader is let go when the managed
    // object is finalized.
    FinalizeAfterRelease(this, [this]() { Dispose(); });
}

// The gate for the four setters below: with either pointer null, an answer is dropped without a
// log line or an exception.
bool GcLeaderboard::TakesAnswers() const
{
    return m_GenericLeaderboard != nullptr && m_InternalLeaderboard != nullptr;
}

void GcLeaderboard::SetScores(ArrayOf<GcScoreData>* scoreDatas)
{
    // Tested before the conversion, so a null array raises only when the loader would really pass
    // the scores on.
    if (!TakesAnswers())
        return;
    m_GenericLeaderboard->SetScores(Convert(scoreDatas, &GcScoreData::ToScore));
}

// The record is a by-value copy, and it is converted only when the loader takes answers.
void GcLeaderboard::SetLocalScore(GcScoreData scoreData)
{
    if (TakesAnswers())
        m_GenericLeaderboard->SetLocalUserScore(scoreData.ToScore());
}

void GcLeaderboard::SetMaxRange(const uint32_t maxRange)
{
    if (TakesAnswers())
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(String* title)
{
    if (TakesAnswers())
        m_GenericLeaderboard->SetTitle(title);
}

void GcLeaderboard::Internal_LoadScores(String* category, const int32_t from, const int32_t count,
                                        const int32_t playerScope, const int32_t timeScope)
{
    DEROZ_EXTERN(void (*)(GcLeaderboard*, String*, int32_t, int32_t, int32_t, int32_t),
                 "DerozEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores(System.String,"
                 "System.Int32,System.Int32,System.Int32,System.Int32)")
    (this, category, from, count, playerScope, timeScope);
}

// Takes no range and no player scope: the list of user ids decides whose scores are loaded.
void GcLeaderboard::Internal_LoadScoresWithUsers(String* category, const int32_t timeScope, ArrayOf<String*>* userIDs)
{
    DEROZ_EXTERN(void (*)(GcLeaderboard*, String*, int32_t, ArrayOf<String*>*),
                 "DerozEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers(System.String,"
                 "System.Int32,System.String[])")
    (this, category, timeScope, userIDs);
}

bool GcLeaderboard::Loading()
{
    return DEROZ_EXTERN(bool (*)(GcLeaderboard*),
                        "DerozEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading()")(this);
}

void GcLeaderboard::Dispose()
{
    DEROZ_EXTERN(void (*)(GcLeaderboard*), "DerozEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose()")(this);
}

// The platform: class-wide state.

void GameCenterPlatform::StaticConstructor()
{
    // Empty arrays rather than nulls, so the image setters and the description trigger have an
    // array to work on before the engine has sent one.
    s_adCache = NewArray<AchievementDescription>(0);
    s_friends = NewArray<UserProfile>(0);
    s_users = NewArray<UserProfile>(0);
    m_GcBoards = ManagedNew<System::Collections::Generic::List<GcLeaderboard*>>();
    m_GcBoards->Construct();
}

// The gate for requests that need a signed-in player. It reads the flag held by the local user
// object, not the engine directly, but LocalUserNow may refresh that object first. It also runs
// the static setup, which is why requests that start here do not call EnsureRun themselves.
bool GameCenterPlatform::VerifyAuthentication()
{
    if (LocalUserNow()->get_authenticated())
        return true;
    Log(kAuthenticationRequiredText);
    return false;
}

// Requests.

LocalUser* GameCenterPlatform::get_localUser()
{
    return LocalUserNow();
}

// Creates the one local user on first use and answers the same object from then on.
LocalUser* GameCenterPlatform::LocalUserNow()
{
    s_PlatformStatics.EnsureRun();
    if (m_LocalUser == nullptr)
    {
        m_LocalUser = ManagedNew<LocalUser>();
        m_LocalUser->Construct();
    }
    // Covers a player who is signed in with the engine while the object still has its default id.
    // Once PopulateLocalUser has stored a real id the comparison fails, so later calls do not copy
    // the data again.
    if (Internal_Authenticated() && String::AreEqual(m_LocalUser->get_id(), String::NewUtf8(kDefaultUserIdText)))
        PopulateLocalUser();
    return m_LocalUser;
}

// The user argument is ignored, since there is a single local user. A null callback is accepted,
// as the answer wrapper tests for it.
void GameCenterPlatform::Authenticate(ILocalUser*, BoolCallback* callback)
{
    s_PlatformStatics.EnsureRun();
    // Stored before the engine call, so an answer that arrives during that call already finds its
    // callback. There is one slot, so a second request replaces a callback that is still waiting.
    s_AuthenticateCallback = callback;
    Internal_Authenticate();
}

// Makes no authentication check of its own; the request always goes to the engine, and the outcome
// arrives as the result given to TriggerFriendsCallbackWrapper.
void GameCenterPlatform::LoadFriends(ILocalUser*, BoolCallback* callback)
{
    s_PlatformStatics.EnsureRun();
    s_FriendsCallback = callback;
    Internal_LoadFriends();
}

void GameCenterPlatform::LoadAchievementDescriptions(DescriptionsCallback* callback)
{
    if (!VerifyAuthentication())
    {
        // Without a signed-in player the answer comes at once, inside this call, as an empty
        // array. Here a null callback raises, while on the signed-in path a null is stored and the
        // trigger later skips it.
        Checked(callback)->Invoke(NewArray<AchievementDescription>(0));
        return;
    }
    s_AchievementDescriptionLoaderCallback = callback;
    Internal_LoadAchievementDescriptions();
}

void GameCenterPlatform::ReportProgress(String* id, const double progress, BoolCallback* callback)
{
    if (!VerifyAuthentication())
    {
        // A refused report answers false immediately, and the slot of an earlier report that is
        // still waiting is left alone.
        Checked(callback)->Invoke(false);
        return;
    }
    s_ProgressCallback = callback;
    Internal_ReportProgress(id, progress);
}

void GameCenterPlatform::LoadAchievements(AchievementsCallback* callback)
{
    if (!VerifyAuthentication())
    {
        Checked(callback)->Invoke(NewArray<Achievement>(0));
        return;
    }
    s_AchievementLoaderCallback = callback;
    Internal_LoadAchievements();
}

void GameCenterPlatform::ReportScore(const int64_t score, String* board, BoolCallback* callback)
{
    // Same gate as ReportProgress: the score reaches the engine only for a signed-in player.
    if (!VerifyAuthentication())
    {
        Checked(callback)->Invoke(false);
        return;
    }
    s_ScoreCallback = callback;
    Internal_ReportScore(score, board);
}

// Loads by category name alone and delivers a plain score array through
// ScoreLoaderCallbackWrapper; the overload below fills a board object and reports only success or
// failure.
void GameCenterPlatform::LoadScores(String* category, ScoresCallback* callback)
{
    if (!VerifyAuthentication())
    {
        Checked(callback)->Invoke(NewArray<Score>(0));
        return;
    }
    s_ScoreLoaderCallback = callback;
    Internal_LoadScores(category);
}

void GameCenterPlatform::LoadScores(ILeaderboard* board, BoolCallback* callback)
{
    if (!VerifyAuthentication())
    {
        Checked(callback)->Invoke(false);
        return;
    }
    s_LeaderboardCallback = callback;
    // The loader needs the concrete Leaderboard, so another implementation of the interface raises
    // an invalid cast, and a null board raises a null reference before that.
    Leaderboard* const generic = dynamic_cast<Leaderboard*>(Checked(board));
    if (generic == nullptr)
        ThrowInvalidCastException(ManagedObjectFromInterface(board)->GetManagedClass(), Leaderboard::s_Class);
    GcLeaderboard* const loader = GcLeaderboard::New(generic);
    // Added before loading starts, so that GetLoading can find the loader and the list keeps a
    // reference to it while the answers come in.
    m_GcBoards->Add(loader);
    // A non-empty user filter takes precedence: that request sends the ids and the time scope,
    // while the board's range and user scope are not used.
    if (generic->GetUserFilter()->Length() > 0)
        loader->Internal_LoadScoresWithUsers(board->get_id(), static_cast<int32_t>(board->get_timeScope()),
                                             generic->GetUserFilter());
    else
    {
        const Range range = board->get_range();
        // The scopes are enums on the managed side and cross to the engine as plain integers.
        loader->Internal_LoadScores(board->get_id(), range.from, range.count,
                                    static_cast<int32_t>(board->get_userScope()),
                                    static_cast<int32_t>(board->get_timeScope()));
    }
}

// Finds the loader that holds this board and asks the engine about it. False also covers no
// signed-in player and a board for which no loader was made.
bool GameCenterPlatform::GetLoading(ILeaderboard* board)
{
    if (!VerifyAuthentication())
        return false;
    // Unlike in LoadScores, a board of another class does not raise here; the cast just gives
    // null.
    Leaderboard* const generic = dynamic_cast<Leaderboard*>(board);
    for (int32_t index = 0; index < m_GcBoards->get_Count(); ++index)
    {
        GcLeaderboard* const loader = m_GcBoards->get_Item(index);
        if (loader->Contains(generic))
            return loader->Loading();
    }
    return false;
}

void GameCenterPlatform::LoadUsers(ArrayOf<String*>* userIDs, UsersCallback* callback)
{
    if (!VerifyAuthentication())
    {
        Checked(callback)->Invoke(NewArray<UserProfile>(0));
        return;
    }
    // The slot is set only after the check, so a refused request does not disturb one that is
    // still waiting.
    s_UsersCallback = callback;
    Internal_LoadUsers(userIDs);
}

void GameCenterPlatform::ResetAllAchievements(BoolCallback* callback)
{
    // Run explicitly because this request skips VerifyAuthentication, which would otherwise have
    // done the static setup before the slot is written.
    s_PlatformStatics.EnsureRun();
    s_ResetAchievements = callback;
    Internal_ResetAllAchievements();
}

void GameCenterPlatform::ShowDefaultAchievementCompletionBanner(const bool value)
{
    // This and the UI calls below use no static state, so they need neither the static setup nor a
    // callback slot.
    Internal_ShowDefaultAchievementBanner(value);
}

void GameCenterPlatform::ShowAchievementsUI()
{
    Internal_ShowAchievementsUI();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    Internal_ShowLeaderboardUI();
}

void GameCenterPlatform::ShowLeaderboardUI(String* leaderboardID, const TimeScope timeScope)
{
    Internal_ShowSpecificLeaderboardUI(leaderboardID, static_cast<int32_t>(timeScope));
}

Leaderboard* GameCenterPlatform::CreateLeaderboard()
{
    return Leaderboard::New();
}

Achievement* GameCenterPlatform::CreateAchievement()
{
    // Built by the constructor without arguments, so the caller fills in the id and progress;
    // nothing is sent to the engine here.
    Achievement* const achievement = ManagedNew<Achievement>();
    achievement->Construct();
    return achievement;
}

// Answers.

void GameCenterPlatform::AuthenticateCallbackWrapper(const int32_t result)
{
    s_PlatformStatics.EnsureRun();
    // The user is refreshed before the callback runs, so a callback that reads the local user sees
    // the new sign-in state.
    PopulateLocalUser();
    if (BoolCallback* const callback = s_AuthenticateCallback)
    {
        // Only the result 1 counts as success. The slot is emptied after the call, whereas the
        // other answer wrappers here leave theirs filled.
        callback->Invoke(result == 1);
        s_AuthenticateCallback = nullptr;
    }
}

// Copies the engine's current view of the player into the existing object, so references that
// scripts hold see the new values too.
void GameCenterPlatform::PopulateLocalUser()
{
    s_PlatformStatics.EnsureRun();
    // Reads the field directly and does not create the user, so the object must exist by now or
    // this raises. Going through LocalUserNow instead could recurse, since that method calls this
    // one while the id is still the default.
    LocalUser* const user = Checked(m_LocalUser);
    user->SetAuthenticated(Internal_Authenticated());
    user->SetUserName(Internal_UserName());
    user->SetUserID(Internal_UserID());
    user->SetUnderage(Internal_Underage());
    user->SetImage(Internal_UserImage());
}

// First step of a friends answer: the array must have its size before SetFriends and
// SetFriendImage can fill slots by index.
void GameCenterPlatform::ClearFriends(const int32_t size)
{
    s_PlatformStatics.EnsureRun();
    SafeClearArray(&s_friends, size);
}

void GameCenterPlatform::SetFriends(GcUserProfileData data, const int32_t number)
{
    s_PlatformStatics.EnsureRun();
    data.AddToArray(&s_friends, number);
}

// Must follow SetFriends for the same index, as the image is put on the profile already in that
// slot.
void GameCenterPlatform::SetFriendImage(Texture2D* texture, const int32_t number)
{
    s_PlatformStatics.EnsureRun();
    SafeSetUserImage(&s_friends, texture, number);
}

// Last step of a friends answer.
void GameCenterPlatform::TriggerFriendsCallbackWrapper(const int32_t result)
{
    s_PlatformStatics.EnsureRun();
    // The list is handed to the local user before the callback runs, so the callback can read the
    // friends from there. This happens whatever the result says.
    if (s_friends != nullptr)
        Checked(m_LocalUser)->SetFriends(s_friends);
    if (s_FriendsCallback != nullptr)
        s_FriendsCallback->Invoke(result == 1);
}

void GameCenterPlatform::ClearUsers(const int32_t size)
{
    s_PlatformStatics.EnsureRun();
    SafeClearArray(&s_users, size);
}

// Shares AddToArray with the friends, so a bad index is logged and skipped in the same way.
void GameCenterPlatform::SetUser(GcUserProfileData data, const int32_t number)
{
    s_PlatformStatics.EnsureRun();
    data.AddToArray(&s_users, number);
}

void GameCenterPlatform::SetUserImage(Texture2D* texture, const int32_t number)
{
    s_PlatformStatics.EnsureRun();
    SafeSetUserImage(&s_users, texture, number);
}

// Carries no result flag, unlike the friends answer: the callback gets the static array itself,
// not a copy, and has to judge by its contents.
void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    s_PlatformStatics.EnsureRun();
    if (s_UsersCallback != nullptr)
        s_UsersCallback->Invoke(s_users);
}

void GameCenterPlatform::SafeSetUserImage(ArrayOf<UserProfile*>** array, Texture2D* texture, const int32_t number)
{
    ArrayOf<UserProfile*>* const profiles = Checked(*Checked(array));
    const bool inside = number >= 0 && number < profiles->Length();
    // An index outside the array is logged and ignored, but an empty slot inside it raises,
    // because there is no profile to take the image.
    if (!inside)
    {
        Log(kUserImageIndexText);
        Log(kUserImageNotSetText);
        return;
    }
    Checked(profiles->Data()[number])->SetImage(texture);
}

// Ensures the length rather than wiping the contents. An array of 5 asked for 5 is kept with its
// old entries, which the following set calls overwrite; asked for 3, it is replaced by a new
// array.
void GameCenterPlatform::SafeClearArray(ArrayOf<UserProfile*>** array, const int32_t size)
{
    if (*Checked(array) == nullptr || (*array)->Length() != size)
        *array = NewArray<UserProfile>(size);
}

void GameCenterPlatform::ClearAchievementDescriptions(const int32_t size)
{
    s_PlatformStatics.EnsureRun();
    // Same rule as SafeClearArray, written out because that helper takes only profile arrays.
    if (s_adCache == nullptr || s_adCache->Length() != size)
        s_adCache = NewArray<AchievementDescription>(size);
}

// Indexes through the array's own operator, without the logged range check that the image setter
// below makes.
void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, const int32_t number)
{
    s_PlatformStatics.EnsureRun();
    (*Checked(s_adCache))[number] = data.ToAchievementDescription();
}

void GameCenterPlatform::SetAchievementDescriptionImage(Texture2D* texture, const int32_t number)
{
    s_PlatformStatics.EnsureRun();
    ArrayOf<AchievementDescription*>* const cache = Checked(s_adCache);
    if (number < 0 || number >= cache->Length())
    {
        Log(kDescriptionImageIndexText);
        return;
    }
    // The description must have been set first, since an empty slot raises.
    Checked(cache->Data()[number])->SetImage(texture);
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    s_PlatformStatics.EnsureRun();
    // Both must be present; if either is null the answer ends here without a log line.
    if (s_AchievementDescriptionLoaderCallback == nullptr || s_adCache == nullptr)
        return;
    // An empty result is only logged: the callback still runs and gets the empty array, so the
    // caller is not left waiting.
    if (s_adCache->Length() == 0)
        Log(kNoDescriptionsText);
    s_AchievementDescriptionLoaderCallback->Invoke(s_adCache);
}

void GameCenterPlatform::AchievementCallbackWrapper(ArrayOf<GcAchievementData>* result)
{
    s_PlatformStatics.EnsureRun();
    // Tested first, so without a waiting callback the result is neither checked nor converted, and
    // a null result then does no harm.
    if (s_AchievementLoaderCallback == nullptr)
        return;
    if (Checked(result)->Length() == 0)
        Log(kNoAchievementsText);
    s_AchievementLoaderCallback->Invoke(Convert(result, &GcAchievementData::ToAchievement));
}

void GameCenterPlatform::ProgressCallbackWrapper(const bool success)
{
    s_PlatformStatics.EnsureRun();
    if (s_ProgressCallback != nullptr)
        s_ProgressCallback->Invoke(success);
}

void GameCenterPlatform::ScoreCallbackWrapper(const bool success)
{
    s_PlatformStatics.EnsureRun();
    if (s_ScoreCallback != nullptr)
        s_ScoreCallback->Invoke(success);
}

void GameCenterPlatform::ScoreLoaderCallbackWrapper(ArrayOf<GcScoreData>* result)
{
    s_PlatformStatics.EnsureRun();
    // The conversion is an argument of the call, so it happens only when a callback is waiting. An
    // empty result arrives as an empty array, without the log line that achievements get.
    if (s_ScoreLoaderCallback != nullptr)
        s_ScoreLoaderCallback->Invoke(Convert(result, &GcScoreData::ToScore));
}

// Reports only success or failure, because the scores themselves reach the board through the
// GcLeaderboard setters.
void GameCenterPlatform::LeaderboardCallbackWrapper(const bool success)
{
    s_PlatformStatics.EnsureRun();
    if (s_LeaderboardCallback != nullptr)
        s_LeaderboardCallback->Invoke(success);
}

void GameCenterPlatform::TriggerResetAchievementCallback(const bool result)
{
    s_PlatformStatics.EnsureRun();
    if (s_ResetAchievements != nullptr)
        s_ResetAchievements->Invoke(result);
}

// Internal calls.

void GameCenterPlatform::Internal_Authenticate()
{
    // Returns nothing: the outcome comes back later through AuthenticateCallbackWrapper. The other
    // request functions below work the same way, each with its own wrapper.
    DEROZ_EXTERN(void (*)(), "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate()")();
}

// Asks the engine directly on each call, so it can already be true while the local user object
// still holds the old flag.
bool GameCenterPlatform::Internal_Authenticated()
{
    return DEROZ_EXTERN(bool (*)(),
                        "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated()")();
}

String* GameCenterPlatform::Internal_UserName()
{
    return DEROZ_EXTERN(String * (*)(),
                        "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName()")();
}

String* GameCenterPlatform::Internal_UserID()
{
    return DEROZ_EXTERN(String * (*)(),
                        "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID()")();
}

bool GameCenterPlatform::Internal_Underage()
{
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage()")();
}

Texture2D* GameCenterPlatform::Internal_UserImage()
{
    return DEROZ_EXTERN(Texture2D * (*)(),
                        "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage()")();
}

void GameCenterPlatform::Internal_LoadFriends()
{
    DEROZ_EXTERN(void (*)(), "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends()")();
}

void GameCenterPlatform::Internal_LoadAchievementDescriptions()
{
    DEROZ_EXTERN(void (*)(),
                 "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions()")
    ();
}

void GameCenterPlatform::Internal_LoadAchievements()
{
    DEROZ_EXTERN(void (*)(), "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements()")
    ();
}

void GameCenterPlatform::Internal_ReportProgress(String* id, const double progress)
{
    // The name is split in the middle of the method name and joined by the compiler, so a text
    // search for the full name does not find this line.
    DEROZ_EXTERN(void (*)(String*, double), "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_"
                                            "ReportProgress(System.String,System.Double)")
    (id, progress);
}

void GameCenterPlatform::Internal_ReportScore(const int64_t score, String* category)
{
    // The signature text says System.Int64, so the score must stay 64 bits wide in the function
    // pointer type as well.
    DEROZ_EXTERN(
        void (*)(int64_t, String*),
        "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore(System.Int64,System.String)")
    (score, category);
}

void GameCenterPlatform::Internal_LoadScores(String* category)
{
    DEROZ_EXTERN(void (*)(String*),
                 "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores(System.String)")
    (category);
}

void GameCenterPlatform::Internal_ShowAchievementsUI()
{
    DEROZ_EXTERN(void (*)(), "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI()")
    ();
}

void GameCenterPlatform::Internal_ShowLeaderboardUI()
{
    DEROZ_EXTERN(void (*)(), "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI()")
    ();
}

void GameCenterPlatform::Internal_LoadUsers(ArrayOf<String*>* userIds)
{
    // The managed array is passed as it is, and the profiles come back through ClearUsers,
    // SetUser, SetUserImage and TriggerUsersCallbackWrapper.
    DEROZ_EXTERN(void (*)(ArrayOf<String*>*),
                 "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers(System.String[])")
    (userIds);
}

void GameCenterPlatform::Internal_ResetAllAchievements()
{
    DEROZ_EXTERN(void (*)(),
                 "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements()")
    ();
}

void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(const bool value)
{
    DEROZ_EXTERN(void (*)(bool), "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_"
                                 "ShowDefaultAchievementBanner(System.Boolean)")
    (value);
}

void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(String* leaderboardID, const int32_t timeScope)
{
    // timeScope has to be an int32_t here to match System.Int32 in the signature; the public
    // overload does the cast from the enum.
    DEROZ_EXTERN(void (*)(String*, int32_t), "DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_"
                                             "ShowSpecificLeaderboardUI(System.String,System.Int32)")
    (leaderboardID, timeScope);
}
} // namespace GameCenter
} // namespace SocialPlatforms
} // namespace DerozEngine
