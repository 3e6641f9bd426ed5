#pragma once

#include "Platform/ManagedRuntime/ManagedDelegate.h"

namespace DerozEngine
{
namespace iOS
{
// The parameterless delegate of one ad event (ADBannerView/BannerWasClickedDelegate
// and its siblings); Kind only tells the five classes apart.
template <int Kind>
class AdEventDelegate final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    // The callbacks in the order they were added; an exception stops the rest.
    void Invoke() { DynamicInvoke(nullptr); }
};
using BannerWasClickedDelegate = AdEventDelegate<0>;
using BannerWasLoadedDelegate = AdEventDelegate<1>;
using BannerFailedToLoadDelegate = AdEventDelegate<2>;
using InterstitialWasLoadedDelegate = AdEventDelegate<3>;
using InterstitialWasViewedDelegate = AdEventDelegate<4>;

// A banner ad of the platform: the managed object owns the native banner
// until its finalizer destroys it. The class-wide events are fired by the
// engine once per frame for each kind of notification the banners sent.
class ADBannerView final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Finalize() override;

    static void add_BannerWasClicked(BannerWasClickedDelegate* handler);
    static void remove_BannerWasClicked(BannerWasClickedDelegate* handler);
    static void add_BannerWasLoaded(BannerWasLoadedDelegate* handler);
    static void remove_BannerWasLoaded(BannerWasLoadedDelegate* handler);
    static void add_BannerFailedToLoad(BannerFailedToLoadDelegate* handler);
    static void remove_BannerFailedToLoad(BannerFailedToLoadDelegate* handler);

    // Called by the engine by name; an event without handlers is skipped.
    static void FireBannerWasClicked();
    static void FireBannerWasLoaded();
    static void FireBannerFailedToLoad();

    static void Native_DestroyBanner(void* view);

    // The native banner; null when there is none.
    void* _bannerView;

    // Null until a handler is added.
    inline static BannerWasClickedDelegate* BannerWasClicked = nullptr;
    inline static BannerWasLoadedDelegate* BannerWasLoaded = nullptr;
    inline static BannerFailedToLoadDelegate* BannerFailedToLoad = nullptr;
};

// A full-screen ad of the platform, owned like a banner.
class ADInterstitialAd final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Finalize() override;

    static void add_InterstitialWasLoaded(InterstitialWasLoadedDelegate* handler);
    static void remove_InterstitialWasLoaded(InterstitialWasLoadedDelegate* handler);
    static void add_InterstitialWasViewed(InterstitialWasViewedDelegate* handler);
    static void remove_InterstitialWasViewed(InterstitialWasViewedDelegate* handler);

    static void FireInterstitialWasLoaded();
    static void FireInterstitialWasViewed();

    static void Native_DestroyInterstitial(void* interstitial);

    // The native interstitial; null when there is none.
    void* interstitialView;

    inline static InterstitialWasLoadedDelegate* InterstitialWasLoaded = nullptr;
    inline static InterstitialWasViewedDelegate* InterstitialWasViewed = nullptr;
};
} // namespace iOS
} // namespace DerozEngine
