/*
 * Answers game-service requests from data held in memory and delays each answer until it is run by
 * hand. A request reads or changes the single Service object at once, copies its answer and any
 * error set for it into a closure, and puts that closure in the pending queue; RunPending and its
 * callers later take it out and call the handler. Sign-in differs in part, since its closures look
 * up the authenticate handler and set the local player's state only when they run. Setup calls
 * therefore have to come before the request they are meant to affect.
 */
#include "Platform/GameKit/GameKit.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

#include "Platform/UIKit/Bundle.h"

namespace
{
// The label only identifies the entry to PendingLabel; run holds everything the handler will be
// given.
struct PendingCompletion
{
    std::string label;
    std::function<void()> run;
};

struct KnownPlayer
{
    GKPlayer player;
    std::optional<GKImage> photo;
};

struct KnownDescription
{
    GKAchievementDescription description;
    std::optional<GKImage> image;
};

// All that the fake knows, in one value, so that Reset can restore the defaults by assigning a new
// one.
struct Service
{
    bool signsIn = true;
    bool showsScreen = false;
    GKLocalPlayer::AuthenticateHandler authenticateHandler;
    std::vector<KnownPlayer> players;
    std::vector<std::string> friends;
    std::vector<KnownDescription> descriptions;
    // What loadAchievements returns: entries from AddAchievement, updated by successful reports
    // and emptied by a reset. reportedAchievements instead logs each successful report, repeats
    // included.
    std::vector<GKAchievement> achievements;
    std::map<std::string, std::vector<GKScore>> scores;
    std::map<std::string, std::string> titles;
    // At most one error per request kind; a kind that is absent succeeds.
    std::map<GKRequest, GKError> errors;
    std::vector<GKAchievement> reportedAchievements;
    std::vector<GKScore> reportedScores;
    int resets = 0;
};

Service& GetService()
{
    static Service service;
    return service;
}

UIViewController& SignInController()
{
    // One shared object, so the controller passed to the authenticate handler is the same pointer
    // that SignInScreen returns.
    static UIViewController controller;
    return controller;
}

// Guards the completion queue only: the service's state is set up and read
// on the main thread, and each completion carries its own copy of its answer.
std::mutex gPendingMutex;
// Oldest at the front. Entries may also leave from the middle, which lets completions run out of
// order.
std::deque<PendingCompletion> gPending;

void Queue(std::string label, std::function<void()> run)
{
    const std::lock_guard<std::mutex> lock(gPendingMutex);
    gPending.push_back(PendingCompletion{std::move(label), std::move(run)});
}

std::optional<GKError> ErrorFor(const GKRequest request)
{
    // The error is returned as a copy, so a later SetError does not change an answer that is
    // already queued.
    const auto found = GetService().errors.find(request);
    return found != GetService().errors.end() ? std::optional<GKError>(found->second) : std::nullopt;
}

const GKError* Pointer(const std::optional<GKError>& error)
{
    // The result points into the caller's optional. For a handler that is the closure's own copy,
    // which dies after the call, so a handler must copy an error it wants to keep.
    return error.has_value() ? &*error : nullptr;
}

const KnownPlayer* FindPlayer(const std::string& playerID)
{
    // With duplicate identifiers the player added first wins. The pointer is into the vector, so
    // it must not be kept across AddPlayer or Reset.
    for (const KnownPlayer& known : GetService().players)
    {
        if (known.player.playerID == playerID)
            return &known;
    }
    return nullptr;
}

void QueueImage(const char* label, const GKRequest request, std::optional<GKImage> image, GKImageHandler handler)
{
    const std::optional<GKError> error = ErrorFor(request);
    // An error does not clear the image, so a handler can receive both; with no image and no error
    // it receives two nulls.
    Queue(label, [image = std::move(image), error, handler = std::move(handler)]
          { handler(image.has_value() ? &*image : nullptr, Pointer(error)); });
}

template <class T>
void QueueList(const char* label, const GKRequest request, std::vector<T> list,
               std::function<void(const std::vector<T>&, const GKError*)> handler)
{
    // The error is looked up when the request is made, not when the completion runs. A failed
    // request delivers an empty list along with the error.
    const std::optional<GKError> error = ErrorFor(request);
    if (error.has_value())
        list.clear();
    Queue(label, [list = std::move(list), error, handler = std::move(handler)] { handler(list, Pointer(error)); });
}

void QueueResult(const char* label, const GKRequest request, GKErrorHandler handler)
{
    const std::optional<GKError> error = ErrorFor(request);
    Queue(label, [error, handler = std::move(handler)] { handler(Pointer(error)); });
}

constexpr const char* kClassNames[] = {
    "GKLeaderboardViewController",
    "GKScore",
    "GKAchievement",
    "GKAchievementDescription",
    "GKLeaderboard",
    "GKPlayer",
    "GKAchievementViewController",
    "GKGameCenterViewController",
    "GKLocalPlayer",
};
} // namespace

const void* GKClassNamed(const char* const name)
{
    // The framework is checked on each call, so a name that was found gives null again after
    // RemoveFramework.
    if (name == nullptr || !NSBundle::IsSystemFramework(kGameKitFrameworkPath))
        return nullptr;
    // Iterating by reference matters: the tag returned is the address of the array element, which
    // is distinct for each class and the same on every lookup. It is an identity to compare, not
    // an object of that class.
    for (const char* const& known : kClassNames)
    {
        if (std::strcmp(known, name) == 0)
            return &known;
    }
    return nullptr;
}

void GKPlayer::loadPhotoForSize(int, GKImageHandler handler) const
{
    // The size is ignored. A player the service does not know is treated like one without a photo.
    const KnownPlayer* const known = FindPlayer(playerID);
    QueueImage("photo", GKRequest::kLoadPhoto, known != nullptr ? known->photo : std::nullopt, std::move(handler));
}

void GKPlayer::loadPlayersForIdentifiers(const std::vector<std::string>& identifiers,
                                         std::function<void(const std::vector<GKPlayer>&, const GKError*)> handler)
{
    std::vector<GKPlayer> players;
    for (const std::string& identifier : identifiers)
    {
        // An identifier asked for twice gives the player twice.
        if (const KnownPlayer* const known = FindPlayer(identifier))
            players.push_back(known->player);
    }
    QueueList("players", GKRequest::kLoadPlayers, std::move(players), std::move(handler));
}

GKLocalPlayer& GKLocalPlayer::localPlayer()
{
    static GKLocalPlayer player;
    return player;
}

void GKLocalPlayer::setAuthenticateHandler(AuthenticateHandler handler)
{
    Service& service = GetService();
    // Stored before anything is queued, because the closures fetch the handler from the service
    // when they run; a handler set later replaces this one for them too.
    service.authenticateHandler = std::move(handler);
    if (service.showsScreen)
    {
        // Only the screen is queued here. Signing in stays open until FinishSignIn is called, and
        // signsIn is not consulted on this path.
        Queue("sign-in screen", [] { GetService().authenticateHandler(&SignInController(), nullptr); });
        return;
    }
    // An error set for kSignIn overrides signsIn: with signsIn true and the error "offline",
    // signing in ends unauthenticated and the handler gets "offline".
    GameKitFake::FinishSignIn(service.signsIn && !ErrorFor(GKRequest::kSignIn).has_value());
}

void GKLocalPlayer::loadFriendPlayersWithCompletionHandler(
    std::function<void(const std::vector<GKPlayer>&, const GKError*)> handler) const
{
    std::vector<GKPlayer> friends;
    for (const std::string& identifier : GetService().friends)
    {
        // A friend is only an identifier, so it appears in the answer only if AddPlayer has also
        // supplied that player.
        if (const KnownPlayer* const known = FindPlayer(identifier))
            friends.push_back(known->player);
    }
    QueueList("friends", GKRequest::kLoadFriends, std::move(friends), std::move(handler));
}

void GKAchievementDescription::loadImageWithCompletionHandler(GKImageHandler handler) const
{
    std::optional<GKImage> image;
    for (const KnownDescription& known : GetService().descriptions)
    {
        // The loop does not stop at a match, so among duplicate identifiers the description added
        // last supplies the image.
        if (known.description.identifier == identifier)
            image = known.image;
    }
    QueueImage("description image", GKRequest::kLoadImage, std::move(image), std::move(handler));
}

void GKAchievementDescription::loadAchievementDescriptionsWithCompletionHandler(
    std::function<void(const std::vector<GKAchievementDescription>&, const GKError*)> handler)
{
    std::vector<GKAchievementDescription> descriptions;
    for (const KnownDescription& known : GetService().descriptions)
        descriptions.push_back(known.description);
    QueueList("descriptions", GKRequest::kLoadDescriptions, std::move(descriptions), std::move(handler));
}

void GKAchievement::reportAchievementWithCompletionHandler(GKErrorHandler handler) const
{
    // The service changes now, not when the completion runs, so a load made right after this
    // already sees the report. A request set to fail changes nothing.
    if (!ErrorFor(GKRequest::kReportAchievement).has_value())
    {
        Service& service = GetService();
        service.reportedAchievements.push_back(*this);
        // One entry is kept per identifier: reporting 50 and then 100 percent replaces the first
        // entry, while the log holds both.
        const auto kept = std::find_if(service.achievements.begin(), service.achievements.end(),
                                       [this](const GKAchievement& known) { return known.identifier == identifier; });
        if (kept != service.achievements.end())
            *kept = *this;
        else
            service.achievements.push_back(*this);
    }
    QueueResult("report achievement", GKRequest::kReportAchievement, std::move(handler));
}

void GKAchievement::loadAchievementsWithCompletionHandler(
    std::function<void(const std::vector<GKAchievement>&, const GKError*)> handler)
{
    QueueList("achievements", GKRequest::kLoadAchievements, GetService().achievements, std::move(handler));
}

void GKAchievement::resetAchievementsWithCompletionHandler(GKErrorHandler handler)
{
    if (!ErrorFor(GKRequest::kResetAchievements).has_value())
    {
        // The log of reported achievements is left alone; only the kept ones go.
        GetService().achievements.clear();
        ++GetService().resets;
    }
    QueueResult("reset achievements", GKRequest::kResetAchievements, std::move(handler));
}

void GKScore::reportScores(const std::vector<GKScore>& scores, GKErrorHandler handler)
{
    if (!ErrorFor(GKRequest::kReportScore).has_value())
    {
        // Scores are logged for ReportedScores only. The boards that loadScores reads hold what
        // AddScore gave them.
        for (const GKScore& score : scores)
            GetService().reportedScores.push_back(score);
    }
    QueueResult("report scores", GKRequest::kReportScore, std::move(handler));
}

std::shared_ptr<GKLeaderboard> GKLeaderboard::Create()
{
    return std::make_shared<GKLeaderboard>();
}

std::shared_ptr<GKLeaderboard> GKLeaderboard::CreateWithPlayers(const std::vector<GKPlayer>& players)
{
    std::shared_ptr<GKLeaderboard> board = Create();
    // An empty list of players leaves playerIDs empty, which a load takes to mean every player.
    for (const GKPlayer& player : players)
        board->playerIDs.push_back(player.playerID);
    return board;
}

void GKLeaderboard::loadScoresWithCompletionHandler(
    std::function<void(const std::vector<GKScore>&, const GKError*)> handler)
{
    Service& service = GetService();
    // A copy, since filtering, sorting and ranking must not alter the stored scores. An unknown
    // identifier gives an empty board.
    std::vector<GKScore> all = service.scores[identifier];
    // Filtering comes before ranking, so ranks and maxRange count only the chosen players: someone
    // third on the full board is first when asked for alone.
    if (!playerIDs.empty())
    {
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [this](const GKScore& score) {
                                     return std::find(playerIDs.begin(), playerIDs.end(), score.playerID) ==
                                            playerIDs.end();
                                 }),
                  all.end());
    }
    // The stable sort keeps equal values in the order they were added. Ranks follow position, so
    // values 90, 90, 70 get ranks 1, 2, 3 with no shared rank.
    std::stable_sort(all.begin(), all.end(), [](const GKScore& a, const GKScore& b) { return a.value > b.value; });
    for (size_t i = 0; i < all.size(); ++i)
        all[i].rank = static_cast<int32_t>(i + 1);
    std::vector<GKScore> inRange;
    const GKLocalPlayer& local = GKLocalPlayer::localPlayer();
    // Cleared first, so that a score from an earlier load does not survive when the player has
    // none here.
    localPlayerScore.reset();
    for (const GKScore& score : all)
    {
        // Ranks start at 1, as does the range: location 2 with length 2 keeps ranks 2 and 3.
        if (score.rank >= range.location && score.rank < range.location + range.length)
            inRange.push_back(score);
        // The local score is taken from the whole filtered board, even outside the range. The
        // empty check keeps scores without a player from matching a local player who was never
        // set.
        if (!local.playerID.empty() && score.playerID == local.playerID)
            localPlayerScore = score;
    }
    const auto title = service.titles.find(identifier);
    this->title = title != service.titles.end() ? title->second : std::string();
    // The title, count and local score are filled in during the request; the handler brings only
    // the scores in range. An error empties that list but leaves these fields filled.
    maxRange = static_cast<int32_t>(all.size());
    m_Loading = true;
    const std::optional<GKError> error = ErrorFor(GKRequest::kLoadScores);
    if (error.has_value())
        inRange.clear();
    // shared_from_this keeps the board alive until the completion has run, and requires that a
    // shared_ptr already owns it, as Create ensures.
    Queue("scores",
          [board = shared_from_this(), inRange = std::move(inRange), error, handler = std::move(handler)]
          {
              // Cleared before the handler is called, so the handler sees a finished load and may
              // start another.
              board->m_Loading = false;
              handler(inRange, Pointer(error));
          });
}

namespace GameKitFake
{
void InstallFramework()
{
    NSBundle::AddSystemFramework(kGameKitFrameworkPath);
}

void RemoveFramework()
{
    NSBundle::RemoveSystemFramework(kGameKitFrameworkPath);
}

void SetSignIn(const bool signsIn, const bool showsScreen)
{
    GetService().signsIn = signsIn;
    GetService().showsScreen = showsScreen;
}

UIViewController* SignInScreen()
{
    return &SignInController();
}

void FinishSignIn(const bool signedIn)
{
    // Success carries no error, even if one is set for kSignIn. Failure uses that error, or
    // "cancelled" when there is none.
    const std::optional<GKError> error =
        signedIn ? std::nullopt : std::optional<GKError>(ErrorFor(GKRequest::kSignIn).value_or(GKError{"cancelled"}));
    Queue("sign-in",
          [signedIn, error]
          {
              // The flag changes only when the completion runs, and before the handler is called,
              // so the handler can read the outcome from it.
              GKLocalPlayer::localPlayer().authenticated = signedIn;
              if (GetService().authenticateHandler)
                  GetService().authenticateHandler(nullptr, Pointer(error));
          });
}

void SetLocalPlayer(const char* const playerID, const char* const alias, const bool underage)
{
    GKLocalPlayer& local = GKLocalPlayer::localPlayer();
    // This does not add the player to those the service can look up, and authenticated stays as it
    // was.
    local.playerID = playerID;
    local.alias = alias;
    local.underage = underage;
}

void AddPlayer(const GKPlayer& player, std::optional<GKImage> photo)
{
    GetService().players.push_back(KnownPlayer{player, std::move(photo)});
}

void AddFriend(const char* const playerID)
{
    GetService().friends.emplace_back(playerID);
}

void AddAchievementDescription(const GKAchievementDescription& description, std::optional<GKImage> image)
{
    GetService().descriptions.push_back(KnownDescription{description, std::move(image)});
}

void AddAchievement(const GKAchievement& achievement)
{
    GetService().achievements.push_back(achievement);
}

void AddScore(const char* const leaderboard, const GKScore& score)
{
    // Filed under the leaderboard argument; the score's own leaderboardIdentifier is not looked
    // at.
    GetService().scores[leaderboard].push_back(score);
}

void SetLeaderboardTitle(const char* const leaderboard, const char* const title)
{
    GetService().titles[leaderboard] = title;
}

void SetError(const GKRequest request, const char* const localizedDescription)
{
    if (localizedDescription == nullptr)
        GetService().errors.erase(request);
    else
        GetService().errors[request] = GKError{localizedDescription};
}

const std::vector<GKAchievement>& ReportedAchievements()
{
    // A reference to the live log: it grows with later reports and is emptied by Reset.
    return GetService().reportedAchievements;
}

const std::vector<GKScore>& ReportedScores()
{
    return GetService().reportedScores;
}

int ResetCount()
{
    return GetService().resets;
}

size_t PendingCount()
{
    const std::lock_guard<std::mutex> lock(gPendingMutex);
    return gPending.size();
}

std::string PendingLabel(const size_t index)
{
    const std::lock_guard<std::mutex> lock(gPendingMutex);
    // The label is copied while the lock is held, as the entry may be gone once it is released. An
    // index past the end gives an empty string.
    return index < gPending.size() ? gPending[index].label : std::string();
}

bool RunPending(const size_t index)
{
    std::function<void()> run;
    {
        const std::lock_guard<std::mutex> lock(gPendingMutex);
        if (index >= gPending.size())
            return false;
        // The closure is moved out and its entry erased under the lock. Later entries shift down:
        // after running index 1 of three, the former index 2 is index 1.
        run = std::move(gPending[index].run);
        gPending.erase(gPending.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Called with the lock released, because a handler may make another request, and Queue would
    // then lock the same non-recursive mutex again.
    run();
    return true;
}

bool RunNext()
{
    return RunPending(0);
}

void RunAll()
{
    // Completions queued by the ones being run are run too, so a handler that always makes a new
    // request keeps this from ending.
    while (RunNext())
    {
    }
}

void Reset()
{
    {
        const std::lock_guard<std::mutex> lock(gPendingMutex);
        // Dropped without being run, so their handlers are never called and no old completion can
        // act on the emptied service.
        gPending.clear();
    }
    GetService() = Service();
    // Assigned in place, so references obtained from localPlayer stay valid and see the defaults.
    GKLocalPlayer::localPlayer() = GKLocalPlayer();
    RemoveFramework();
}
} // namespace GameKitFake
