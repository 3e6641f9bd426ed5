/*
 * Describes the ad, notification, networking, social and game-service types to the managed
 * runtime, so that their names, fields and methods can be found in a ManagedImage. Each group
 * function builds class records through chained calls that tie a managed name to a C++ member. The
 * single entry point at the end runs the five groups in a fixed order. Later steps read what
 * earlier ones leave behind: nested delegates need the pointer to their outer class, and Parent
 * and Interface calls read the s_Class of a type that must be registered by then. A member left
 * out of a chain gets no entry in these tables, even though C++ code can still call it.
 */
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Network/NetworkView.h"
#include "Managed/Engine/Objects/Behaviour.h"
#include "Managed/Engine/Platform/ADBannerView.h"
#include "Managed/Engine/Platform/GameCenterPlatform.h"
#include "Managed/Engine/Platform/Notifications.h"
#include "Managed/Engine/Platform/SocialPlatforms.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"
#include "Platform/ManagedRuntime/SystemCollectionsHashtable.h"

namespace
{
using namespace DerozEngine;

// Attribute sets for the optional second argument of Method. A method registered without that
// argument takes the builder's default, which is how the ordinary instance accessors below are
// written. A static C++ function needs a set that includes the static bit, because it has no
// object to be called on.
constexpr uint16_t kServicePublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
// Used for the Fire functions of the ad classes and for the game-service callback wrappers. They
// get entries like public methods do, but keep their private visibility in the managed view.
constexpr uint16_t kServicePrivateStatic = kMethodAttributePrivate | kMethodAttributeStatic;
// Used for delegate Invoke, for ToString, Equals and GetHashCode, and for getters that answer an
// interface method, such as get_authenticated on LocalUser.
constexpr uint16_t kServicePublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
// An interface method has no body, so abstract is combined with virtual. The class that implements
// it registers the same method name with kServicePublicVirtual.
constexpr uint16_t kServiceInterfaceMethod =
    kMethodAttributePublic | kMethodAttributeAbstract | kMethodAttributeVirtual;

// Registers one delegate type that an ad class declares for one of its events. The outer class
// must be registered first, since its record is passed in as declaringClass. The same steps serve
// the five ad delegates; just the type, its name and the outer class differ.
template <class D>
void RegisterAdEvent(ManagedImage* image, const char* name, ManagedClass* declaringClass)
{
    // MulticastDelegate as the parent is what lets several handlers be combined in one event, so
    // its s_Class has to be set before this runs. The word template before Method is required
    // because the type of the chain depends on D; without it the compiler would read the following
    // angle bracket as a less-than sign.
    RegisterManagedClass<D>(image, "DerozEngine.iOS", name)
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(declaringClass)
        .template Method<&D::Invoke>("Invoke", kServicePublicVirtual);
}

// Handles the two ad classes in the same way: first the class with its static event fields, then
// the delegate types nested in it. The event fields ask TypeOf for delegate types that are
// registered a few lines later, while Nested needs the finished outer class, so the outer class
// comes first.
void RegisterAdClasses(ManagedImage* image)
{
    using namespace DerozEngine::iOS;
    // Get ends the chain and yields the class record that the nested delegates need. The events
    // are static fields, so the address of the C++ static is passed where an instance field would
    // give an offset. The delegate fields are private and are reached through public add_ and
    // remove_ methods, the naming that managed events use. A new event needs its field, both
    // accessors, its Fire function and its delegate type.
    ManagedClass* const banner =
        RegisterManagedClass<ADBannerView>(image, "DerozEngine.iOS", "ADBannerView")
            .Flags(kTypeAttributePublic | kTypeAttributeSealed)
            .Finalizer()
            .Field("_bannerView", offsetof(ADBannerView, _bannerView), TypeOf<void*>(), kFieldAttributePrivate)
            .StaticField("BannerWasClicked", &ADBannerView::BannerWasClicked, TypeOf<BannerWasClickedDelegate*>(),
                         kFieldAttributePrivate | kFieldAttributeStatic)
            .StaticField("BannerWasLoaded", &ADBannerView::BannerWasLoaded, TypeOf<BannerWasLoadedDelegate*>(),
                         kFieldAttributePrivate | kFieldAttributeStatic)
            .StaticField("BannerFailedToLoad", &ADBannerView::BannerFailedToLoad, TypeOf<BannerFailedToLoadDelegate*>(),
                         kFieldAttributePrivate | kFieldAttributeStatic)
            .Method<&ADBannerView::add_BannerWasClicked>("add_BannerWasClicked", kServicePublicStatic)
            .Method<&ADBannerView::remove_BannerWasClicked>("remove_BannerWasClicked", kServicePublicStatic)
            .Method<&ADBannerView::add_BannerWasLoaded>("add_BannerWasLoaded", kServicePublicStatic)
            .Method<&ADBannerView::remove_BannerWasLoaded>("remove_BannerWasLoaded", kServicePublicStatic)
            .Method<&ADBannerView::add_BannerFailedToLoad>("add_BannerFailedToLoad", kServicePublicStatic)
            .Method<&ADBannerView::remove_BannerFailedToLoad>("remove_BannerFailedToLoad", kServicePublicStatic)
            .Method<&ADBannerView::FireBannerWasClicked>("FireBannerWasClicked", kServicePrivateStatic)
            .Method<&ADBannerView::FireBannerWasLoaded>("FireBannerWasLoaded", kServicePrivateStatic)
            .Method<&ADBannerView::FireBannerFailedToLoad>("FireBannerFailedToLoad", kServicePrivateStatic)
            .Get();
    // The name carries the outer class before a slash, as in
    // ADBannerView/BannerWasClickedDelegate, and the record of that same class goes in as the last
    // argument. The two must agree for each nested type.
    RegisterAdEvent<BannerWasClickedDelegate>(image, "ADBannerView/BannerWasClickedDelegate", banner);
    RegisterAdEvent<BannerWasLoadedDelegate>(image, "ADBannerView/BannerWasLoadedDelegate", banner);
    RegisterAdEvent<BannerFailedToLoadDelegate>(image, "ADBannerView/BannerFailedToLoadDelegate", banner);

    // Follows the banner's pattern with two events in place of three. The instance field
    // interstitialView is typed as void*, so it is described as a raw native pointer and not as a
    // reference to a managed object.
    ManagedClass* const interstitial =
        RegisterManagedClass<ADInterstitialAd>(image, "DerozEngine.iOS", "ADInterstitialAd")
            .Flags(kTypeAttributePublic | kTypeAttributeSealed)
            .Finalizer()
            .Field("interstitialView", offsetof(ADInterstitialAd, interstitialView), TypeOf<void*>(),
                   kFieldAttributePrivate)
            .StaticField("InterstitialWasLoaded", &ADInterstitialAd::InterstitialWasLoaded,
                         TypeOf<InterstitialWasLoadedDelegate*>(), kFieldAttributePrivate | kFieldAttributeStatic)
            .StaticField("InterstitialWasViewed", &ADInterstitialAd::InterstitialWasViewed,
                         TypeOf<InterstitialWasViewedDelegate*>(), kFieldAttributePrivate | kFieldAttributeStatic)
            .Method<&ADInterstitialAd::add_InterstitialWasLoaded>("add_InterstitialWasLoaded", kServicePublicStatic)
            .Method<&ADInterstitialAd::remove_InterstitialWasLoaded>("remove_InterstitialWasLoaded",
                                                                     kServicePublicStatic)
            .Method<&ADInterstitialAd::add_InterstitialWasViewed>("add_InterstitialWasViewed", kServicePublicStatic)
            .Method<&ADInterstitialAd::remove_InterstitialWasViewed>("remove_InterstitialWasViewed",
                                                                     kServicePublicStatic)
            .Method<&ADInterstitialAd::FireInterstitialWasLoaded>("FireInterstitialWasLoaded", kServicePrivateStatic)
            .Method<&ADInterstitialAd::FireInterstitialWasViewed>("FireInterstitialWasViewed", kServicePrivateStatic)
            .Get();
    // These two are nested in the interstitial's record, not the banner's; passing the wrong
    // pointer would still compile, because both are plain ManagedClass pointers.
    RegisterAdEvent<InterstitialWasLoadedDelegate>(image, "ADInterstitialAd/InterstitialWasLoadedDelegate",
                                                   interstitial);
    RegisterAdEvent<InterstitialWasViewedDelegate>(image, "ADInterstitialAd/InterstitialWasViewedDelegate",
                                                   interstitial);
}

// Registers the calendar enums ahead of the LocalNotification accessors that take and return them,
// then the two notification handles. Both handles keep their native object in a private void*
// field and carry a finalizer, but their managed surfaces differ: one can be built and written,
// the other just read.
void RegisterNotificationClasses(ManagedImage* image)
{
    using namespace DerozEngine::iOS;
    // The enums are registered by name alone. None of their named constants is added here, so an
    // entry such as Day with the value 16 exists in C++ but is not described by this call.
    RegisterManagedValueType<CalendarUnit>(image, "DerozEngine.iOS", "CalendarUnit");
    RegisterManagedValueType<CalendarIdentifier>(image, "DerozEngine.iOS", "CalendarIdentifier");
    // The finalizer mark matters because the object owns its native notification until it is
    // finalized. InitWrapper, Destroy, GetFireDate, SetFireDate and ReferenceTicks are left off
    // the list and stay C++ helpers. get_defaultSoundName is the one static method here, hence its
    // explicit attributes; the others take the default. A new property needs both its get_ and
    // set_ entries to be readable and writable from managed code.
    RegisterManagedClass<LocalNotification>(image, "DerozEngine.iOS", "LocalNotification")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed)
        .Finalizer()
        .Field("notificationWrapper", offsetof(LocalNotification, notificationWrapper), TypeOf<void*>(),
               kFieldAttributePrivate)
        .Method<&LocalNotification::Construct>(".ctor")
        .Method<&LocalNotification::get_fireDate>("get_fireDate")
        .Method<&LocalNotification::set_fireDate>("set_fireDate")
        .Method<&LocalNotification::get_timeZone>("get_timeZone")
        .Method<&LocalNotification::set_timeZone>("set_timeZone")
        .Method<&LocalNotification::get_repeatInterval>("get_repeatInterval")
        .Method<&LocalNotification::set_repeatInterval>("set_repeatInterval")
        .Method<&LocalNotification::get_repeatCalendar>("get_repeatCalendar")
        .Method<&LocalNotification::set_repeatCalendar>("set_repeatCalendar")
        .Method<&LocalNotification::get_alertBody>("get_alertBody")
        .Method<&LocalNotification::set_alertBody>("set_alertBody")
        .Method<&LocalNotification::get_alertAction>("get_alertAction")
        .Method<&LocalNotification::set_alertAction>("set_alertAction")
        .Method<&LocalNotification::get_hasAction>("get_hasAction")
        .Method<&LocalNotification::set_hasAction>("set_hasAction")
        .Method<&LocalNotification::get_alertLaunchImage>("get_alertLaunchImage")
        .Method<&LocalNotification::set_alertLaunchImage>("set_alertLaunchImage")
        .Method<&LocalNotification::get_applicationIconBadgeNumber>("get_applicationIconBadgeNumber")
        .Method<&LocalNotification::set_applicationIconBadgeNumber>("set_applicationIconBadgeNumber")
        .Method<&LocalNotification::get_soundName>("get_soundName")
        .Method<&LocalNotification::set_soundName>("set_soundName")
        .Method<&LocalNotification::get_defaultSoundName>("get_defaultSoundName", kServicePublicStatic)
        .Method<&LocalNotification::get_userInfo>("get_userInfo")
        .Method<&LocalNotification::set_userInfo>("set_userInfo");
    // No .ctor is listed, which fits a handle that the engine creates, and no setter is listed
    // either. The field has the same name as the one in LocalNotification, but its offset is taken
    // from RemoteNotification itself; the two layouts are independent and must not be swapped.
    RegisterManagedClass<RemoteNotification>(image, "DerozEngine.iOS", "RemoteNotification")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed)
        .Finalizer()
        .Field("notificationWrapper", offsetof(RemoteNotification, notificationWrapper), TypeOf<void*>(),
               kFieldAttributePrivate)
        .Method<&RemoteNotification::get_alertBody>("get_alertBody")
        .Method<&RemoteNotification::get_hasAction>("get_hasAction")
        .Method<&RemoteNotification::get_applicationIconBadgeNumber>("get_applicationIconBadgeNumber")
        .Method<&RemoteNotification::get_soundName>("get_soundName")
        .Method<&RemoteNotification::get_userInfo>("get_userInfo");
}

// Mixes two ways of registering. NetworkPlayer and NetworkViewID already have class records when
// this runs, so their records are reopened and given methods, without a name, a namespace or the
// image. NetworkMessageInfo and NetworkView are registered from scratch into the image.
void RegisterNetworkValueClasses(ManagedImage* image)
{
    // ManagedClassOf fetches the existing record, and the chain adds methods to it without
    // touching its fields. op_Equality and op_Inequality are the standard .NET names for the ==
    // and != operators, so they have to be spelled exactly so and be static. The external address,
    // external port and unassigned getters are static as well, as they concern no particular
    // player.
    ManagedClassBuilder(ManagedClassOf<NetworkPlayer>())
        .Method<&NetworkPlayer::Construct>(".ctor")
        .Method<&NetworkPlayer::get_ipAddress>("get_ipAddress")
        .Method<&NetworkPlayer::get_port>("get_port")
        .Method<&NetworkPlayer::get_guid>("get_guid")
        .Method<&NetworkPlayer::get_externalIP>("get_externalIP", kServicePublicStatic)
        .Method<&NetworkPlayer::get_externalPort>("get_externalPort", kServicePublicStatic)
        .Method<&NetworkPlayer::get_unassigned>("get_unassigned", kServicePublicStatic)
        .Method<&NetworkPlayer::GetHashCode>("GetHashCode", kServicePublicVirtual)
        .Method<&NetworkPlayer::Equals>("Equals", kServicePublicVirtual)
        .Method<&NetworkPlayer::ToString>("ToString", kServicePublicVirtual)
        .Method<&NetworkPlayer::op_Equality>("op_Equality", kServicePublicStatic)
        .Method<&NetworkPlayer::op_Inequality>("op_Inequality", kServicePublicStatic);
    // Same approach as for NetworkPlayer, with no constructor listed. GetHashCode and Equals
    // override the ones from System.Object, and .NET collections rely on equal values giving equal
    // hashes, so a change to one of the two functions calls for a look at the other and at both
    // operators.
    ManagedClassBuilder(ManagedClassOf<NetworkViewID>())
        .Method<&NetworkViewID::get_unassigned>("get_unassigned", kServicePublicStatic)
        .Method<&NetworkViewID::get_isMine>("get_isMine")
        .Method<&NetworkViewID::get_owner>("get_owner")
        .Method<&NetworkViewID::GetHashCode>("GetHashCode", kServicePublicVirtual)
        .Method<&NetworkViewID::Equals>("Equals", kServicePublicVirtual)
        .Method<&NetworkViewID::ToString>("ToString", kServicePublicVirtual)
        .Method<&NetworkViewID::op_Equality>("op_Equality", kServicePublicStatic)
        .Method<&NetworkViewID::op_Inequality>("op_Inequality", kServicePublicStatic);
    // The builder is kept in a variable because the class record is changed once more after the
    // chain. The three fields are private and are read through getters. NullNetworkView is the one
    // method in these tables that is private without being static, so it passes the plain private
    // attribute and still needs an instance.
    ManagedClassBuilder info =
        RegisterManagedValueType<NetworkMessageInfo>(image, "DerozEngine", "NetworkMessageInfo")
            .Field(DEROZ_FIELD(NetworkMessageInfo, m_TimeStamp), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(NetworkMessageInfo, m_Sender), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(NetworkMessageInfo, m_ViewID), kFieldAttributePrivate)
            .Method<&NetworkMessageInfo::get_timestamp>("get_timestamp")
            .Method<&NetworkMessageInfo::get_sender>("get_sender")
            .Method<&NetworkMessageInfo::get_networkView>("get_networkView")
            .Method<&NetworkMessageInfo::NullNetworkView>("NullNetworkView", kMethodAttributePrivate);
    // Marks the struct as holding no references to managed objects. It is written after the Field
    // calls, so it has the last word whatever they do to the record. The mark has to stay true to
    // the layout: if a field that is or contains an object reference is ever added, this line must
    // go, or the reference would be hidden from code that relies on the flag.
    info.Get()->hasReferences = false;
    // Behaviour::s_Class is read at this point, so Behaviour must be registered before. Find is
    // static because it is how a caller obtains a view without having one yet.
    RegisterManagedClass<NetworkView>(image, "DerozEngine", "NetworkView")
        .Parent(Behaviour::s_Class)
        .Flags(kTypeAttributePublic | kTypeAttributeSealed)
        .Method<&NetworkView::Find>("Find", kServicePublicStatic);
}

// Registers the social types from the bottom up: enums and the Range struct, then the interfaces,
// then the classes that implement them. Moving a class above its interface or its base would make
// it read an s_Class that is not filled in yet.
void RegisterSocialRecordClasses(ManagedImage* image)
{
    using namespace DerozEngine::SocialPlatforms;
    // Shared by the registrations in this function. The game-service function has its own local
    // constant of the same name with a longer namespace, so a registration moved from one to the
    // other silently changes its managed namespace.
    constexpr const char* kNamespace = "DerozEngine.SocialPlatforms";
    RegisterManagedValueType<UserScope>(image, kNamespace, "UserScope");
    RegisterManagedValueType<TimeScope>(image, kNamespace, "TimeScope");
    RegisterManagedValueType<UserState>(image, kNamespace, "UserState");
    // The fields from and count take the default attributes, unlike the m_ fields of the classes
    // below, which are passed as private. The assignment at the end applies to the result of the
    // whole chain: Get returns the class record and its reference flag is cleared, as for
    // NetworkMessageInfo and under the same condition on future fields.
    RegisterManagedValueType<Range>(image, kNamespace, "Range")
        .Field(DEROZ_FIELD(Range, from))
        .Field(DEROZ_FIELD(Range, count))
        .Method<&Range::Construct>(".ctor")
        .Get()
        ->hasReferences = false;
    // Registered without methods, so it acts as a type that objects can be tested against or cast
    // to. IAchievement, IAchievementDescription and IScore are treated the same way.
    RegisterManagedInterface<IUserProfile>(image, kNamespace, "IUserProfile");
    // Extends IUserProfile, which is why that interface is registered just before. Its one method
    // is the counterpart of get_authenticated on LocalUser.
    RegisterManagedInterface<ILocalUser>(image, kNamespace, "ILocalUser")
        .Interface(IUserProfile::s_Class)
        .Method<&ILocalUser::get_authenticated>("get_authenticated", kServiceInterfaceMethod);
    RegisterManagedInterface<IAchievement>(image, kNamespace, "IAchievement");
    RegisterManagedInterface<IAchievementDescription>(image, kNamespace, "IAchievementDescription");
    RegisterManagedInterface<IScore>(image, kNamespace, "IScore");
    // These four getters reappear on Leaderboard under the same names, marked public virtual. The
    // setters belong to the class alone. Adding a getter here means adding a matching virtual
    // entry there.
    RegisterManagedInterface<ILeaderboard>(image, kNamespace, "ILeaderboard")
        .Method<&ILeaderboard::get_id>("get_id", kServiceInterfaceMethod)
        .Method<&ILeaderboard::get_userScope>("get_userScope", kServiceInterfaceMethod)
        .Method<&ILeaderboard::get_range>("get_range", kServiceInterfaceMethod)
        .Method<&ILeaderboard::get_timeScope>("get_timeScope", kServiceInterfaceMethod);

    using FullProfile = void (UserProfile::*)(System::String*, System::String*, bool, UserState, Texture2D*);
    // Construct is overloaded, so its bare address would be ambiguous as a template argument; the
    // casts select the version with no parameters and the one with five. Both are registered as
    // .ctor and are told apart by their parameters. If a parameter type changes in the class, the
    // cast stops compiling until the alias FullProfile is updated.
    RegisterManagedClass<UserProfile>(image, kNamespace, "UserProfile")
        .Interface(IUserProfile::s_Class)
        .Field(DEROZ_FIELD(UserProfile, m_UserName), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(UserProfile, m_ID), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(UserProfile, m_IsFriend), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(UserProfile, m_State), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(UserProfile, m_Image), kFieldAttributePrivate)
        .Method<static_cast<void (UserProfile::*)()>(&UserProfile::Construct)>(".ctor")
        .Method<static_cast<FullProfile>(&UserProfile::Construct)>(".ctor")
        .Method<&UserProfile::get_userName>("get_userName")
        .Method<&UserProfile::get_id>("get_id")
        .Method<&UserProfile::get_isFriend>("get_isFriend")
        .Method<&UserProfile::get_state>("get_state")
        .Method<&UserProfile::get_image>("get_image")
        .Method<&UserProfile::SetUserName>("SetUserName")
        .Method<&UserProfile::SetUserID>("SetUserID")
        .Method<&UserProfile::SetImage>("SetImage")
        .Method<&UserProfile::ToString>("ToString", kServicePublicVirtual);
    // Lists just the three fields that LocalUser adds, as the name, id and other profile fields
    // come with the parent. UserProfile therefore has to be registered first. No cast is needed
    // for the constructor: the Construct declared in LocalUser hides the two of its base class.
    // get_authenticated is virtual because it answers ILocalUser; the other accessors are not part
    // of that interface.
    RegisterManagedClass<LocalUser>(image, kNamespace, "LocalUser")
        .Parent(UserProfile::s_Class)
        .Interface(ILocalUser::s_Class)
        .Field(DEROZ_FIELD(LocalUser, m_Friends), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(LocalUser, m_Authenticated), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(LocalUser, m_Underage), kFieldAttributePrivate)
        .Method<&LocalUser::Construct>(".ctor")
        .Method<&LocalUser::get_authenticated>("get_authenticated", kServicePublicVirtual)
        .Method<&LocalUser::get_underage>("get_underage")
        .Method<&LocalUser::get_friends>("get_friends")
        .Method<&LocalUser::SetFriends>("SetFriends")
        .Method<&LocalUser::SetAuthenticated>("SetAuthenticated")
        .Method<&LocalUser::SetUnderage>("SetUnderage");

    using FullAchievement = void (Achievement::*)(System::String*, double, bool, bool, System::DateTime);
    // Three constructors share the name .ctor, with five, two and no parameters. The id and the
    // percentage have setters, whereas completed, hidden and the last reported date have getters
    // alone. FullAchievement contains two neighbouring bool parameters, so exchanging them in
    // Construct would still match the cast and go unnoticed here.
    RegisterManagedClass<Achievement>(image, kNamespace, "Achievement")
        .Interface(IAchievement::s_Class)
        .Field(DEROZ_FIELD(Achievement, m_Completed), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Achievement, m_Hidden), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Achievement, m_LastReportedDate), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Achievement, m_Id), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Achievement, m_PercentCompleted), kFieldAttributePrivate)
        .Method<static_cast<FullAchievement>(&Achievement::Construct)>(".ctor")
        .Method<static_cast<void (Achievement::*)(System::String*, double)>(&Achievement::Construct)>(".ctor")
        .Method<static_cast<void (Achievement::*)()>(&Achievement::Construct)>(".ctor")
        .Method<&Achievement::get_id>("get_id")
        .Method<&Achievement::set_id>("set_id")
        .Method<&Achievement::get_percentCompleted>("get_percentCompleted")
        .Method<&Achievement::set_percentCompleted>("set_percentCompleted")
        .Method<&Achievement::get_completed>("get_completed")
        .Method<&Achievement::get_hidden>("get_hidden")
        .Method<&Achievement::get_lastReportedDate>("get_lastReportedDate")
        .Method<&Achievement::ToString>("ToString", kServicePublicVirtual);
    // There is a single constructor, so no cast is required. The id is the one property with a
    // setter; SetImage is an ordinary method, not a property accessor, and allows the image to be
    // replaced once the description exists.
    RegisterManagedClass<AchievementDescription>(image, kNamespace, "AchievementDescription")
        .Interface(IAchievementDescription::s_Class)
        .Field(DEROZ_FIELD(AchievementDescription, m_Title), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AchievementDescription, m_Image), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AchievementDescription, m_AchievedDescription), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AchievementDescription, m_UnachievedDescription), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AchievementDescription, m_Hidden), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AchievementDescription, m_Points), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AchievementDescription, m_Id), kFieldAttributePrivate)
        .Method<&AchievementDescription::Construct>(".ctor")
        .Method<&AchievementDescription::get_id>("get_id")
        .Method<&AchievementDescription::set_id>("set_id")
        .Method<&AchievementDescription::get_title>("get_title")
        .Method<&AchievementDescription::get_image>("get_image")
        .Method<&AchievementDescription::get_achievedDescription>("get_achievedDescription")
        .Method<&AchievementDescription::get_unachievedDescription>("get_unachievedDescription")
        .Method<&AchievementDescription::get_hidden>("get_hidden")
        .Method<&AchievementDescription::get_points>("get_points")
        .Method<&AchievementDescription::SetImage>("SetImage")
        .Method<&AchievementDescription::ToString>("ToString", kServicePublicVirtual);
    using FullScore =
        void (Score::*)(System::String*, int64_t, System::String*, System::DateTime, System::String*, int32_t);
    // The casts pick the six-parameter constructor and the short one, which takes a string and an
    // int64_t. Three of the six parameters are strings, so the cast confirms their types but not
    // their order. Just the leaderboard id and the value can be set afterwards; date, formatted
    // value, user id and rank are read-only to managed callers.
    RegisterManagedClass<Score>(image, kNamespace, "Score")
        .Interface(IScore::s_Class)
        .Field(DEROZ_FIELD(Score, m_Date), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Score, m_FormattedValue), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Score, m_UserID), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Score, m_Rank), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Score, m_LeaderboardID), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Score, m_Value), kFieldAttributePrivate)
        .Method<static_cast<FullScore>(&Score::Construct)>(".ctor")
        .Method<static_cast<void (Score::*)(System::String*, int64_t)>(&Score::Construct)>(".ctor")
        .Method<&Score::get_leaderboardID>("get_leaderboardID")
        .Method<&Score::set_leaderboardID>("set_leaderboardID")
        .Method<&Score::get_value>("get_value")
        .Method<&Score::set_value>("set_value")
        .Method<&Score::get_date>("get_date")
        .Method<&Score::get_formattedValue>("get_formattedValue")
        .Method<&Score::get_userID>("get_userID")
        .Method<&Score::get_rank>("get_rank")
        .Method<&Score::ToString>("ToString", kServicePublicVirtual);
    // Two naming styles with different meanings meet here. Names such as set_range are property
    // setters, paired with a getter, while SetScores, SetMaxRange, SetTitle and SetLocalUserScore
    // are plain methods that supply results. The getters for id, user scope, range and time scope
    // are virtual for ILeaderboard, and their setters are not. The loading flag has a getter and
    // no setter.
    RegisterManagedClass<Leaderboard>(image, kNamespace, "Leaderboard")
        .Interface(ILeaderboard::s_Class)
        .Field(DEROZ_FIELD(Leaderboard, m_Loading), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Leaderboard, m_LocalUserScore), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Leaderboard, m_MaxRange), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Leaderboard, m_Scores), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Leaderboard, m_Title), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Leaderboard, m_UserIDs), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Leaderboard, m_Id), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Leaderboard, m_UserScope), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Leaderboard, m_Range), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Leaderboard, m_TimeScope), kFieldAttributePrivate)
        .Method<&Leaderboard::Construct>(".ctor")
        .Method<&Leaderboard::get_id>("get_id", kServicePublicVirtual)
        .Method<&Leaderboard::set_id>("set_id")
        .Method<&Leaderboard::get_userScope>("get_userScope", kServicePublicVirtual)
        .Method<&Leaderboard::set_userScope>("set_userScope")
        .Method<&Leaderboard::get_range>("get_range", kServicePublicVirtual)
        .Method<&Leaderboard::set_range>("set_range")
        .Method<&Leaderboard::get_timeScope>("get_timeScope", kServicePublicVirtual)
        .Method<&Leaderboard::set_timeScope>("set_timeScope")
        .Method<&Leaderboard::get_loading>("get_loading")
        .Method<&Leaderboard::get_localUserScore>("get_localUserScore")
        .Method<&Leaderboard::get_maxRange>("get_maxRange")
        .Method<&Leaderboard::get_scores>("get_scores")
        .Method<&Leaderboard::get_title>("get_title")
        .Method<&Leaderboard::SetLocalUserScore>("SetLocalUserScore")
        .Method<&Leaderboard::SetMaxRange>("SetMaxRange")
        .Method<&Leaderboard::SetScores>("SetScores")
        .Method<&Leaderboard::SetTitle>("SetTitle")
        .Method<&Leaderboard::GetUserFilter>("GetUserFilter")
        .Method<&Leaderboard::ToString>("ToString", kServicePublicVirtual);
}

// Builds on the social records: the data structs convert into them, and the callback types and
// static caches are made of arrays of them. The generic types come next, and the two classes that
// use them come last.
void RegisterGameServiceClasses(ManagedImage* image)
{
    using namespace DerozEngine::SocialPlatforms;
    using namespace DerozEngine::SocialPlatforms::GameCenter;
    constexpr const char* kNamespace = "DerozEngine.SocialPlatforms.GameCenter";
    // The first of four data structs with a To method that turns the raw record into its social
    // class. The reference flag is not cleared for any of the four, unlike Range and
    // NetworkMessageInfo, so the value set by registration stands. AddToArray is particular to
    // this struct.
    RegisterManagedValueType<GcUserProfileData>(image, kNamespace, "GcUserProfileData")
        .Field(DEROZ_FIELD(GcUserProfileData, userName))
        .Field(DEROZ_FIELD(GcUserProfileData, userID))
        .Field(DEROZ_FIELD(GcUserProfileData, isFriend))
        .Field(DEROZ_FIELD(GcUserProfileData, image))
        .Method<&GcUserProfileData::ToUserProfile>("ToUserProfile")
        .Method<&GcUserProfileData::AddToArray>("AddToArray");
    // These fields carry the same five pieces of information as Achievement, but in another order,
    // with the identifier first. Compare the two lists by name, not by position.
    RegisterManagedValueType<GcAchievementData>(image, kNamespace, "GcAchievementData")
        .Field(DEROZ_FIELD(GcAchievementData, m_Identifier))
        .Field(DEROZ_FIELD(GcAchievementData, m_PercentCompleted))
        .Field(DEROZ_FIELD(GcAchievementData, m_Completed))
        .Field(DEROZ_FIELD(GcAchievementData, m_Hidden))
        .Field(DEROZ_FIELD(GcAchievementData, m_LastReportedDate))
        .Method<&GcAchievementData::ToAchievement>("ToAchievement");
    // Seven fields, matching the seven of AchievementDescription. A property added to that class
    // has to be added to this struct, to its conversion and to both field lists before it can
    // arrive through ToAchievementDescription.
    RegisterManagedValueType<GcAchievementDescriptionData>(image, kNamespace, "GcAchievementDescriptionData")
        .Field(DEROZ_FIELD(GcAchievementDescriptionData, m_Identifier))
        .Field(DEROZ_FIELD(GcAchievementDescriptionData, m_Title))
        .Field(DEROZ_FIELD(GcAchievementDescriptionData, m_Image))
        .Field(DEROZ_FIELD(GcAchievementDescriptionData, m_AchievedDescription))
        .Field(DEROZ_FIELD(GcAchievementDescriptionData, m_UnachievedDescription))
        .Field(DEROZ_FIELD(GcAchievementDescriptionData, m_Hidden))
        .Field(DEROZ_FIELD(GcAchievementDescriptionData, m_Points))
        .Method<&GcAchievementDescriptionData::ToAchievementDescription>("ToAchievementDescription");
    // The score value is held in two fields, m_ValueLow and m_ValueHigh, whereas the constructors
    // of Score take a single int64_t. Both halves need their entries, since neither describes the
    // value by itself.
    RegisterManagedValueType<GcScoreData>(image, kNamespace, "GcScoreData")
        .Field(DEROZ_FIELD(GcScoreData, m_Category))
        .Field(DEROZ_FIELD(GcScoreData, m_ValueLow))
        .Field(DEROZ_FIELD(GcScoreData, m_ValueHigh))
        .Field(DEROZ_FIELD(GcScoreData, m_Date))
        .Field(DEROZ_FIELD(GcScoreData, m_FormattedValue))
        .Field(DEROZ_FIELD(GcScoreData, m_PlayerID))
        .Field(DEROZ_FIELD(GcScoreData, m_Rank))
        .Method<&GcScoreData::ToScore>("ToScore");

    // Every closed generic type is a class of its own in .NET, so Action needs one registration
    // per argument type. The five cover a success flag and arrays of descriptions, achievements,
    // scores and profiles, in line with the callback types of the static slots further down. A
    // callback with a new argument type needs another line here.
    RegisterManagedActionInstance<bool>();
    RegisterManagedActionInstance<System::ArrayOf<AchievementDescription*>*>();
    RegisterManagedActionInstance<System::ArrayOf<Achievement*>*>();
    RegisterManagedActionInstance<System::ArrayOf<Score*>*>();
    RegisterManagedActionInstance<System::ArrayOf<UserProfile*>*>();
    // A closed list type may already have its record by the time this runs. The test leaves such a
    // record in place, so that the class pointer others may have read does not change. The static
    // field m_GcBoards is of this type.
    if (System::Collections::Generic::List<GcLeaderboard*>::s_Class == nullptr)
        RegisterManagedListInstance<GcLeaderboard*>();

    // Pairs a native pointer with a managed object: m_InternalLeaderboard is described as void*,
    // m_GenericLeaderboard through the usual field macro. The finalizer mark gives the class a
    // point at which to deal with the native side. The Set methods bear the names of those on
    // Leaderboard, apart from SetLocalScore, which is SetLocalUserScore there.
    RegisterManagedClass<GcLeaderboard>(image, kNamespace, "GcLeaderboard")
        .Finalizer()
        .Field("m_InternalLeaderboard", offsetof(GcLeaderboard, m_InternalLeaderboard), TypeOf<void*>(),
               kFieldAttributePrivate)
        .Field(DEROZ_FIELD(GcLeaderboard, m_GenericLeaderboard), kFieldAttributePrivate)
        .Method<&GcLeaderboard::Construct>(".ctor")
        .Method<&GcLeaderboard::Contains>("Contains")
        .Method<&GcLeaderboard::SetScores>("SetScores")
        .Method<&GcLeaderboard::SetLocalScore>("SetLocalScore")
        .Method<&GcLeaderboard::SetMaxRange>("SetMaxRange")
        .Method<&GcLeaderboard::SetTitle>("SetTitle");

    using ScoresById = void (GameCenterPlatform::*)(System::String*, ScoresCallback*);
    using ScoresOfBoard = void (GameCenterPlatform::*)(ILeaderboard*, BoolCallback*);
    // Built from the field attributes, which are a separate set of constants from the method
    // attributes in kServicePrivateStatic. The two are not interchangeable even though both are
    // small integers and a mix-up would compile.
    constexpr uint16_t kPrivateStaticField = kFieldAttributePrivate | kFieldAttributeStatic;
    // The registered fields are all static, so every GameCenterPlatform object shares one set of
    // callback slots, caches and one local user; there is one slot for each kind of request, not
    // one for each call. Public instance methods start the requests, and private static ones such
    // as the callback wrappers are listed with their real visibility. LoadScores and
    // ShowLeaderboardUI are overloaded and need casts: one LoadScores takes a board id and a
    // scores callback, the other a board and a bool callback.
    RegisterManagedClass<GameCenterPlatform>(image, kNamespace, "GameCenterPlatform")
        .StaticField("s_AuthenticateCallback", &GameCenterPlatform::s_AuthenticateCallback, TypeOf<BoolCallback*>(),
                     kPrivateStaticField)
        .StaticField("s_FriendsCallback", &GameCenterPlatform::s_FriendsCallback, TypeOf<BoolCallback*>(),
                     kPrivateStaticField)
        .StaticField("s_AchievementDescriptionLoaderCallback",
                     &GameCenterPlatform::s_AchievementDescriptionLoaderCallback, TypeOf<DescriptionsCallback*>(),
                     kPrivateStaticField)
        .StaticField("s_AchievementLoaderCallback", &GameCenterPlatform::s_AchievementLoaderCallback,
                     TypeOf<AchievementsCallback*>(), kPrivateStaticField)
        .StaticField("s_ProgressCallback", &GameCenterPlatform::s_ProgressCallback, TypeOf<BoolCallback*>(),
                     kPrivateStaticField)
        .StaticField("s_ScoreCallback", &GameCenterPlatform::s_ScoreCallback, TypeOf<BoolCallback*>(),
                     kPrivateStaticField)
        .StaticField("s_ScoreLoaderCallback", &GameCenterPlatform::s_ScoreLoaderCallback, TypeOf<ScoresCallback*>(),
                     kPrivateStaticField)
        .StaticField("s_LeaderboardCallback", &GameCenterPlatform::s_LeaderboardCallback, TypeOf<BoolCallback*>(),
                     kPrivateStaticField)
        .StaticField("s_UsersCallback", &GameCenterPlatform::s_UsersCallback, TypeOf<UsersCallback*>(),
                     kPrivateStaticField)
        .StaticField("s_adCache", &GameCenterPlatform::s_adCache, TypeOf<System::ArrayOf<AchievementDescription*>*>(),
                     kPrivateStaticField)
        .StaticField("s_friends", &GameCenterPlatform::s_friends, TypeOf<System::ArrayOf<UserProfile*>*>(),
                     kPrivateStaticField)
        .StaticField("s_users", &GameCenterPlatform::s_users, TypeOf<System::ArrayOf<UserProfile*>*>(),
                     kPrivateStaticField)
        .StaticField("s_ResetAchievements", &GameCenterPlatform::s_ResetAchievements, TypeOf<BoolCallback*>(),
                     kPrivateStaticField)
        .StaticField("m_LocalUser", &GameCenterPlatform::m_LocalUser, TypeOf<LocalUser*>(), kPrivateStaticField)
        .StaticField("m_GcBoards", &GameCenterPlatform::m_GcBoards,
                     TypeOf<System::Collections::Generic::List<GcLeaderboard*>*>(), kPrivateStaticField)
        .Method<&GameCenterPlatform::get_localUser>("get_localUser")
        .Method<&GameCenterPlatform::Authenticate>("Authenticate")
        .Method<&GameCenterPlatform::LoadFriends>("LoadFriends")
        .Method<&GameCenterPlatform::LoadAchievementDescriptions>("LoadAchievementDescriptions")
        .Method<&GameCenterPlatform::ReportProgress>("ReportProgress")
        .Method<&GameCenterPlatform::LoadAchievements>("LoadAchievements")
        .Method<&GameCenterPlatform::ReportScore>("ReportScore")
        .Method<static_cast<ScoresById>(&GameCenterPlatform::LoadScores)>("LoadScores")
        .Method<static_cast<ScoresOfBoard>(&GameCenterPlatform::LoadScores)>("LoadScores")
        .Method<&GameCenterPlatform::GetLoading>("GetLoading")
        .Method<&GameCenterPlatform::LoadUsers>("LoadUsers")
        .Method<&GameCenterPlatform::ResetAllAchievements>("ResetAllAchievements")
        .Method<&GameCenterPlatform::ShowDefaultAchievementCompletionBanner>("ShowDefaultAchievementCompletionBanner")
        .Method<&GameCenterPlatform::ShowAchievementsUI>("ShowAchievementsUI")
        .Method<static_cast<void (GameCenterPlatform::*)()>(&GameCenterPlatform::ShowLeaderboardUI)>(
            "ShowLeaderboardUI")
        .Method<static_cast<void (GameCenterPlatform::*)(System::String*, TimeScope)>(
            &GameCenterPlatform::ShowLeaderboardUI)>("ShowLeaderboardUI")
        .Method<&GameCenterPlatform::CreateLeaderboard>("CreateLeaderboard")
        .Method<&GameCenterPlatform::CreateAchievement>("CreateAchievement")
        .Method<&GameCenterPlatform::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper", kServicePrivateStatic)
        .Method<&GameCenterPlatform::PopulateLocalUser>("PopulateLocalUser", kServicePrivateStatic)
        .Method<&GameCenterPlatform::ClearFriends>("ClearFriends", kServicePrivateStatic)
        .Method<&GameCenterPlatform::SetFriends>("SetFriends", kServicePrivateStatic)
        .Method<&GameCenterPlatform::SetFriendImage>("SetFriendImage", kServicePrivateStatic)
        .Method<&GameCenterPlatform::TriggerFriendsCallbackWrapper>("TriggerFriendsCallbackWrapper",
                                                                    kServicePrivateStatic)
        .Method<&GameCenterPlatform::ClearUsers>("ClearUsers", kServicePrivateStatic)
        .Method<&GameCenterPlatform::SetUser>("SetUser", kServicePrivateStatic)
        .Method<&GameCenterPlatform::SetUserImage>("SetUserImage", kServicePrivateStatic)
        .Method<&GameCenterPlatform::TriggerUsersCallbackWrapper>("TriggerUsersCallbackWrapper", kServicePrivateStatic)
        .Method<&GameCenterPlatform::SafeSetUserImage>("SafeSetUserImage", kServicePrivateStatic)
        .Method<&GameCenterPlatform::SafeClearArray>("SafeClearArray", kServicePrivateStatic)
        .Method<&GameCenterPlatform::ClearAchievementDescriptions>("ClearAchievementDescriptions",
                                                                   kServicePrivateStatic)
        .Method<&GameCenterPlatform::SetAchievementDescription>("SetAchievementDescription", kServicePrivateStatic)
        .Method<&GameCenterPlatform::SetAchievementDescriptionImage>("SetAchievementDescriptionImage",
                                                                     kServicePrivateStatic)
        .Method<&GameCenterPlatform::TriggerAchievementDescriptionCallback>("TriggerAchievementDescriptionCallback",
                                                                            kServicePrivateStatic)
        .Method<&GameCenterPlatform::AchievementCallbackWrapper>("AchievementCallbackWrapper", kServicePrivateStatic)
        .Method<&GameCenterPlatform::ProgressCallbackWrapper>("ProgressCallbackWrapper", kServicePrivateStatic)
        .Method<&GameCenterPlatform::ScoreCallbackWrapper>("ScoreCallbackWrapper", kServicePrivateStatic)
        .Method<&GameCenterPlatform::ScoreLoaderCallbackWrapper>("ScoreLoaderCallbackWrapper", kServicePrivateStatic)
        .Method<&GameCenterPlatform::LeaderboardCallbackWrapper>("LeaderboardCallbackWrapper", kServicePrivateStatic)
        .Method<&GameCenterPlatform::TriggerResetAchievementCallback>("TriggerResetAchievementCallback",
                                                                      kServicePrivateStatic);
}
} // namespace

// The entry point for this group of types, and the one function here visible to other source
// files. Before it is called, MulticastDelegate and Behaviour must be registered and NetworkPlayer
// and NetworkViewID must have their class records, because the functions below read these without
// checking them.
void RegisterDerozEnginePlatformServiceClasses(ManagedImage* image)
{
    // Depends on MulticastDelegate and on nothing that the other four functions register.
    RegisterAdClasses(image);
    RegisterNotificationClasses(image);
    // Needs Behaviour and the two existing network records, but none of the ad or notification
    // classes.
    RegisterNetworkValueClasses(image);
    // Keep this ahead of the game-service step, whose callbacks, caches and conversions are
    // expressed in terms of UserProfile, LocalUser, Achievement, AchievementDescription and Score.
    RegisterSocialRecordClasses(image);
    RegisterGameServiceClasses(image);
}
