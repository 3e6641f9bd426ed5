#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

// The device's game service under the managed game-service platform: signs
// the local player in, loads players, achievement descriptions,
// achievements and scores, reports progress and scores, and shows the
// service's screens. Results reach managed code at once or through a queue
// the player loop drains one call per frame. The service's completions may
// come on any thread: they hop to the main thread before they touch
// counters, the achievement cache, textures or managed code.

// Installs the service's calls and the per-frame delivery. They answer only
// once the game-service framework is found on the system; until then the
// managed platform keeps its no-service answers.
void InstallGameCenter();
void RemoveGameCenter();
// Drops every queued call, loaded class, cache and flag (tests).
void ResetGameCenter();

// One frame's delivery: first the completions that came from other threads,
// then the oldest queued callback, if any.
void DeliverQueuedGameCenterCallback();
size_t GetQueuedGameCenterCallbackCount();

// The records handed to managed code, field by field as the managed
// declarations lay them out.
struct GameCenterUserProfileRecord
{
    ScriptingString userName;
    ScriptingString userID;
    int32_t isFriend;
    ScriptingObject image;
};

struct GameCenterAchievementDescriptionRecord
{
    ScriptingString identifier;
    ScriptingString title;
    ScriptingObject image;
    ScriptingString achievedDescription;
    ScriptingString unachievedDescription;
    int32_t hidden;
    int32_t points;
};

struct GameCenterAchievementRecord
{
    ScriptingString identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;
};

struct GameCenterScoreRecord
{
    ScriptingString leaderboard;
    uint32_t valueLow;
    int32_t valueHigh;
    int32_t date;
    ScriptingString formattedValue;
    ScriptingString playerID;
    int32_t rank;
};
