#pragma once

#include <cstdint>

#include "Runtime/Mono/InternalCalls.h"

// The internal calls of the managed game-service platform. On a device
// without the game service nobody is authenticated, names and ids are empty,
// and every request is answered at once with its failure form (false, an
// empty list, a finished load), so no callback is left waiting. Main thread
// only.
void RegisterGameServiceBindings();

// A device's game service: while available() answers true its calls answer
// the managed platform instead of the no-service forms. The leaderboard's
// Loading and Dispose go to it for every loader it made.
struct GameServiceCalls
{
    bool (*available)();
    void (*authenticate)();
    bool (*authenticated)();
    ScriptingString (*userName)();
    ScriptingString (*userID)();
    bool (*underage)();
    ScriptingObject (*userImage)();
    void (*loadFriends)();
    void (*loadUsers)(ScriptingArray userIDs);
    void (*loadAchievementDescriptions)();
    void (*loadAchievements)();
    void (*reportProgress)(ScriptingStringArg identifier, double progress);
    void (*reportScore)(int64_t score, ScriptingStringArg leaderboard);
    void (*loadScores)(ScriptingStringArg leaderboard);
    void (*showAchievementsUI)();
    void (*showLeaderboardUI)();
    void (*showSpecificLeaderboardUI)(ScriptingStringArg leaderboard, int32_t timeScope);
    void (*resetAllAchievements)();
    void (*showDefaultAchievementBanner)(bool show);
    void (*leaderboardLoadScores)(ScriptingPtrArg self, ScriptingStringArg leaderboard, int32_t from, int32_t count,
                                  int32_t playerScope, int32_t timeScope);
    void (*leaderboardLoadScoresWithUsers)(ScriptingPtrArg self, ScriptingStringArg leaderboard, int32_t timeScope,
                                           ScriptingArray userIDs);
    bool (*leaderboardLoading)(ScriptingPtrArg self);
    void (*leaderboardDispose)(ScriptingPtrArg self);
};

// Null restores the device without the game service.
void SetGameServiceCalls(const GameServiceCalls* calls);
