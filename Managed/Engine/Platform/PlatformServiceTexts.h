#pragma once

// Default values, field separators, labels and log messages of the social
// records, the game-service platform and the legacy networking values.
namespace DerozEngine
{
// One text for the default profile's id, a new score's user and the test
// that tells a local user not yet filled in.
inline constexpr char kDefaultUserIdText[] = "0";
inline constexpr char kDefaultUserNameText[] = "Uninitialized";
inline constexpr char kDefaultAchievementIdText[] = "unknown";
inline constexpr char kUnsetLeaderboardText[] = "unknown";
inline constexpr char kFieldSeparatorText[] = " - ";

// Labels of a score's rank, value, leaderboard id, user id and date.
inline constexpr const char* kScoreTextLabels[5] = {"Rank: ", ", Value: ", ", Leaderboard: ", ", User: ", ", Date: "};
// Labels of a leaderboard's id, title, loading flag, range start and count,
// maximum range, score count, user scope, time scope and user filter count.
inline constexpr const char* kLeaderboardTextLabels[10] = {
    "ID: ",          ", Title: ",  ", Loading: ",   ", Range: [",    ",",
    "], MaxRange: ", ", Scores: ", ", UserScope: ", ", TimeScope: ", ", UserFilter: "};

inline constexpr char kAuthenticationRequiredText[] = "Not authenticated with the game service: the request answers "
                                                      "at once with no data.";
inline constexpr char kNoDescriptionsText[] = "The game service returned no achievement descriptions.";
inline constexpr char kNoAchievementsText[] = "The game service returned no achievements.";
inline constexpr char kDescriptionImageIndexText[] = "Achievement description image for an index outside the list.";
inline constexpr char kUserImageIndexText[] = "User image for an index outside the list.";
inline constexpr char kUserImageNotSetText[] = "User image not set: there is no user at that index.";
inline constexpr char kUserDataIndexText[] = "User data for an index outside the list.";

inline constexpr char kNetworkPlayerCtorText[] =
    "NetworkPlayer cannot be made from an address: players come from the network manager.";
inline constexpr char kNoNetworkViewIdText[] = "The message carries no network view id; it has no network view.";
} // namespace DerozEngine
