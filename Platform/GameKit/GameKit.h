#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UIKit/Views.h"

// A stand-in for the platform's game service: a local player who signs in,
// other players and their photos, achievements and their descriptions,
// scores, leaderboards and the service's own screen. Nothing is fetched: the
// service's answers come from what GameKitFake was given, and every
// completion waits in a queue until a test runs it, on the thread the test
// runs it on.

// Where the platform keeps the game-service framework.
constexpr const char* kGameKitFrameworkPath = "/System/Library/Frameworks/GameKit.framework";

struct GKError
{
    std::string localizedDescription;
};

// A photo or an achievement image: its size in points and its PNG encoding.
struct GKImage
{
    float width = 0.0f;
    float height = 0.0f;
    std::vector<uint8_t> png;
};

using GKImageHandler = std::function<void(const GKImage* image, const GKError* error)>;
using GKErrorHandler = std::function<void(const GKError* error)>;

// Class lookup by name: a tag for each of the service's classes once the
// framework is on the system, null otherwise or for another name.
const void* GKClassNamed(const char* name);

class GKPlayer
{
public:
    std::string playerID;
    std::string alias;
    bool isFriend = false;

    void loadPhotoForSize(int size, GKImageHandler handler) const;
    // Players the service knows, in the order asked; unknown ones are left out.
    static void loadPlayersForIdentifiers(const std::vector<std::string>& identifiers,
                                          std::function<void(const std::vector<GKPlayer>&, const GKError*)> handler);
};

class GKLocalPlayer : public GKPlayer
{
public:
    static GKLocalPlayer& localPlayer();

    bool authenticated = false;
    bool underage = false;

    // Called with the sign-in screen when the service shows one, and without
    // a controller once signing in ends (authenticated tells how).
    using AuthenticateHandler = std::function<void(UIViewController* controller, const GKError* error)>;
    void setAuthenticateHandler(AuthenticateHandler handler);
    void loadFriendPlayersWithCompletionHandler(
        std::function<void(const std::vector<GKPlayer>&, const GKError*)> handler) const;
};

class GKAchievementDescription
{
public:
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;

    void loadImageWithCompletionHandler(GKImageHandler handler) const;
    static void loadAchievementDescriptionsWithCompletionHandler(
        std::function<void(const std::vector<GKAchievementDescription>&, const GKError*)> handler);
};

class GKAchievement
{
public:
    GKAchievement() = default;
    explicit GKAchievement(std::string identifier_) : identifier(std::move(identifier_)) {}

    std::string identifier;
    double percentComplete = 0.0;
    bool hidden = false;
    // Seconds since 1970.
    int64_t lastReportedDate = 0;
    bool showsCompletionBanner = false;
    bool isCompleted() const { return percentComplete >= 100.0; }

    // The service keeps the achievement as it is now.
    void reportAchievementWithCompletionHandler(GKErrorHandler handler) const;
    static void loadAchievementsWithCompletionHandler(
        std::function<void(const std::vector<GKAchievement>&, const GKError*)> handler);
    static void resetAchievementsWithCompletionHandler(GKErrorHandler handler);
};

class GKScore
{
public:
    GKScore() = default;
    explicit GKScore(std::string leaderboard) : leaderboardIdentifier(std::move(leaderboard)) {}

    std::string leaderboardIdentifier;
    int64_t value = 0;
    // Seconds since 1970.
    int64_t date = 0;
    std::string formattedValue;
    std::string playerID;
    int32_t rank = 0;

    static void reportScores(const std::vector<GKScore>& scores, GKErrorHandler handler);
};

struct NSRange
{
    int32_t location = 1;
    int32_t length = 25;
};

class GKLeaderboard : public std::enable_shared_from_this<GKLeaderboard>
{
public:
    static std::shared_ptr<GKLeaderboard> Create();
    static std::shared_ptr<GKLeaderboard> CreateWithPlayers(const std::vector<GKPlayer>& players);

    std::string identifier;
    int32_t timeScope = 2;
    int32_t playerScope = 0;
    NSRange range;
    // Filled by a load.
    std::string title;
    int32_t maxRange = 0;
    std::optional<GKScore> localPlayerScore;
    // Empty for every player.
    std::vector<std::string> playerIDs;

    bool isLoading() const { return m_Loading; }
    // The board's scores in range, best first.
    void loadScoresWithCompletionHandler(std::function<void(const std::vector<GKScore>&, const GKError*)> handler);

private:
    bool m_Loading = false;
};

class GKGameCenterViewController;

class GKGameCenterControllerDelegate
{
public:
    virtual ~GKGameCenterControllerDelegate() = default;
    virtual void gameCenterViewControllerDidFinish(GKGameCenterViewController* controller) = 0;
};

enum GKGameCenterViewControllerState
{
    GKGameCenterViewControllerStateLeaderboards = 0,
    GKGameCenterViewControllerStateAchievements = 1,
};

class GKGameCenterViewController : public UIViewController
{
public:
    GKGameCenterControllerDelegate* gameCenterDelegate = nullptr;
    int viewState = GKGameCenterViewControllerStateLeaderboards;
    std::string leaderboardIdentifier;
    int32_t leaderboardTimeScope = 2;
};

// What the service is asked that tests may make fail.
enum class GKRequest
{
    kSignIn,
    kLoadFriends,
    kLoadPlayers,
    kLoadPhoto,
    kLoadDescriptions,
    kLoadImage,
    kLoadAchievements,
    kReportAchievement,
    kResetAchievements,
    kReportScore,
    kLoadScores,
};

namespace GameKitFake
{
void InstallFramework();
void RemoveFramework();

// What signing in does: without a screen it ends at once, signed in when
// signsIn; with one the handler first gets the screen, and FinishSignIn ends it.
void SetSignIn(bool signsIn, bool showsScreen);
UIViewController* SignInScreen();
void FinishSignIn(bool signedIn);

// The local player (identifier and alias) and the service's other players.
void SetLocalPlayer(const char* playerID, const char* alias, bool underage);
void AddPlayer(const GKPlayer& player, std::optional<GKImage> photo);
void AddFriend(const char* playerID);
void AddAchievementDescription(const GKAchievementDescription& description, std::optional<GKImage> image);
void AddAchievement(const GKAchievement& achievement);
void AddScore(const char* leaderboard, const GKScore& score);
void SetLeaderboardTitle(const char* leaderboard, const char* title);

// The request fails with the description until cleared (null).
void SetError(GKRequest request, const char* localizedDescription);

// What reached the service.
const std::vector<GKAchievement>& ReportedAchievements();
const std::vector<GKScore>& ReportedScores();
int ResetCount();

// Completions waiting, oldest first; running one may queue others.
size_t PendingCount();
std::string PendingLabel(size_t index);
// Runs the completion at index on the calling thread; false when none.
bool RunPending(size_t index);
bool RunNext();
// Runs completions until none waits.
void RunAll();

// Back to an empty service without the framework.
void Reset();
} // namespace GameKitFake
