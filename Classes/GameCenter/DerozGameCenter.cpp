/*
 * Connects the scripts' game service calls to GameKit: sign-in, users, achievements, scores,
 * leaderboards and the platform's own screens. InstallGameCenter publishes the call table and a
 * player loop hook, DeliverQueuedGameCenterCallback. GameKit's completion handlers copy what they
 * received and pass a task to OnMainThread, which runs it at once or parks it for the hook. These
 * tasks build managed records, hand them to scripts directly and usually queue the closing
 * callback, so the data is in place before scripts hear that a load has ended. The class table,
 * the context, the achievement cache, both queues and the screen presenters are shared state that
 * ResetGameCenter puts back to its start.
 */
#include "Classes/GameCenter/DerozGameCenter.h"

#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/GameKit/GameKit.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Bundle.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Textures/ImageLoading.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Platform/GameServiceBindings.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/PlayerInitialization.h"

namespace
{
// The class table, in the order the framework is searched.
enum GameKitClass
{
    kLeaderboardViewControllerClass,
    kScoreClass,
    kAchievementClass,
    kAchievementDescriptionClass,
    kLeaderboardClass,
    kPlayerClass,
    kAchievementViewControllerClass,
    kGameCenterViewControllerClass,
    kLocalPlayerClass,
    // Sizes both the name table and the handle table, so it has to stay last.
    kGameKitClassCount,
};

// Indexed by GameKitClass, so the names must stand in the enum's order: kLocalPlayerClass is 8 and
// finds "GKLocalPlayer", the ninth entry. A class added in one list has to be added at the same
// place in the other.
constexpr const char* kGameKitClassNames[kGameKitClassCount] = {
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

// Width and height of the blank image that stands in for a user without a photo.
constexpr int32_t kUserImageSize = 76;
constexpr int kCreatedByScript = 4;

struct GameKitClasses
{
    // Handles by GameKitClass; null until LoadGameKit has run, and still null afterwards if the
    // framework could not be loaded.
    const void* classes[kGameKitClassCount] = {};
    bool attempted = false;
};
GameKitClasses gGameKit;

void LoadGameKit()
{
    if (gGameKit.attempted)
        return;
    // Set before the load, so a framework that fails to load is not tried again on each lookup.
    // ResetGameCenter clears the flag together with the handles.
    gGameKit.attempted = true;
    if (!NSBundle::LoadFramework(kGameKitFrameworkPath))
        return;
    for (int i = 0; i < kGameKitClassCount; ++i)
        gGameKit.classes[i] = GKClassNamed(kGameKitClassNames[i]);
}

const void* GetGameKitClass(const GameKitClass which)
{
    // A null entry may mean "not loaded yet" or "not found". After the first attempt LoadGameKit
    // returns at once, so asking repeatedly for a missing class costs little.
    if (gGameKit.classes[which] == nullptr)
        LoadGameKit();
    return gGameKit.classes[which];
}

struct GameCenterContext
{
    // Tells a context that has been worked out from a fresh one, since gameKitAvailable is false
    // in both cases when GameKit is missing.
    bool created = false;
    bool gameKitAvailable = false;
    // The local user's image: the texture's instance identifier, 0 for none.
    int32_t userImage = 0;
};
GameCenterContext gContext;

GameCenterContext& GetGameCenterContext()
{
    // Availability is decided on the first use and then kept, with the local player's class as the
    // test. The later calls read the stored answer.
    if (!gContext.created)
    {
        gContext.created = true;
        gContext.gameKitAvailable = GetGameKitClass(kLocalPlayerClass) != nullptr;
    }
    return gContext;
}

bool GameKitAvailable()
{
    return GetGameCenterContext().gameKitAvailable;
}

// Queued calls: a cached method of the platform class and its argument.
enum class Argument
{
    kNone,
    kInt,
    kBool,
};

// Names the method by a pointer to member, not by its value, so the method itself is looked up in
// the class table only at delivery. The value is ignored for kNone and read as "not 0" for kBool.
struct QueuedCallback
{
    ScriptingMethod CoreScriptingClasses::*method;
    Argument argument;
    int32_t value;
};

// Guards gQueue only. It is held just long enough to add, take, count or clear entries, never
// while a script method runs.
std::mutex gQueueMutex;
std::deque<QueuedCallback> gQueue;

void QueueGameCenterCallback(ScriptingMethod CoreScriptingClasses::*method, const Argument argument = Argument::kNone,
                             const int32_t value = 0)
{
    const std::lock_guard<std::mutex> lock(gQueueMutex);
    gQueue.push_back(QueuedCallback{method, argument, value});
}

// Completions that came on another thread, for the main thread.
std::mutex gHopMutex;
std::vector<std::function<void()>> gHops;

// Runs the task at once on the main thread, else parks it until the next
// DeliverQueuedGameCenterCallback. A parked task outlives the handler that made it, so tasks must
// capture copies, never the handler's pointers or references. On the main thread the task has
// finished by the time this returns, so callers must have their state ready before they start a
// load.
void OnMainThread(std::function<void()> task)
{
    if (Thread::CurrentThreadIsMainThread())
    {
        task();
        return;
    }
    const std::lock_guard<std::mutex> lock(gHopMutex);
    gHops.push_back(std::move(task));
}

// Common path of the script calls made through a cached method. The callback adds the arguments in
// the order of the managed signature, and a method that is null drops the call silently.
template <class AddArguments>
void Invoke(const ScriptingMethod method, ScriptingObject target, AddArguments addArguments)
{
    ScriptingInvocation invocation(method);
    invocation.target = target;
    addArguments(invocation);
    if (!invocation.method.IsNull())
        invocation.InvokeChecked();
}

// The null target here and in the helpers below means that the method is called without an
// instance.
void InvokeInt(const ScriptingMethod method, const int32_t value)
{
    Invoke(method, nullptr, [value](ScriptingInvocation& call) { call.AddInt(value); });
}

void InvokeArray(const ScriptingMethod method, const ScriptingArray array)
{
    Invoke(method, nullptr, [array](ScriptingInvocation& call) { call.AddArray(array); });
}

// The record is passed by address, so it has to live until the call returns; the callers keep it
// in a local variable.
void InvokeRecord(const ScriptingMethod method, void* const record, const int32_t index)
{
    Invoke(method, nullptr,
           [record, index](ScriptingInvocation& call)
           {
               call.AddStruct(record);
               call.AddInt(index);
           });
}

void InvokeImage(const ScriptingMethod method, const ScriptingObject image, const int32_t index)
{
    Invoke(method, nullptr,
           [image, index](ScriptingInvocation& call)
           {
               call.AddObject(image);
               call.AddInt(index);
           });
}

const CoreScriptingClasses& Core()
{
    return GetCoreScriptingClasses();
}

ScriptingString NewString(const std::string& text)
{
    return ScriptingStringNew(text.c_str());
}

// A date as the platform describes it.
std::string DescribeDate(const int64_t seconds)
{
    // Formats in UTC, whatever the device's time zone: 0 seconds gives "1970-01-01 00:00:00
    // +0000", 25 characters, which leaves room in the 40 byte buffer.
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[40];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

// Images.
Texture2D* NewUserTexture(const int32_t width, const int32_t height)
{
    // Creates and registers an empty texture object, then gives it its storage. Null comes back
    // when either step fails, so callers have to check before they use the result.
    Object* const object =
        Object::CreateByClassID(Texture2D::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    if (object == nullptr)
        return nullptr;
    Texture2D* const texture = static_cast<Texture2D*>(object);
    texture->Reset();
    if (!texture->InitTexture(width, height, TextureFormat::ARGB32, 0, 1, -1))
    {
        // The object is registered already, so a texture whose storage could not be made has to be
        // destroyed here and not just dropped.
        DestroyObjectNow(texture);
        return nullptr;
    }
    texture->PostLoadSetup(kCreatedByScript);
    return texture;
}

Texture2D* CreateBlankUserTexture()
{
    return NewUserTexture(kUserImageSize, kUserImageSize);
}

Texture2D* TextureFromImage(const GKImage& image)
{
    // The texture takes the size stated by the image, then the PNG data is decoded into it. An
    // image without PNG data leaves the texture as NewUserTexture set it up.
    Texture2D* const texture = NewUserTexture(static_cast<int32_t>(image.width), static_cast<int32_t>(image.height));
    if (texture != nullptr && !image.png.empty())
        LoadImageIntoTexture(*texture, image.png.data(), image.png.size(), false, false);
    return texture;
}

// A missing texture becomes a null managed reference, so callers can wrap the result of a creation
// without a check of their own.
ScriptingObject Wrap(Texture2D* const texture)
{
    return texture != nullptr ? GetOrCreateScriptingWrapper(texture) : nullptr;
}

// A photo's texture when one came, else the blank user image.
Texture2D* PhotoTexture(const std::optional<GKImage>& photo)
{
    return photo.has_value() ? TextureFromImage(*photo) : CreateBlankUserTexture();
}

// Turns a handler's pointer argument into a value that a parked task can own; null becomes an
// empty optional. The overload for errors keeps only the description, so has_value() there means
// "failed".
std::optional<GKImage> Copy(const GKImage* const image)
{
    return image != nullptr ? std::optional<GKImage>(*image) : std::nullopt;
}

std::optional<std::string> Copy(const GKError* const error)
{
    return error != nullptr ? std::optional<std::string>(error->localizedDescription) : std::nullopt;
}

// Null when there is no key window; callers then skip presenting their screen.
UIViewController* GetRootViewController()
{
    UIWindow* const window = UIApplication::keyWindow();
    return window != nullptr ? window->rootViewController() : nullptr;
}

// Sign-in.
bool gSignInScreenShown = false;

// Reports the outcome to scripts as 0 for not signed in and 1 for signed in. Both go through the
// queue, not straight to scripts.
void SignInEnded()
{
    GKLocalPlayer& local = GKLocalPlayer::localPlayer();
    if (!local.authenticated)
    {
        QueueGameCenterCallback(&CoreScriptingClasses::gameCenterAuthenticateCallbackWrapper, Argument::kInt, 0);
        return;
    }
    // Success is reported only after the photo request has ended, so that UserImage has its image
    // ready when scripts hear of the sign-in. Without a photo the blank image is used and the
    // sign-in still counts as successful.
    local.loadPhotoForSize(0,
                           [](const GKImage* photo, const GKError*)
                           {
                               OnMainThread(
                                   [photo = Copy(photo)]
                                   {
                                       Texture2D* const image = PhotoTexture(photo);
                                       // Keeps the instance identifier and not the pointer: the
                                       // texture can be destroyed elsewhere, and UserImage finds
                                       // that out when it looks the identifier up.
                                       GetGameCenterContext().userImage = image != nullptr ? image->GetInstanceID() : 0;
                                       QueueGameCenterCallback(
                                           &CoreScriptingClasses::gameCenterAuthenticateCallbackWrapper, Argument::kInt,
                                           1);
                                   });
                           });
}

// Handles both kinds of call from GameKit: a controller means that a sign-in screen has to be
// shown, null means that the attempt is over and its result can be read from the local player.
void OnAuthenticate(UIViewController* const controller)
{
    if (controller != nullptr)
    {
        if (UIViewController* const root = GetRootViewController())
            root->setPresentedViewController(controller);
        // Remembered so that focus is given back only when this code took it; an attempt that ends
        // without a screen leaves the player's focus alone.
        gSignInScreenShown = true;
        SetPlayerFocus(false);
        return;
    }
    if (gSignInScreenShown)
    {
        SetPlayerFocus(true);
        gSignInScreenShown = false;
    }
    SignInEnded();
}

bool Available()
{
    return GameKitAvailable();
}

// Answers at once, past the queue, when GameKit is missing (0) or the player is already signed in
// (1). Otherwise it only sets the handler, and the answer comes later through OnAuthenticate and
// SignInEnded.
void Authenticate()
{
    if (!GameKitAvailable())
    {
        InvokeInt(Core().gameCenterAuthenticateCallbackWrapper, 0);
        return;
    }
    GKLocalPlayer& local = GKLocalPlayer::localPlayer();
    if (local.authenticated)
    {
        InvokeInt(Core().gameCenterAuthenticateCallbackWrapper, 1);
        return;
    }
    local.setAuthenticateHandler([](UIViewController* controller, const GKError*)
                                 { OnMainThread([controller] { OnAuthenticate(controller); }); });
}

// The order of the test matters: the local player is touched only once GameKit is known to be
// present. UserName, UserID and Underage keep to the same rule, with an empty string or false as
// their answer without GameKit.
bool Authenticated()
{
    return GameKitAvailable() && GKLocalPlayer::localPlayer().authenticated;
}

ScriptingString UserName()
{
    return NewString(GameKitAvailable() ? GKLocalPlayer::localPlayer().alias : std::string());
}

ScriptingString UserID()
{
    return NewString(GameKitAvailable() ? GKLocalPlayer::localPlayer().playerID : std::string());
}

bool Underage()
{
    return GameKitAvailable() && GKLocalPlayer::localPlayer().underage;
}

// A signed-in user gets the stored image while its texture still exists. In the other cases a new
// blank texture is made and its identifier stored, so the next call after a sign-in can find it.
ScriptingObject UserImage()
{
    GameCenterContext& context = GetGameCenterContext();
    if (Authenticated() && context.userImage != 0)
    {
        // The identifier can outlast its texture, so a lookup that finds nothing falls through to
        // the blank image below.
        if (Object* const stored = Object::IDToPointer(context.userImage))
            return GetOrCreateScriptingWrapper(stored);
    }
    Texture2D* const blank = CreateBlankUserTexture();
    context.userImage = blank != nullptr ? blank->GetInstanceID() : 0;
    return Wrap(blank);
}

// Users. Each list counts its own photos.
struct UserListLoad
{
    // One record per list, shared by the photo handlers of its users. It is changed only in main
    // thread tasks, so plain integers are enough. The list is complete when photos reaches total.
    int32_t total;
    int32_t photos;
    bool friends;
};

// Closes a list for scripts. The friends callback takes a success flag, 1 here and 0 from
// LoadFriends when nobody is signed in; the users callback takes no argument.
void EndOfUserList(const bool friends)
{
    if (friends)
        QueueGameCenterCallback(&CoreScriptingClasses::gameCenterTriggerFriendsCallbackWrapper, Argument::kInt, 1);
    else
        QueueGameCenterCallback(&CoreScriptingClasses::gameCenterTriggerUsersCallbackWrapper);
}

// Sends a list to scripts in three steps: a clear call with the new count, one record per user
// with a blank image, then each photo as it arrives. The end callback is queued after the last
// photo. isFriend is called only inside the loop and is not kept by the photo handlers.
void ProcessUsers(const std::vector<GKPlayer>& users, const bool friends,
                  const std::function<bool(const GKPlayer&)>& isFriend)
{
    const CoreScriptingClasses& core = Core();
    const int32_t count = static_cast<int32_t>(users.size());
    InvokeInt(friends ? core.gameCenterClearFriends : core.gameCenterClearUsers, count);
    // An empty list starts no photo loads, so no handler would ever reach the total; it has to be
    // closed here.
    if (count == 0)
    {
        EndOfUserList(friends);
        return;
    }
    const std::shared_ptr<UserListLoad> load = std::make_shared<UserListLoad>(UserListLoad{count, 0, friends});
    for (int32_t i = 0; i < count; ++i)
    {
        const GKPlayer& user = users[static_cast<size_t>(i)];
        GameCenterUserProfileRecord record{NewString(user.alias), NewString(user.playerID), isFriend(user) ? 1 : 0,
                                           Wrap(CreateBlankUserTexture())};
        // The record is set before its photo is asked for. A photo handler that ran at once on the
        // main thread would otherwise set an image on an entry that scripts do not have yet.
        InvokeRecord(friends ? core.gameCenterSetFriends : core.gameCenterSetUser, &record, i);
        user.loadPhotoForSize(0,
                              [load, i](const GKImage* photo, const GKError*)
                              {
                                  OnMainThread(
                                      [load, i, photo = Copy(photo)]
                                      {
                                          const CoreScriptingClasses& classes = Core();
                                          InvokeImage(load->friends ? classes.gameCenterSetFriendImage
                                                                    : classes.gameCenterSetUserImage,
                                                      Wrap(PhotoTexture(photo)), i);
                                          // A user without a photo counts too, since PhotoTexture
                                          // gives a blank image for it. With three users the third
                                          // finished request closes the list, in whatever order
                                          // they finish.
                                          if (++load->photos == load->total)
                                              EndOfUserList(load->friends);
                                      });
                              });
    }
}

bool AlwaysFriend(const GKPlayer&)
{
    return true;
}

// Works in two rounds: the identifiers are turned into players, then the local player's friend
// list is fetched to mark which of them are friends. Nothing is sent to scripts before both rounds
// are done.
void LoadUserIds(const std::vector<std::string>& identifiers, const bool friends)
{
    if (identifiers.empty())
    {
        EndOfUserList(friends);
        return;
    }
    GKPlayer::loadPlayersForIdentifiers(
        identifiers,
        [friends](const std::vector<GKPlayer>& players, const GKError* error)
        {
            OnMainThread(
                [friends, players, failed = error != nullptr]
                {
                    // A failure and an empty answer are treated alike: the clear call is not made,
                    // so scripts keep their earlier list, and only the end callback is queued.
                    if (players.empty() || failed)
                    {
                        EndOfUserList(friends);
                        return;
                    }
                    if (friends)
                    {
                        ProcessUsers(players, true, &AlwaysFriend);
                        return;
                    }
                    GKLocalPlayer::localPlayer().loadFriendPlayersWithCompletionHandler(
                        [players](const std::vector<GKPlayer>& friendList, const GKError*)
                        {
                            OnMainThread(
                                [players, friendList]
                                {
                                    std::set<std::string> friendIDs;
                                    for (const GKPlayer& friendPlayer : friendList)
                                        friendIDs.insert(friendPlayer.playerID);
                                    // The set is captured by reference, which holds because
                                    // ProcessUsers asks about each user before it returns and its
                                    // photo handlers do not use the predicate.
                                    ProcessUsers(players, false,
                                                 [&friendIDs](const GKPlayer& user) {
                                                     // Players without an identifier are never friends;
                                                     // otherwise one empty identifier in the friend list
                                                     // would match each of them.
                                                     return !user.playerID.empty() &&
                                                            friendIDs.count(user.playerID) != 0;
                                                 });
                                });
                        });
                });
        });
}

std::vector<std::string> StringsOf(const ScriptingArray array)
{
    std::vector<std::string> strings;
    const int length = ScriptingArrayLength(array);
    for (int i = 0; i < length; ++i)
    {
        const ScriptingString text = reinterpret_cast<ScriptingString>(ScriptingArrayGetRef(array, i));
        // A null element becomes an empty string and is not skipped, so the result has one entry
        // for each element of the array.
        strings.emplace_back(text != nullptr ? ScriptingStringToCpp(text).c_str() : "");
    }
    return strings;
}

void LoadFriends()
{
    if (!Authenticated())
    {
        // Called directly, so scripts get the 0 before LoadFriends returns; a list that does load
        // is closed through the queue instead.
        InvokeInt(Core().gameCenterTriggerFriendsCallbackWrapper, 0);
        return;
    }
    GKLocalPlayer::localPlayer().loadFriendPlayersWithCompletionHandler(
        [](const std::vector<GKPlayer>& friendList, const GKError*)
        { OnMainThread([friendList] { ProcessUsers(friendList, true, &AlwaysFriend); }); });
}

void LoadUsers(const ScriptingArray userIDs)
{
    LoadUserIds(StringsOf(userIDs), false);
}

// Achievements.
bool gShowCompletionBanner = false;
// An empty optional means that no achievements have been loaded yet, while an empty map means that
// they were loaded and there are none. ReportProgress depends on the difference to decide whether
// it has to load first. The key is the achievement's identifier.
std::optional<std::map<std::string, GKAchievement>> gAchievementCache;

struct DescriptionListLoad
{
    // Same scheme as UserListLoad: one shared record per list, complete when images reaches total.
    int32_t total;
    int32_t images;
};

void LoadAchievementDescriptions()
{
    GKAchievementDescription::loadAchievementDescriptionsWithCompletionHandler(
        [](const std::vector<GKAchievementDescription>& descriptions, const GKError* error)
        {
            OnMainThread(
                [descriptions, error = Copy(error)]
                {
                    const CoreScriptingClasses& core = Core();
                    if (error.has_value())
                    {
                        ConsolePrintf("Failed to load achievement descriptions %s\n", error->c_str());
                        // Both calls are queued, in this order, so scripts clear their list before
                        // they are told that the load has ended. The queue gives out one entry per
                        // delivery, so the two arrive in separate deliveries.
                        QueueGameCenterCallback(&CoreScriptingClasses::gameCenterClearAchievementDescriptions,
                                                Argument::kInt, 0);
                        QueueGameCenterCallback(&CoreScriptingClasses::gameCenterTriggerAchievementDescriptionCallback);
                        return;
                    }
                    const int32_t count = static_cast<int32_t>(descriptions.size());
                    InvokeInt(core.gameCenterClearAchievementDescriptions, count);
                    // Without descriptions there are no image loads to close the list, so it is
                    // closed here.
                    if (count == 0)
                    {
                        QueueGameCenterCallback(&CoreScriptingClasses::gameCenterTriggerAchievementDescriptionCallback);
                        return;
                    }
                    const std::shared_ptr<DescriptionListLoad> load =
                        std::make_shared<DescriptionListLoad>(DescriptionListLoad{count, 0});
                    for (int32_t i = 0; i < count; ++i)
                    {
                        const GKAchievementDescription& description = descriptions[static_cast<size_t>(i)];
                        // The image field starts as null and is filled in by index once the image
                        // load ends. For an achievement without an image it stays null; unlike
                        // users, no blank image is put in its place.
                        GameCenterAchievementDescriptionRecord record{NewString(description.identifier),
                                                                      NewString(description.title),
                                                                      nullptr,
                                                                      NewString(description.achievedDescription),
                                                                      NewString(description.unachievedDescription),
                                                                      description.hidden ? 1 : 0,
                                                                      description.maximumPoints};
                        InvokeRecord(core.gameCenterSetAchievementDescription, &record, i);
                        description.loadImageWithCompletionHandler(
                            [load, i](const GKImage* image, const GKError* imageError)
                            {
                                OnMainThread(
                                    [load, i, image = Copy(image), failed = imageError != nullptr]
                                    {
                                        // Counted before the result is looked at, so failed image
                                        // loads count as well and the closing callback comes even
                                        // when some images are missing.
                                        ++load->images;
                                        if (!failed && image.has_value())
                                            InvokeImage(Core().gameCenterSetAchievementDescriptionImage,
                                                        Wrap(TextureFromImage(*image)), i);
                                        if (load->images == load->total)
                                            QueueGameCenterCallback(
                                                &CoreScriptingClasses::gameCenterTriggerAchievementDescriptionCallback);
                                    });
                            });
                    }
                });
        });
}

void LoadAchievements()
{
    GKAchievement::loadAchievementsWithCompletionHandler(
        [](const std::vector<GKAchievement>& achievements, const GKError* error)
        {
            OnMainThread(
                [achievements, error = Copy(error)]
                {
                    const CoreScriptingClasses& core = Core();
                    // The managed record class is the element type of the result array, so without
                    // it there is nothing to build.
                    if (core.gcAchievementData == nullptr)
                        return;
                    if (error.has_value())
                    {
                        ConsolePrintf("Failed to load achievements %s\n", error->c_str());
                        // A failed load still answers, with an array of length 0, so scripts
                        // waiting for the callback are not left hanging.
                        InvokeArray(core.gameCenterAchievementCallbackWrapper,
                                    ScriptingArrayNew(core.gcAchievementData, sizeof(GameCenterAchievementRecord), 0));
                        return;
                    }
                    const ScriptingArray array = ScriptingArrayNew(
                        core.gcAchievementData, sizeof(GameCenterAchievementRecord), achievements.size());
                    // Starts a new cache in place of an old one, so entries that GameKit no longer
                    // lists do not survive a reload.
                    gAchievementCache.emplace();
                    for (size_t i = 0; i < achievements.size(); ++i)
                    {
                        const GKAchievement& achievement = achievements[i];
                        ConsolePrintf("Nr %d: %s - %d - %s\n", static_cast<int>(i), achievement.identifier.c_str(),
                                      achievement.isCompleted() ? 1 : 0,
                                      DescribeDate(achievement.lastReportedDate).c_str());
                        (*gAchievementCache)[achievement.identifier] = achievement;
                        // Records are written straight into the managed array's elements; the size
                        // given here has to be the one the array was created with, or the index
                        // would lead to the wrong address.
                        GameCenterAchievementRecord* const record =
                            static_cast<GameCenterAchievementRecord*>(ScriptingArrayElementPtr(
                                array, static_cast<intptr_t>(i), sizeof(GameCenterAchievementRecord)));
                        *record =
                            GameCenterAchievementRecord{NewString(achievement.identifier), achievement.percentComplete,
                                                        achievement.isCompleted() ? 1 : 0, achievement.hidden ? 1 : 0,
                                                        static_cast<int32_t>(achievement.lastReportedDate)};
                    }
                    InvokeArray(core.gameCenterAchievementCallbackWrapper, array);
                });
        });
}

void ReportSingleAchievement(const GKAchievement& achievement)
{
    achievement.reportAchievementWithCompletionHandler(
        [](const GKError* error)
        {
            OnMainThread(
                [reported = error == nullptr]
                {
                    QueueGameCenterCallback(&CoreScriptingClasses::gameCenterProgressCallbackWrapper, Argument::kBool,
                                            reported ? 1 : 0);
                });
        });
}

// Needs a filled gAchievementCache; ReportProgress makes sure of that on both of its paths. The
// cache is what allows progress that is no advance to be turned away without asking GameKit.
void ReportProgressWithCache(const std::string& identifier, const double progress)
{
    std::map<std::string, GKAchievement>& cache = *gAchievementCache;
    const auto found = cache.find(identifier);
    if (found != cache.end())
    {
        GKAchievement& achievement = found->second;
        // Progress only goes up. With 50 in the cache, a report of 40 or 50 is answered with false
        // and not sent, while 60 is sent. Once an achievement stands at 100, further reports are
        // turned away.
        if (achievement.percentComplete >= 100.0 || achievement.percentComplete >= progress)
        {
            QueueGameCenterCallback(&CoreScriptingClasses::gameCenterProgressCallbackWrapper, Argument::kBool, 0);
            return;
        }
        achievement.showsCompletionBanner = gShowCompletionBanner;
        achievement.percentComplete = progress;
        ReportSingleAchievement(achievement);
        return;
    }
    GKAchievement achievement(identifier);
    achievement.percentComplete = progress;
    achievement.showsCompletionBanner = gShowCompletionBanner;
    // The new achievement joins the cache before it is sent, so the next report for the same
    // identifier is compared with this progress.
    cache[identifier] = achievement;
    ReportSingleAchievement(achievement);
}

// The first report may come before the achievements were loaded. It then loads them, fills the
// cache and goes on with the copied identifier and progress; later reports use the cache directly.
// A null identifier is treated as an empty one.
void ReportProgress(const ScriptingStringArg identifier, const double progress)
{
    const std::string id = identifier.IsNull() ? std::string() : std::string(identifier.ToCpp().c_str());
    if (gAchievementCache.has_value())
    {
        ReportProgressWithCache(id, progress);
        return;
    }
    GKAchievement::loadAchievementsWithCompletionHandler(
        [id, progress](const std::vector<GKAchievement>& achievements, const GKError* error)
        {
            OnMainThread(
                [id, progress, achievements, failed = error != nullptr]
                {
                    if (failed)
                        return;
                    // Another load may have filled the cache while this one was under way. That
                    // cache can already hold newer progress, so it is kept and the list received
                    // here is not used.
                    if (!gAchievementCache.has_value())
                    {
                        gAchievementCache.emplace();
                        for (const GKAchievement& achievement : achievements)
                            (*gAchievementCache)[achievement.identifier] = achievement;
                    }
                    ReportProgressWithCache(id, progress);
                });
        });
}

void ResetAllAchievements()
{
    GKAchievement::resetAchievementsWithCompletionHandler(
        [](const GKError* error)
        {
            OnMainThread(
                [reset = error == nullptr]
                {
                    QueueGameCenterCallback(&CoreScriptingClasses::gameCenterTriggerResetAchievementCallback,
                                            Argument::kBool, reset ? 1 : 0);
                });
        });
}

void ShowDefaultAchievementBanner(const bool show)
{
    // Affects later reports only: the flag is copied into an achievement at the moment it is
    // reported.
    gShowCompletionBanner = show;
}

// Scores.
void ReportScore(const int64_t value, const ScriptingStringArg leaderboard)
{
    GKScore score(leaderboard.IsNull() ? std::string() : std::string(leaderboard.ToCpp().c_str()));
    score.value = value;
    GKScore::reportScores({score},
                          [](const GKError* error)
                          {
                              OnMainThread(
                                  [reported = error == nullptr] {
                                      QueueGameCenterCallback(&CoreScriptingClasses::gameCenterScoreCallbackWrapper,
                                                              Argument::kBool, reported ? 1 : 0);
                                  });
                          });
}

// A managed leaderboard's loader: the platform board and the managed owner.
// The managed object holds a box around it; Dispose marks it released, so a
// load that ends later touches neither.
struct LeaderboardLink
{
    ScriptingObject owner;
    // Null until a load sets it up, and null again once the loader has been released.
    std::shared_ptr<GKLeaderboard> board;
    // Pending loads share the link, so they can still read this flag after the box in the managed
    // object has been deleted.
    bool released;
};

struct NativeLeaderboard
{
    std::shared_ptr<LeaderboardLink> link;
};

GameCenterScoreRecord ScoreRecord(const GKScore& score)
{
    // The managed record holds the 64-bit score as two halves, the low one unsigned and the high
    // one signed. 4294967301 (2^32 + 5) becomes low 5 and high 1; -1 becomes low 4294967295 and
    // high -1. Going through unsigned types keeps the shift free of sign effects.
    const uint64_t value = static_cast<uint64_t>(score.value);
    return GameCenterScoreRecord{NewString(score.leaderboardIdentifier),
                                 static_cast<uint32_t>(value & 0xFFFFFFFFu),
                                 static_cast<int32_t>(static_cast<uint32_t>(value >> 32)),
                                 static_cast<int32_t>(score.date),
                                 NewString(score.formattedValue),
                                 NewString(score.playerID),
                                 score.rank};
}

// Finds the method by name on the owner's class, unlike the cached methods used elsewhere. A name
// that is not found leaves the method null and the call is skipped, so the names passed in must
// match the managed ones exactly.
void InvokeOnOwner(const ScriptingObject owner, const char* const name,
                   const std::function<void(ScriptingInvocation&)>& addArguments)
{
    ScriptingInvocation invocation(ScriptingObjectGetClass(owner), name);
    invocation.target = owner;
    addArguments(invocation);
    if (!invocation.method.IsNull())
        invocation.InvokeChecked();
}

// Serves both kinds of score load. A null link means LoadScores, whose result goes to the shared
// score callback as an array; with a link the result goes into the managed leaderboard, and the
// callback carries only success or failure.
void OnScoresLoaded(const std::shared_ptr<GKLeaderboard>& board, const std::shared_ptr<LeaderboardLink>& link,
                    const std::vector<GKScore>& scores, const std::optional<std::string>& error)
{
    if (link != nullptr && link->released)
        return;
    const CoreScriptingClasses& core = Core();
    if (core.gcScoreData == nullptr)
        return;
    const ScriptingArray array = ScriptingArrayNew(core.gcScoreData, sizeof(GameCenterScoreRecord), scores.size());
    if (error.has_value())
    {
        ConsolePrintf("Failed to load scores %s\n", error->c_str());
        if (link != nullptr)
            QueueGameCenterCallback(&CoreScriptingClasses::gameCenterLeaderboardCallbackWrapper, Argument::kBool, 0);
        else
            InvokeArray(core.gameCenterScoreLoaderCallbackWrapper, array);
        return;
    }
    for (size_t i = 0; i < scores.size(); ++i)
    {
        const GKScore& score = scores[i];
        ConsolePrintf("Nr %d: %s - %s - %s\n", static_cast<int>(i), score.playerID.c_str(),
                      score.formattedValue.c_str(), DescribeDate(score.date).c_str());
        *static_cast<GameCenterScoreRecord*>(ScriptingArrayElementPtr(
            array, static_cast<intptr_t>(i), sizeof(GameCenterScoreRecord))) = ScoreRecord(score);
    }
    if (link == nullptr)
    {
        InvokeArray(core.gameCenterScoreLoaderCallbackWrapper, array);
        return;
    }
    // The owner gets its scores, local score, range and title directly, and the success callback
    // is queued last, so a script that reacts to the callback finds the leaderboard filled.
    const ScriptingObject owner = link->owner;
    InvokeOnOwner(owner, "SetScores", [array](ScriptingInvocation& call) { call.AddArray(array); });
    // The local player may have no score on this board; SetLocalScore is not called then.
    if (board->localPlayerScore.has_value())
    {
        GameCenterScoreRecord local = ScoreRecord(*board->localPlayerScore);
        InvokeOnOwner(owner, "SetLocalScore", [&local](ScriptingInvocation& call) { call.AddStruct(&local); });
    }
    const int32_t maxRange = board->maxRange;
    InvokeOnOwner(owner, "SetMaxRange", [maxRange](ScriptingInvocation& call) { call.AddInt(maxRange); });
    const std::string title = board->title;
    InvokeOnOwner(owner, "SetTitle", [&title](ScriptingInvocation& call) { call.AddString(title.c_str()); });
    QueueGameCenterCallback(&CoreScriptingClasses::gameCenterLeaderboardCallbackWrapper, Argument::kBool, 1);
}

void LoadBoardScores(const std::shared_ptr<GKLeaderboard>& board, const std::shared_ptr<LeaderboardLink>& link)
{
    // The handler holds its own references to board and link. Dispose can therefore drop the
    // link's board during the load without pulling it away from the handler.
    board->loadScoresWithCompletionHandler(
        [board, link](const std::vector<GKScore>& scores, const GKError* error)
        { OnMainThread([board, link, scores, error = Copy(error)] { OnScoresLoaded(board, link, scores, error); }); });
}

void LoadScores(const ScriptingStringArg leaderboard)
{
    const std::shared_ptr<GKLeaderboard> board = GKLeaderboard::Create();
    board->identifier = leaderboard.IsNull() ? std::string() : std::string(leaderboard.ToCpp().c_str());
    board->timeScope = 2;
    // Asks for a single score, starting at rank 1. The null link below sends the answer to the
    // shared score callback.
    board->range = NSRange{1, 1};
    LoadBoardScores(board, nullptr);
}

void ReleaseLeaderboard(void** const slot)
{
    NativeLeaderboard* const native = static_cast<NativeLeaderboard*>(*slot);
    if (native == nullptr)
        return;
    // Marked first, so that loads still under way deliver nothing when they end. The box is
    // deleted, but the link lives on for as long as a pending handler refers to it. Clearing the
    // slot makes a second release do nothing.
    native->link->released = true;
    native->link->board.reset();
    delete native;
    *slot = nullptr;
}

// A new loader in the managed leaderboard, in place of any earlier one.
std::shared_ptr<LeaderboardLink> NewLeaderboardLink(const ScriptingPtrArg self)
{
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr)
        return nullptr;
    // A new load replaces the old one: the earlier link is released, so a late answer to it cannot
    // overwrite the scores of the new request.
    ReleaseLeaderboard(slot);
    NativeLeaderboard* const native =
        new NativeLeaderboard{std::make_shared<LeaderboardLink>(LeaderboardLink{self.object, nullptr, false})};
    *slot = native;
    return native->link;
}

std::string TextOf(const ScriptingStringArg text)
{
    return text.IsNull() ? std::string() : std::string(text.ToCpp().c_str());
}

void LeaderboardLoadScores(const ScriptingPtrArg self, const ScriptingStringArg leaderboard, const int32_t from,
                           const int32_t count, const int32_t playerScope, const int32_t timeScope)
{
    const std::shared_ptr<LeaderboardLink> link = NewLeaderboardLink(self);
    if (link == nullptr)
        return;
    link->board = GKLeaderboard::Create();
    link->board->identifier = TextOf(leaderboard);
    link->board->timeScope = timeScope;
    link->board->playerScope = playerScope;
    // Start rank and number of scores, not start and end: 11 and 10 ask for ranks 11 to 20.
    link->board->range = NSRange{from, count};
    LoadBoardScores(link->board, link);
}

// Second half of LeaderboardLoadScoresWithUsers, run once the board exists. The caller gives no
// range, so the first ten ranks are asked for.
void ConfigureAndLoad(const std::shared_ptr<LeaderboardLink>& link, const std::string& identifier,
                      const int32_t timeScope)
{
    link->board->identifier = identifier;
    link->board->timeScope = timeScope;
    link->board->playerScope = 0;
    link->board->range = NSRange{1, 10};
    LoadBoardScores(link->board, link);
}

// The board can be made only when the players are known, so link->board stays null until the
// player request has ended. The identifier and time scope are copied for that later step.
void LeaderboardLoadScoresWithUsers(const ScriptingPtrArg self, const ScriptingStringArg leaderboard,
                                    const int32_t timeScope, const ScriptingArray userIDs)
{
    const std::shared_ptr<LeaderboardLink> link = NewLeaderboardLink(self);
    if (link == nullptr)
        return;
    GKPlayer::loadPlayersForIdentifiers(
        StringsOf(userIDs),
        [link, identifier = TextOf(leaderboard), timeScope](const std::vector<GKPlayer>& players, const GKError* error)
        {
            OnMainThread(
                [link, identifier, timeScope, players, error = Copy(error)]
                {
                    // The managed leaderboard was disposed of or began another load while the
                    // players were being fetched, so no score load is started for it.
                    if (link->released)
                        return;
                    if (error.has_value())
                    {
                        ConsolePrintf("Failed to init leaderboard with player ids %s\n", error->c_str());
                        // Without the players the load still goes on, on a board that is not
                        // limited to given players.
                        link->board = GKLeaderboard::Create();
                    }
                    else
                    {
                        link->board = GKLeaderboard::CreateWithPlayers(players);
                    }
                    ConfigureAndLoad(link, identifier, timeScope);
                });
        });
}

bool LeaderboardLoading(const ScriptingPtrArg self)
{
    void** const slot = self.GetPtrSlot();
    const NativeLeaderboard* const native = slot != nullptr ? static_cast<NativeLeaderboard*>(*slot) : nullptr;
    // False as well when there is no slot, no loader or no board yet, so scripts can ask at any
    // time.
    return native != nullptr && native->link->board != nullptr && native->link->board->isLoading();
}

void LeaderboardDispose(const ScriptingPtrArg self)
{
    if (void** const slot = self.GetPtrSlot())
        ReleaseLeaderboard(slot);
}

// Screens: one presenter of each kind while its screen is shown.
class ScreenPresenter : public GKGameCenterControllerDelegate
{
public:
    explicit ScreenPresenter(ScreenPresenter** global) : m_Global(global) {}
    ~ScreenPresenter() override { Dismiss(); }

    // Can be called again while the screen is open: the old controller is taken down and replaced
    // by one with the new settings. The player loses focus here and gets it back in
    // gameCenterViewControllerDidFinish.
    void Show(const int viewState, const std::string& leaderboard, const int32_t timeScope)
    {
        if (GetGameKitClass(kGameCenterViewControllerClass) == nullptr)
            return;
        Dismiss();
        m_Controller = std::make_unique<GKGameCenterViewController>();
        m_Controller->gameCenterDelegate = this;
        m_Controller->viewState = viewState;
        m_Controller->leaderboardIdentifier = leaderboard;
        m_Controller->leaderboardTimeScope = timeScope;
        if (UIViewController* const root = GetRootViewController())
            root->setPresentedViewController(m_Controller.get());
        SetPlayerFocus(false);
    }

    // Ends the presenter's life. The global pointer is cleared first, so that a request made from
    // here on creates a new presenter and does not reach one about to be deleted. The deletion
    // comes last because no member may be used after it.
    void gameCenterViewControllerDidFinish(GKGameCenterViewController*) override
    {
        *m_Global = nullptr;
        Dismiss();
        SetPlayerFocus(true);
        delete this;
    }

    GKGameCenterViewController* Controller() const { return m_Controller.get(); }

private:
    void Dismiss()
    {
        UIViewController* const root = GetRootViewController();
        // Clears the root's presented controller only while it is still this one, so a different
        // screen shown in the meantime stays up. This has to come before the reset, or the root
        // would be left pointing at a destroyed controller.
        if (root != nullptr && m_Controller != nullptr && root->presentedViewController() == m_Controller.get())
            root->setPresentedViewController(nullptr);
        m_Controller.reset();
    }

    ScreenPresenter** m_Global;
    std::unique_ptr<GKGameCenterViewController> m_Controller;
};

ScreenPresenter* gAchievementWrapper = nullptr;
ScreenPresenter* gLeaderboardWrapper = nullptr;

// Creates the presenter on the first request and reuses it while its screen is open. The caller's
// global is passed by address because the presenter clears it itself when the screen is closed.
void ShowScreen(ScreenPresenter** global, const int viewState, const std::string& leaderboard, const int32_t timeScope)
{
    if (*global == nullptr)
        *global = new ScreenPresenter(global);
    (*global)->Show(viewState, leaderboard, timeScope);
}

void ShowAchievementsUI()
{
    ShowScreen(&gAchievementWrapper, GKGameCenterViewControllerStateAchievements, std::string(), 2);
}

void ShowLeaderboardUI()
{
    ShowScreen(&gLeaderboardWrapper, GKGameCenterViewControllerStateLeaderboards, std::string(), 2);
}

// The screen opens on the given leaderboard and time scope.
void ShowSpecificLeaderboardUI(const ScriptingStringArg leaderboard, const int32_t timeScope)
{
    ShowScreen(&gLeaderboardWrapper, GKGameCenterViewControllerStateLeaderboards, TextOf(leaderboard), timeScope);
}

// Filled by position, so the order must follow the members of GameServiceCalls. Several entries
// have the same signature, such as ShowAchievementsUI and ShowLeaderboardUI, and the compiler
// would not notice if two of those changed places.
const GameServiceCalls kGameCenterCalls{
    &Available,
    &Authenticate,
    &Authenticated,
    &UserName,
    &UserID,
    &Underage,
    &UserImage,
    &LoadFriends,
    &LoadUsers,
    &LoadAchievementDescriptions,
    &LoadAchievements,
    &ReportProgress,
    &ReportScore,
    &LoadScores,
    &ShowAchievementsUI,
    &ShowLeaderboardUI,
    &ShowSpecificLeaderboardUI,
    &ResetAllAchievements,
    &ShowDefaultAchievementBanner,
    &LeaderboardLoadScores,
    &LeaderboardLoadScoresWithUsers,
    &LeaderboardLoading,
    &LeaderboardDispose,
};
} // namespace

// Runs from the player loop. It first runs all parked completions, then delivers at most one
// queued callback; three waiting callbacks need three calls.
void DeliverQueuedGameCenterCallback()
{
    std::vector<std::function<void()>> hops;
    {
        const std::lock_guard<std::mutex> lock(gHopMutex);
        // The list is taken out under the lock and run without it, so handlers on other threads
        // are not held up by script calls. A completion that is parked meanwhile waits for the
        // next call.
        hops.swap(gHops);
    }
    // Run before the queue is read, so a callback queued by one of these tasks can go out in this
    // same call if nothing is waiting ahead of it.
    for (const std::function<void()>& hop : hops)
        hop();

    std::optional<QueuedCallback> next;
    {
        const std::lock_guard<std::mutex> lock(gQueueMutex);
        if (!gQueue.empty())
        {
            // Copied and removed before the script runs, because the script may start calls that
            // queue further callbacks and need the lock.
            next = gQueue.front();
            gQueue.pop_front();
        }
    }
    if (!next.has_value())
        return;
    // Applies the stored pointer to member to the class table, which gives the method as it is
    // now.
    const ScriptingMethod method = Core().*(next->method);
    switch (next->argument)
    {
    case Argument::kNone:
        Invoke(method, nullptr, [](ScriptingInvocation&) {});
        break;
    case Argument::kInt:
        InvokeInt(method, next->value);
        break;
    case Argument::kBool:
        Invoke(method, nullptr, [value = next->value != 0](ScriptingInvocation& call) { call.AddBoolean(value); });
        break;
    }
}

// Counts callbacks waiting for scripts; completions parked by OnMainThread are not included.
size_t GetQueuedGameCenterCallbackCount()
{
    const std::lock_guard<std::mutex> lock(gQueueMutex);
    return gQueue.size();
}

void InstallGameCenter()
{
    SetGameServiceCalls(&kGameCenterCalls);
    GetPlayerLoopHooks().deliverGameServiceResult = &DeliverQueuedGameCenterCallback;
}

// Cuts both connections made by InstallGameCenter. Queued callbacks and cached state stay as they
// are; ResetGameCenter clears those.
void RemoveGameCenter()
{
    SetGameServiceCalls(nullptr);
    GetPlayerLoopHooks().deliverGameServiceResult = nullptr;
}

// Returns the shared state to that of a fresh start. The next lookup tries to load GameKit again
// and the next progress report loads the achievements again.
void ResetGameCenter()
{
    {
        const std::lock_guard<std::mutex> lock(gQueueMutex);
        gQueue.clear();
    }
    {
        const std::lock_guard<std::mutex> lock(gHopMutex);
        gHops.clear();
    }
    gGameKit = GameKitClasses();
    gContext = GameCenterContext();
    gSignInScreenShown = false;
    gShowCompletionBanner = false;
    gAchievementCache.reset();
    // The destructor takes down a screen that is still shown but does not clear the global, so
    // that is done by hand on the next line.
    delete gAchievementWrapper;
    gAchievementWrapper = nullptr;
    delete gLeaderboardWrapper;
    gLeaderboardWrapper = nullptr;
}
