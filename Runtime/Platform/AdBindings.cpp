/*
 * Lets managed code destroy native ad banners and interstitials by forwarding each registered call
 * to a function pointer set through SetAdObjectHooks.
 */
#include "Runtime/Platform/AdBindings.h"

#include "Runtime/Mono/InternalCalls.h"

namespace
{
// Zero-initialized, so a destroy call that comes before SetAdObjectHooks finds null pointers and
// does nothing.
AdObjectHooks gAdObjectHooks{};

void ADBannerView_Native_DestroyBanner(void* const banner)
{
    if (banner != nullptr && gAdObjectHooks.destroyBanner != nullptr)
        gAdObjectHooks.destroyBanner(banner);
}

void ADInterstitialAd_Native_DestroyInterstitial(void* const interstitial)
{
    if (interstitial != nullptr && gAdObjectHooks.destroyInterstitial != nullptr)
        gAdObjectHooks.destroyInterstitial(interstitial);
}
} // namespace

void SetAdObjectHooks(const AdObjectHooks& hooks)
{
    // Replaces both pointers together; a member left null switches that kind of destroy off.
    gAdObjectHooks = hooks;
}

void RegisterAdBindings()
{
    RegisterInternalCall("DerozEngine.iOS.ADBannerView::Native_DestroyBanner", &ADBannerView_Native_DestroyBanner);
    RegisterInternalCall("DerozEngine.iOS.ADInterstitialAd::Native_DestroyInterstitial",
                         &ADInterstitialAd_Native_DestroyInterstitial);
}
