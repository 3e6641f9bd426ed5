/*
 * Each internal call of the managed game-service classes asks Service() for the installed function
 * table and, when there is one, hands the whole request to it and returns. Otherwise the call
 * returns a neutral value or invokes the matching managed callback itself, before it returns to
 * its caller. The Answer helpers build that callback and skip it when the managed method was not
 * found. The table pointer is the one piece of state here: SetGameServiceCalls changes it, and the
 * loader's Loading and Dispose read it directly instead of through Service().
 * RegisterGameServiceBindings ties the functions to their managed names.
 */
#include "Runtime/Platform/GameServiceBindings.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
constexpr int32_t kPlaceholderImageSize = 76;

// Borrowed, not copied: the table has to stay alive and unchanged in place for as long as it is
// installed.
const GameServiceCalls* gGameServiceCalls = nullptr;

// The device's game service when it has one that is available.
const GameServiceCalls* Service()
{
    // Availability is asked again on each call, so two requests in a row can take different
    // routes. The null test has to come first, and an installed table must fill in available,
    // because it is called without a check of its own.
    return gGameServiceCalls != nullptr && gGameServiceCalls->available() ? gGameServiceCalls : nullptr;
}

// Invokes a managed callback that takes no arguments. A method that was not found is skipped, so
// the request then ends without an answer instead of invoking a null method.
void Answer(const ScriptingMethod method)
{
    ScriptingInvocation invocation(method);
    if (!invocation.method.IsNull())
        invocation.InvokeChecked();
}

// The argument is added whether or not the method was found; only the invocation depends on it.
// The managed method must take exactly one integer, as the arguments are passed by position.
void AnswerInt(const ScriptingMethod method, const int32_t value)
{
    ScriptingInvocation invocation(method);
    invocation.AddInt(value);
    if (!invocation.method.IsNull())
        invocation.InvokeChecked();
}

void AnswerBool(const ScriptingMethod method, const bool value)
{
    ScriptingInvocation invocation(method);
    invocation.AddBoolean(value);
    if (!invocation.method.IsNull())
        invocation.InvokeChecked();
}

// An empty array of the record class; nothing when the class is missing.
void AnswerEmptyRecords(const ScriptingMethod method, const ScriptingClass recordClass)
{
    // Without the element class no array can be made, so the callback is not invoked at all here,
    // unlike the case of an empty result.
    if (recordClass == nullptr)
        return;
    ScriptingInvocation invocation(method);
    // The callback gets a real array of length 0, not null, so managed code can read its length or
    // loop over it.
    invocation.AddArray(ScriptingArrayNew(recordClass, 0, 0));
    if (!invocation.method.IsNull())
        invocation.InvokeChecked();
}

void GameCenterPlatform_Internal_Authenticate()
{
    // Returning the service's void call leaves the function at once. If control fell through, the
    // fallback below would answer the same request a second time.
    if (const GameServiceCalls* const service = Service())
        return service->authenticate();
    // The callback runs inside this call, so managed code must be ready for its answer before the
    // request has returned.
    AnswerInt(GetCoreScriptingClasses().gameCenterAuthenticateCallbackWrapper, 0);
}

bool GameCenterPlatform_Internal_Authenticated()
{
    if (const GameServiceCalls* const service = Service())
        return service->authenticated();
    return false;
}

ScriptingString GameCenterPlatform_Internal_UserName()
{
    if (const GameServiceCalls* const service = Service())
        return service->userName();
    // The result is a managed string with no characters, so callers can compare or measure it
    // without a null check.
    return ScriptingStringNew("");
}

ScriptingString GameCenterPlatform_Internal_UserID()
{
    if (const GameServiceCalls* const service = Service())
        return service->userID();
    return ScriptingStringNew("");
}

bool GameCenterPlatform_Internal_Underage()
{
    if (const GameServiceCalls* const service = Service())
        return service->underage();
    return false;
}

// No photo: a new 76 x 76 placeholder texture; null when it cannot be made.
ScriptingObject GameCenterPlatform_Internal_UserImage()
{
    if (const GameServiceCalls* const service = Service())
        return service->userImage();
    // The class is looked up by name when needed and may be absent, in which case there is no
    // placeholder to build.
    const ScriptingClass textureClass = OptionalScriptingClass("DerozEngine.dll", "DerozEngine", "Texture2D");
    if (textureClass == nullptr)
        return nullptr;
    // Creating the object does not run its constructor; that is the separate invocation below,
    // with this object as its target and width and height as its two integer arguments.
    const ScriptingObject texture = ScriptingObjectNew(textureClass);
    ScriptingInvocation constructor(textureClass, ".ctor");
    constructor.target = texture;
    constructor.AddInt(kPlaceholderImageSize);
    constructor.AddInt(kPlaceholderImageSize);
    // Both the object and the constructor have to exist before the invocation; either one missing
    // gives null.
    if (texture == nullptr || constructor.method.IsNull())
        return nullptr;
    // A constructor that throws is caught here and turned into null, so the caller never receives
    // a texture that was only partly set up.
    ScriptingException exception = nullptr;
    constructor.Invoke(&exception);
    return exception == nullptr ? texture : nullptr;
}

void GameCenterPlatform_Internal_LoadFriends()
{
    if (const GameServiceCalls* const service = Service())
        return service->loadFriends();
    AnswerInt(GetCoreScriptingClasses().gameCenterTriggerFriendsCallbackWrapper, 0);
}

void GameCenterPlatform_Internal_LoadAchievementDescriptions()
{
    if (const GameServiceCalls* const service = Service())
        return service->loadAchievementDescriptions();
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // The clear comes before the trigger, which carries no arguments of its own. In the other
    // order the callback would run before the clear had taken place.
    AnswerInt(core.gameCenterClearAchievementDescriptions, 0);
    Answer(core.gameCenterTriggerAchievementDescriptionCallback);
}

void GameCenterPlatform_Internal_LoadAchievements()
{
    if (const GameServiceCalls* const service = Service())
        return service->loadAchievements();
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // An empty list stands for the failure here, so managed code cannot tell "no service" from "no
    // achievements" by this answer alone.
    AnswerEmptyRecords(core.gameCenterAchievementCallbackWrapper, core.gcAchievementData);
}

void GameCenterPlatform_Internal_ReportProgress(const ScriptingStringArg identifier, const double progress)
{
    if (const GameServiceCalls* const service = Service())
        return service->reportProgress(identifier, progress);
    // The progress value is dropped without a service: it is neither stored nor sent later, and
    // false tells the caller so.
    AnswerBool(GetCoreScriptingClasses().gameCenterProgressCallbackWrapper, false);
}

void GameCenterPlatform_Internal_ReportScore(const int64_t score, const ScriptingStringArg leaderboard)
{
    if (const GameServiceCalls* const service = Service())
        return service->reportScore(score, leaderboard);
    AnswerBool(GetCoreScriptingClasses().gameCenterScoreCallbackWrapper, false);
}

void GameCenterPlatform_Internal_LoadScores(const ScriptingStringArg leaderboard)
{
    if (const GameServiceCalls* const service = Service())
        return service->loadScores(leaderboard);
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    AnswerEmptyRecords(core.gameCenterScoreLoaderCallbackWrapper, core.gcScoreData);
}

void GameCenterPlatform_Internal_ShowAchievementsUI()
{
    // Showing a screen has no callback to answer, so without a service the call does nothing.
    if (const GameServiceCalls* const service = Service())
        return service->showAchievementsUI();
}

void GameCenterPlatform_Internal_ShowLeaderboardUI()
{
    if (const GameServiceCalls* const service = Service())
        return service->showLeaderboardUI();
}

void GameCenterPlatform_Internal_LoadUsers(const ScriptingArray userIDs)
{
    if (const GameServiceCalls* const service = Service())
        return service->loadUsers(userIDs);
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // Same order as for the achievement descriptions: clear first, then the callback without
    // arguments.
    AnswerInt(core.gameCenterClearUsers, 0);
    Answer(core.gameCenterTriggerUsersCallbackWrapper);
}

void GameCenterPlatform_Internal_ResetAllAchievements()
{
    if (const GameServiceCalls* const service = Service())
        return service->resetAllAchievements();
    AnswerBool(GetCoreScriptingClasses().gameCenterTriggerResetAchievementCallback, false);
}

void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(const bool show)
{
    if (const GameServiceCalls* const service = Service())
        return service->showDefaultAchievementBanner(show);
}

void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(const ScriptingStringArg leaderboard,
                                                           const int32_t timeScope)
{
    if (const GameServiceCalls* const service = Service())
        return service->showSpecificLeaderboardUI(leaderboard, timeScope);
}

// A load makes no loader: the handle stays 0 and the load has finished.
void GcLeaderboard_Internal_LoadScores(const ScriptingPtrArg self, const ScriptingStringArg leaderboard,
                                       const int32_t from, const int32_t count, const int32_t playerScope,
                                       const int32_t timeScope)
{
    if (const GameServiceCalls* const service = Service())
        return service->leaderboardLoadScores(self, leaderboard, from, count, playerScope, timeScope);
    // The requested range and scopes play no part in this answer, and self is left untouched.
    AnswerBool(GetCoreScriptingClasses().gameCenterLeaderboardCallbackWrapper, false);
}

void GcLeaderboard_Internal_LoadScoresWithUsers(const ScriptingPtrArg self, const ScriptingStringArg leaderboard,
                                                const int32_t timeScope, const ScriptingArray userIDs)
{
    if (const GameServiceCalls* const service = Service())
        return service->leaderboardLoadScoresWithUsers(self, leaderboard, timeScope, userIDs);
    AnswerBool(GetCoreScriptingClasses().gameCenterLeaderboardCallbackWrapper, false);
}

bool GcLeaderboard_Loading(const ScriptingPtrArg self)
{
    // self refers to a managed field that holds the native loader's handle. There may be no slot,
    // or the slot may hold 0 because no loader was made; both count as not loading.
    void** const slot = self.GetPtrSlot();
    if (gGameServiceCalls != nullptr && slot != nullptr && *slot != nullptr)
        return gGameServiceCalls->leaderboardLoading(self);
    return false;
}

void GcLeaderboard_Dispose(const ScriptingPtrArg self)
{
    void** const slot = self.GetPtrSlot();
    // The table is tested directly, not through Service(), so a loader made earlier still reaches
    // its service after available() has turned false. Clearing the handle is then up to the
    // service.
    if (gGameServiceCalls != nullptr && slot != nullptr && *slot != nullptr)
        return gGameServiceCalls->leaderboardDispose(self);
    // Here the slot is only set to 0. A handle that is already 0 never reaches the service, so
    // disposing an empty loader again is harmless.
    if (void** const slot = self.GetPtrSlot())
        *slot = nullptr;
}
} // namespace

void SetGameServiceCalls(const GameServiceCalls* const calls)
{
    gGameServiceCalls = calls;
}

void RegisterGameServiceBindings()
{
// Each macro uses the name twice: as text for the managed method and pasted onto the prefix of the
// C++ function. Internal_UserID, for example, binds GameCenterPlatform_Internal_UserID, so
// renaming one side means renaming the other.
#define DEROZ_PLATFORM(name)                                                                                           \
    RegisterInternalCall("DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" #name,                          \
                         &GameCenterPlatform_##name)
#define DEROZ_LOADER(name)                                                                                             \
    RegisterInternalCall("DerozEngine.SocialPlatforms.GameCenter.GcLeaderboard::" #name, &GcLeaderboard_##name)
    DEROZ_PLATFORM(Internal_Authenticate);
    DEROZ_PLATFORM(Internal_Authenticated);
    DEROZ_PLATFORM(Internal_UserName);
    DEROZ_PLATFORM(Internal_UserID);
    DEROZ_PLATFORM(Internal_Underage);
    DEROZ_PLATFORM(Internal_UserImage);
    DEROZ_PLATFORM(Internal_LoadFriends);
    DEROZ_PLATFORM(Internal_LoadAchievementDescriptions);
    DEROZ_PLATFORM(Internal_LoadAchievements);
    DEROZ_PLATFORM(Internal_ReportProgress);
    DEROZ_PLATFORM(Internal_ReportScore);
    DEROZ_PLATFORM(Internal_LoadScores);
    DEROZ_PLATFORM(Internal_ShowAchievementsUI);
    DEROZ_PLATFORM(Internal_ShowLeaderboardUI);
    DEROZ_PLATFORM(Internal_LoadUsers);
    DEROZ_PLATFORM(Internal_ResetAllAchievements);
    DEROZ_PLATFORM(Internal_ShowDefaultAchievementBanner);
    DEROZ_PLATFORM(Internal_ShowSpecificLeaderboardUI);
    // These four belong to the managed GcLeaderboard class, and Loading and Dispose carry no
    // Internal_ prefix there.
    DEROZ_LOADER(Internal_LoadScores);
    DEROZ_LOADER(Internal_LoadScoresWithUsers);
    DEROZ_LOADER(Loading);
    DEROZ_LOADER(Dispose);
#undef DEROZ_PLATFORM
#undef DEROZ_LOADER
}
