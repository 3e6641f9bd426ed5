/*
 * Keeps the event handlers of banner and interstitial ads and destroys the native ad when its
 * managed object is finalized. The handlers are static, so they serve the whole class and outlast
 * any single ad object. The add and remove members replace the stored delegate through shared
 * helpers, and the Fire members invoke whatever is stored at that moment.
 */
#include "Managed/Engine/Platform/ADBannerView.h"

#include "Managed/Engine/Core/FinalizeAfterRelease.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
namespace iOS
{
namespace
{
template <class D>
void AddHandler(D*& event, D* handler)
{
    // Combine answers a delegate and leaves its inputs as they were, so the result must be stored
    // back. It answers the base type, hence the checked cast to the event's own class. On a null
    // event the result is the handler itself.
    event = ManagedCastChecked<D*>(System::Delegate::Combine(event, handler));
}

template <class D>
void RemoveHandler(D*& event, D* handler)
{
    // Removing the last handler gives null, which brings the event back to the empty state that
    // Fire skips.
    event = ManagedCastChecked<D*>(System::Delegate::Remove(event, handler));
}

// The pointer is taken by value: a handler that adds or removes handlers replaces the static
// field, not the delegate being invoked, so the change shows at the next firing.
template <class D>
void Fire(D* event)
{
    if (event != nullptr)
        event->Invoke();
}
} // namespace

void ADBannerView::Finalize()
{
    // The native destroy call is handed over as a lambda, which reads _bannerView when it runs,
    // not when it is created.
    FinalizeAfterRelease(this, [this]() { Native_DestroyBanner(_bannerView); });
}

void ADBannerView::add_BannerWasClicked(BannerWasClickedDelegate* handler)
{
    AddHandler(BannerWasClicked, handler);
}

void ADBannerView::remove_BannerWasClicked(BannerWasClickedDelegate* handler)
{
    RemoveHandler(BannerWasClicked, handler);
}

void ADBannerView::add_BannerWasLoaded(BannerWasLoadedDelegate* handler)
{
    AddHandler(BannerWasLoaded, handler);
}

void ADBannerView::remove_BannerWasLoaded(BannerWasLoadedDelegate* handler)
{
    RemoveHandler(BannerWasLoaded, handler);
}

void ADBannerView::add_BannerFailedToLoad(BannerFailedToLoadDelegate* handler)
{
    AddHandler(BannerFailedToLoad, handler);
}

void ADBannerView::remove_BannerFailedToLoad(BannerFailedToLoadDelegate* handler)
{
    RemoveHandler(BannerFailedToLoad, handler);
}

void ADBannerView::FireBannerWasClicked()
{
    Fire(BannerWasClicked);
}

void ADBannerView::FireBannerWasLoaded()
{
    Fire(BannerWasLoaded);
}

void ADBannerView::FireBannerFailedToLoad()
{
    Fire(BannerFailedToLoad);
}

void ADBannerView::Native_DestroyBanner(void* view)
{
    DEROZ_EXTERN(void (*)(void*), "DerozEngine.iOS.ADBannerView::Native_DestroyBanner(System.IntPtr)")(view);
}

void ADInterstitialAd::Finalize()
{
    // Same scheme as the banner, with the interstitial's own native destroy function.
    FinalizeAfterRelease(this, [this]() { Native_DestroyInterstitial(interstitialView); });
}

void ADInterstitialAd::add_InterstitialWasLoaded(InterstitialWasLoadedDelegate* handler)
{
    AddHandler(InterstitialWasLoaded, handler);
}

void ADInterstitialAd::remove_InterstitialWasLoaded(InterstitialWasLoadedDelegate* handler)
{
    RemoveHandler(InterstitialWasLoaded, handler);
}

void ADInterstitialAd::add_InterstitialWasViewed(InterstitialWasViewedDelegate* handler)
{
    AddHandler(InterstitialWasViewed, handler);
}

void ADInterstitialAd::remove_InterstitialWasViewed(InterstitialWasViewedDelegate* handler)
{
    RemoveHandler(InterstitialWasViewed, handler);
}

void ADInterstitialAd::FireInterstitialWasLoaded()
{
    Fire(InterstitialWasLoaded);
}

void ADInterstitialAd::FireInterstitialWasViewed()
{
    Fire(InterstitialWasViewed);
}

void ADInterstitialAd::Native_DestroyInterstitial(void* interstitial)
{
    DEROZ_EXTERN(void (*)(void*), "DerozEngine.iOS.ADInterstitialAd::Native_DestroyInterstitial(System.IntPtr)")
    (interstitial);
}
} // namespace iOS
} // namespace DerozEngine
