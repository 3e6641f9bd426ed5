// The ad events, the notification objects and the social records of the
// engine API, over the engine's notification calls and stand-ins for the
// ad and texture calls.

#include <gtest/gtest.h>

#include "Tests/Managed/Engine/PlatformServiceTestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "Managed/Engine/Platform/ADBannerView.h"
#include "Managed/Engine/Platform/Notifications.h"
#include "Managed/Engine/Platform/PlatformServiceTexts.h"
#include "Managed/Engine/Platform/SocialPlatforms.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemCollectionsHashtable.h"
#include "Platform/UIKit/LocalNotification.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Platform/NotificationServices.h"
#include "Runtime/Platform/PlayerPause.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManagedExceptionCapture.h"
#include "Tests/Support/ScopedTimeZone.h"

using namespace DerozEngine;
using System::DateTime;
using System::DateTimeKind;

namespace
{
using namespace PlatformServiceTestSupport;

int s_DestroyedBanners = 0;
int s_DestroyedInterstitials = 0;
void* s_DestroyedHandle = nullptr;
bool s_DestroyRaises = false;

// Takes the place of the native banner release. The count and the handle are stored before the
// exception can leave, so a test can see that the call arrived even when it raised.
void StandInDestroyBanner(void* banner)
{
    ++s_DestroyedBanners;
    s_DestroyedHandle = banner;
    if (s_DestroyRaises)
        ThrowInvalidOperationException("banner release failed");
}

void StandInDestroyInterstitial(void* interstitial)
{
    ++s_DestroyedInterstitials;
    s_DestroyedHandle = interstitial;
    if (s_DestroyRaises)
        ThrowInvalidOperationException("interstitial release failed");
}

class ManagedPlatformServiceTests : public ServiceTest
{
protected:
    static void SetUpTestSuite()
    {
        SetUpServiceImage();
        StandInInternalCall("DerozEngine.iOS.ADBannerView::Native_DestroyBanner", &StandInDestroyBanner);
        StandInInternalCall("DerozEngine.iOS.ADInterstitialAd::Native_DestroyInterstitial",
                            &StandInDestroyInterstitial);
    }
    void SetUp() override
    {
        // This override hides the base fixture's setup, so it has to be called by hand, ahead of
        // the resets.
        ServiceTest::SetUp();
        s_DestroyedBanners = 0;
        s_DestroyedInterstitials = 0;
        s_DestroyedHandle = nullptr;
        s_DestroyRaises = false;
        // The callback lists are static fields and outlive a test. Without these resets a delegate
        // added by one test would still run in the next; null is the empty list.
        iOS::ADBannerView::BannerWasClicked = nullptr;
        iOS::ADBannerView::BannerWasLoaded = nullptr;
        iOS::ADBannerView::BannerFailedToLoad = nullptr;
        iOS::ADInterstitialAd::InterstitialWasLoaded = nullptr;
        iOS::ADInterstitialAd::InterstitialWasViewed = nullptr;
    }
};

// Ads.

TEST_F(ManagedPlatformServiceTests, AdEventsRunTheirCallbacksInOrderAndSkipEmptyLists)
{
    using iOS::ADBannerView;
    using iOS::ADInterstitialAd;
    // No callbacks: nothing happens.
    ADBannerView::FireBannerWasClicked();
    ADBannerView::FireBannerWasLoaded();
    ADBannerView::FireBannerFailedToLoad();
    ADInterstitialAd::FireInterstitialWasLoaded();
    ADInterstitialAd::FireInterstitialWasViewed();
    // The probe delegates write their names to the journal. Five events fired on null lists, so an
    // empty journal also means that none of the calls raised.
    EXPECT_TRUE(Journal().empty());

    // A callback added twice runs twice.
    ADBannerView::add_BannerWasLoaded(ProbeDelegate<iOS::BannerWasLoadedDelegate>("First"));
    ADBannerView::add_BannerWasLoaded(ProbeDelegate<iOS::BannerWasLoadedDelegate>("Second"));
    ADBannerView::add_BannerWasLoaded(ProbeDelegate<iOS::BannerWasLoadedDelegate>("First"));
    ADBannerView::FireBannerWasLoaded();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"First", "Second", "First"}));

    Journal().clear();
    // Removal takes out the last match: First, Second, First becomes First, Second. Taking the
    // first match would leave Second, First, so the expected order tells the two apart.
    ADBannerView::remove_BannerWasLoaded(ProbeDelegate<iOS::BannerWasLoadedDelegate>("First"));
    ADBannerView::FireBannerWasLoaded();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"First", "Second"}));

    // Each event keeps its own list.
    Journal().clear();
    ADInterstitialAd::add_InterstitialWasViewed(ProbeDelegate<iOS::InterstitialWasViewedDelegate>("Second"));
    ADInterstitialAd::FireInterstitialWasViewed();
    // This list is still empty. If the two interstitial events shared storage, "Second" would show
    // up twice in the journal.
    ADInterstitialAd::FireInterstitialWasLoaded();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Second"}));
}

TEST_F(ManagedPlatformServiceTests, AThrowingAdCallbackStopsTheLaterOnes)
{
    using iOS::ADBannerView;
    ADBannerView::add_BannerWasClicked(ProbeDelegate<iOS::BannerWasClickedDelegate>("First"));
    ADBannerView::add_BannerWasClicked(ProbeDelegate<iOS::BannerWasClickedDelegate>("Throws"));
    ADBannerView::add_BannerWasClicked(ProbeDelegate<iOS::BannerWasClickedDelegate>("Second"));
    // Runs the lambda and hands back the managed exception that left it, or null if there was
    // none. The list is First, Throws, Second, so the exception comes from the middle of the walk.
    System::Exception* const raised = RaisedManagedException([] { ADBannerView::FireBannerWasClicked(); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(raised), "probe failed");
    // "Throws" writes its name before it raises, and "Second" is not reached: the event doesn't
    // catch an exception to carry on with the rest of its list.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"First", "Throws"}));
}

TEST_F(ManagedPlatformServiceTests, TheFlagsOfAFrameFireEachAdEventOnce)
{
    iOS::ADBannerView::add_BannerWasLoaded(ProbeDelegate<iOS::BannerWasLoadedDelegate>("First"));
    iOS::ADInterstitialAd::add_InterstitialWasViewed(ProbeDelegate<iOS::InterstitialWasViewedDelegate>("Second"));
    MarkBannerWasLoaded();
    // A mark is a flag and not a count, so two marks ahead of one delivery still give one call.
    MarkBannerWasLoaded();
    MarkInterstitialWasViewed();
    DeliverDeferredPlatformEvents();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"First", "Second"}));
    // The first delivery cleared the flags. With nothing marked since, this one must leave the
    // journal at its two entries.
    DeliverDeferredPlatformEvents();
    EXPECT_EQ(Journal().size(), 2u);
}

TEST_F(ManagedPlatformServiceTests, EachAdFinalizerReleasesItsNativeAdOnceAlsoWhenTheReleaseRaises)
{
    int banner = 0;
    int interstitial = 0;
    for (const bool raises : {false, true})
    {
        SCOPED_TRACE(raises);
        s_DestroyRaises = raises;
        // The loop makes two passes within one test, so SetUp's reset doesn't cover the second;
        // without this line the counts would read 2 there.
        s_DestroyedBanners = s_DestroyedInterstitials = 0;
        iOS::ADBannerView* const view = ManagedNew<iOS::ADBannerView>();
        view->_bannerView = &banner;
        iOS::ADInterstitialAd* const ad = ManagedNew<iOS::ADInterstitialAd>();
        ad->interstitialView = &interstitial;
        // Finalize is called directly so that the release doesn't depend on when a collection
        // runs. The exception of a failed release is expected to leave the finalizer, still with
        // one release counted.
        System::Exception* const bannerRaised = RaisedManagedException([&] { view->Finalize(); });
        EXPECT_EQ(s_DestroyedBanners, 1);
        EXPECT_EQ(s_DestroyedHandle, &banner);
        System::Exception* const adRaised = RaisedManagedException([&] { ad->Finalize(); });
        EXPECT_EQ(s_DestroyedInterstitials, 1);
        EXPECT_EQ(s_DestroyedHandle, &interstitial);
        EXPECT_EQ(bannerRaised != nullptr, raises);
        EXPECT_EQ(adRaised != nullptr, raises);
    }
}

// Notifications.

TEST_F(ManagedPlatformServiceTests, FireDatesAreStoredAsUniversalSecondsSinceTheReferenceDate)
{
    // Local times need a fixed zone to have one right answer. Berlin is two hours ahead of
    // universal time in July and one hour in January, so a conversion with a constant offset would
    // fail one of the rows below.
    const ScopedTimeZone berlin("Europe/Berlin");
    iOS::LocalNotification* const notification = NewNotification();

    // Never set: the reference date itself.
    EXPECT_EQ(notification->get_fireDate().get_Ticks(),
              DateTime::New(2001, 1, 1, 0, 0, 0, DateTimeKind::Utc).get_Ticks());

    struct Case
    {
        const char* what;
        // The value given to the setter; the next field is the moment whose ticks the getter must
        // return.
        DateTime written;
        DateTime universal;
    };
    const DateTime summerNoon = DateTime::New(2024, 7, 1, 12, 0, 0, DateTimeKind::Utc);
    const DateTime winterNoon = DateTime::New(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc);
    const Case cases[] = {
        {"universal", summerNoon, summerNoon},
        {"local summer", DateTime::New(2024, 7, 1, 14, 0, 0, DateTimeKind::Local), summerNoon},
        {"local winter", DateTime::New(2024, 1, 15, 13, 0, 0, DateTimeKind::Local), winterNoon},
        {"unspecified counts as local", DateTime::New(2024, 7, 1, 14, 0, 0, DateTimeKind::Unspecified), summerNoon},
    };
    // Worked through for Berlin: 14:00 local on 1 July is 12:00 universal, and 13:00 local on 15
    // January is 12:00 universal too.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        notification->set_fireDate(c.written);
        const DateTime read = notification->get_fireDate();
        EXPECT_EQ(read.get_Ticks(), c.universal.get_Ticks());
        // The value read holds universal ticks but has the kind Unspecified, which the setter
        // counts as local. It therefore has to be marked as universal before it is written back.
        EXPECT_EQ(read.get_Kind(), DateTimeKind::Unspecified);
    }

    // Fractions of a second survive to within a tick.
    const int64_t fine = summerNoon.get_Ticks() + 1234567;
    // 1234567 ticks are 0.1234567 seconds. By 2024 about 740 million seconds have passed since
    // 2001, where neighbouring doubles lie some 1.2 ticks apart, so rounding can move the value by
    // a tick and exact equality would be too strict.
    notification->set_fireDate(DateTime::FromTicks(fine, DateTimeKind::Utc));
    EXPECT_LE(std::llabs(notification->get_fireDate().get_Ticks() - fine), 1);
}

TEST_F(ManagedPlatformServiceTests, LocalNotificationPropertiesGoToTheNativeNotification)
{
    iOS::LocalNotification* const notification = NewNotification();
    notification->set_alertBody(Text("Lives refilled"));
    notification->set_applicationIconBadgeNumber(4);
    notification->set_hasAction(true);
    notification->set_repeatInterval(iOS::CalendarUnit::Day);
    EXPECT_EQ(Utf8(notification->get_alertBody()), "Lives refilled");
    EXPECT_EQ(notification->get_applicationIconBadgeNumber(), 4);
    EXPECT_TRUE(notification->get_hasAction());
    EXPECT_EQ(notification->get_repeatInterval(), iOS::CalendarUnit::Day);

    // An index past the calendar table changes nothing.
    notification->set_repeatCalendar(iOS::CalendarIdentifier::HebrewCalendar);
    // The cast brings a value into the setter that has no place in its table. A known calendar was
    // stored first, so the check shows that the old value is kept and not reset.
    notification->set_repeatCalendar(static_cast<iOS::CalendarIdentifier>(11));
    EXPECT_EQ(notification->get_repeatCalendar(), iOS::CalendarIdentifier::HebrewCalendar);

    // The finalizer releases the native notification.
    notification->Finalize();
    // Finalize also clears the pointer, so a later getter finds null and answers null instead of
    // reading released memory.
    EXPECT_EQ(notification->notificationWrapper, nullptr);
    EXPECT_EQ(notification->get_alertBody(), nullptr);
}

TEST_F(ManagedPlatformServiceTests, ANotificationThePlatformCouldNotMakeReadsEmptyAndIgnoresWrites)
{
    SetUILocalNotificationClassAvailable(false);
    iOS::LocalNotification* const notification = NewNotification();
    // The class is missing just while the wrapper is made. Turning it back on before the writes
    // shows that the setters don't create the native notification later, and it leaves the setting
    // restored for other tests.
    SetUILocalNotificationClassAvailable(true);
    notification->set_alertBody(Text("ignored"));
    notification->set_applicationIconBadgeNumber(3);
    notification->set_hasAction(true);
    notification->set_fireDate(DateTime::New(2030, 1, 1, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(notification->get_alertBody(), nullptr);
    EXPECT_EQ(notification->get_soundName(), nullptr);
    EXPECT_EQ(notification->get_applicationIconBadgeNumber(), 0);
    EXPECT_FALSE(notification->get_hasAction());
    // A date has no null, so an absent notification reads as the reference date, the same value as
    // a fire date that was not set.
    EXPECT_EQ(notification->get_fireDate().get_Ticks(), iOS::LocalNotification::ReferenceTicks());
    // Finalizing must also cope with a wrapper that has nothing to release.
    notification->Finalize();
}

TEST_F(ManagedPlatformServiceTests, ARemoteAlertGivenAsTextIsTheBodyWithAnAction)
{
    PropertyValueRef aps = PropertyValue::NewDictionary();
    aps->setObject("alert", PropertyValue::NewString("Hello"));
    aps->setObject("sound", PropertyValue::NewString("chime.caf"));
    PropertyValueRef payload = PropertyValue::NewDictionary();
    // The reference is moved into the payload, so the "aps" entries have to be set before this
    // line and the local is not to be used after it.
    payload->setObject("aps", std::move(aps));
    payload->setObject("level", PropertyValue::NewInt(3));

    iOS::RemoteNotification* const remote = ManagedNew<iOS::RemoteNotification>();
    // The record is built by hand in place of a delivery from the platform. The wrapper takes it
    // over, and Finalize gives it up at the end.
    remote->notificationWrapper =
        NewWithLabel<RemoteNotificationRecord>(MemoryLabel::Default, ParseRemoteNotification(*payload));
    EXPECT_EQ(Utf8(remote->get_alertBody()), "Hello");
    // The payload says nothing about an action; this answer follows from the alert being a string.
    // The badge is missing as well and reads as 0.
    EXPECT_TRUE(remote->get_hasAction());
    EXPECT_EQ(Utf8(remote->get_soundName()), "chime.caf");
    EXPECT_EQ(remote->get_applicationIconBadgeNumber(), 0);
    // Every entry but "aps".
    System::Collections::IDictionary* const info = remote->get_userInfo();
    EXPECT_EQ(info->get_Count(), 1);
    EXPECT_EQ(*static_cast<int32_t*>(ManagedValueUnbox(info->get_Item(Text("level")))), 3);
    remote->Finalize();
    EXPECT_EQ(remote->notificationWrapper, nullptr);
}

TEST_F(ManagedPlatformServiceTests, UserDictionariesRoundTripTheKindsTheyHoldAndLeaveOutOthers)
{
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;
    iOS::LocalNotification* const notification = NewNotification();
    // With no user info set the getter gives an empty dictionary and not null, so a caller can
    // count or look up without a check.
    EXPECT_EQ(notification->get_userInfo()->get_Count(), 0);

    int32_t level = 7;
    bool flag = true;
    double ratio = 0.5;
    const DateTime when = DateTime::New(2024, 7, 1, 12, 0, 0, DateTimeKind::Utc);
    Hashtable* const nested = Hashtable::New();
    nested->set_Item(Text("ratio"), ManagedValueBox(ManagedClassOf<double>(), &ratio));
    ArrayList* const tags = ArrayList::New();
    tags->Add(Text("gold"));
    tags->Add(ManagedValueBox(ManagedClassOf<bool>(), &flag));
    tags->Add(SocialPlatforms::Leaderboard::New()); // not a user-dictionary value
    Hashtable* const info = Hashtable::New();
    info->set_Item(Text("level"), ManagedValueBox(ManagedClassOf<int32_t>(), &level));
    info->set_Item(Text("nested"), nested);
    info->set_Item(Text("tags"), tags);
    info->set_Item(Text("when"), ManagedValueBox(ManagedClassOf<DateTime>(), &when));
    // Keys must be strings, so this entry is dropped. Five entries go in and four come back.
    info->set_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &level), Text("a number key"));

    // The capture has to exist before the write, because the conversion reports what it leaves
    // out.
    LogCapture log;
    notification->set_userInfo(info);
    System::Collections::IDictionary* const read = notification->get_userInfo();
    // The getter builds a new dictionary from the native data. An interface pointer need not equal
    // the address of its object, so it is turned back into the object before the comparison.
    EXPECT_NE(ManagedObjectFromInterface(read), info);
    EXPECT_EQ(read->get_Count(), 4);
    EXPECT_EQ(*static_cast<int32_t*>(ManagedValueUnbox(read->get_Item(Text("level")))), 7);
    EXPECT_EQ(static_cast<System::Collections::Hashtable*>(read->get_Item(Text("nested")))->get_Count(), 1);
    auto* const readTags = dynamic_cast<ArrayList*>(read->get_Item(Text("tags")));
    ASSERT_NE(readTags, nullptr);
    // Three elements went in. The leaderboard is left out altogether and not kept as a null
    // element, which would have made the count 3.
    ASSERT_EQ(readTags->get_Count(), 2);
    EXPECT_EQ(Utf8(static_cast<System::String*>(readTags->get_Item(0))), "gold");
    EXPECT_TRUE(*static_cast<bool*>(ManagedValueUnbox(readTags->get_Item(1))));
    EXPECT_EQ(static_cast<DateTime*>(ManagedValueUnbox(read->get_Item(Text("when"))))->get_Ticks(), when.get_Ticks());
    // The number key and the leaderboard were each reported and left out.
    int invalid = 0;
    for (const LogCapture::Entry& entry : log.Entries())
        invalid += entry.text.find("Invalid key/value type.") != std::string::npos ? 1 : 0;
    EXPECT_EQ(invalid, 2);
    notification->Finalize();
}

// Social records.

TEST_F(ManagedPlatformServiceTests, NewRecordsCarryTheirDefaults)
{
    using namespace SocialPlatforms;
    Leaderboard* const board = Leaderboard::New();
    EXPECT_EQ(board->get_range().from, 1);
    EXPECT_EQ(board->get_range().count, 10);
    EXPECT_EQ(board->get_userScope(), UserScope::Global);
    EXPECT_EQ(board->get_timeScope(), TimeScope::AllTime);
    EXPECT_EQ(board->get_maxRange(), 0u);
    // The arrays start empty and not null; the leaderboard's text depends on that, since it reads
    // their lengths.
    EXPECT_EQ(board->get_scores()->Length(), 0);
    EXPECT_EQ(board->GetUserFilter()->Length(), 0);
    EXPECT_FALSE(board->get_loading());
    EXPECT_EQ(Utf8(board->get_id()), kUnsetLeaderboardText);

    // Taken before the score is made, so the score's own date can't be earlier. The upper bound of
    // 60 seconds leaves room for a slow machine.
    const DateTime before = DateTime::get_Now();
    Score* const score = Score::New(Text("board"), 42);
    EXPECT_EQ(score->get_rank(), -1);
    EXPECT_EQ(Utf8(score->get_formattedValue()), "");
    EXPECT_EQ(Utf8(score->get_userID()), kDefaultUserIdText);
    EXPECT_GE(score->get_date().get_Ticks(), before.get_Ticks());
    EXPECT_LE(score->get_date().get_Ticks() - before.get_Ticks(), 60 * DateTime::kTicksPerSecond);
    EXPECT_EQ(score->get_date().get_Kind(), DateTimeKind::Local);

    Achievement* const achievement = ManagedNew<Achievement>();
    // ManagedNew leaves construction to the caller, so the constructor's defaults appear after
    // this call.
    achievement->Construct(Text("first-jump"), 50.0);
    EXPECT_FALSE(achievement->get_completed());
    EXPECT_FALSE(achievement->get_hidden());
    // Zero ticks is the first moment of the year 1, which the text below prints as 01/01/0001
    // 00:00:00.
    EXPECT_EQ(achievement->get_lastReportedDate().get_Ticks(), 0);
    EXPECT_EQ(Utf8(achievement->ToString()), "first-jump - 50 - False - False - 01/01/0001 00:00:00");

    UserProfile* const profile = ManagedNew<UserProfile>();
    profile->Construct();
    EXPECT_EQ(TextureSize(profile->get_image()), "32x32");
    // The number 3 is the state that the text below spells "Offline".
    EXPECT_EQ(static_cast<int32_t>(profile->get_state()), 3);
    EXPECT_FALSE(profile->get_isFriend());
    EXPECT_EQ(Utf8(profile->ToString()),
              std::string(kDefaultUserIdText) + " - " + kDefaultUserNameText + " - False - Offline");
}

TEST_F(ManagedPlatformServiceTests, RecordsKeepTheArraysTheyAreGivenAndALeaderboardTextNeedsItsArrays)
{
    using namespace SocialPlatforms;
    LocalUser* const user = ManagedNew<LocalUser>();
    user->Construct();
    EXPECT_EQ(user->get_friends()->Length(), 0);
    System::ArrayOf<UserProfile*>* const friends =
        System::ArrayOf<UserProfile*>::From(System::Array::New(UserProfile::s_Class, 2));
    user->SetFriends(friends);
    EXPECT_EQ(user->get_friends(), friends);

    Leaderboard* const board = Leaderboard::New();
    System::ArrayOf<Score*>* const scores = System::ArrayOf<Score*>::From(System::Array::New(Score::s_Class, 1));
    board->SetScores(scores);
    // The element is written after the array was handed over. The leaderboard sees it because it
    // keeps the array itself and not a copy.
    scores->Data()[0] = Score::New(Text("board"), 7);
    EXPECT_EQ(board->get_scores()->Data()[0]->get_value(), 7);
    EXPECT_EQ(Utf8(board->ToString()),
              "ID: unknown, Title: unknown, Loading: False, Range: [1,10], MaxRange: 0, Scores: 1, UserScope: Global, "
              "TimeScope: AllTime, UserFilter: 0");

    // The setter accepts null without complaint. The text then reads the length of the missing
    // array, so it raises instead of printing "Scores: 0".
    board->SetScores(nullptr);
    System::Exception* const raised = RaisedManagedException([&] { board->ToString(); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass()->name, std::string("NullReferenceException"));
}
} // namespace
