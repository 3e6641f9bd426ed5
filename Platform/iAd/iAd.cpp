/*
 * Turns simulated ad events into delegate calls, made synchronously and skipped when no delegate
 * is set. Banners also remember whether a user action is running, while interstitials keep no such
 * state.
 */
#include "Platform/iAd/iAd.h"

namespace
{
// Raised by the constructor and lowered by the destructor; copying is deleted, so no instance
// escapes the count.
int gLiveInterstitials = 0;
} // namespace

ADBannerView::ADBannerView(const ADAdType type)
    : UIView(CGRect{{0, 0},
                    {type == ADAdTypeMediumRectangle ? 300.0 : 320.0, type == ADAdTypeMediumRectangle ? 250.0 : 50.0}}),
      m_Type(type)
{
}

CGSize ADBannerView::sizeThatFits(const CGSize& size) const
{
    if (m_Type == ADAdTypeMediumRectangle)
        return CGSize{300, 250};
    // The offered height is ignored: 768 x 100 gives 768 x 50.
    return CGSize{size.width, 50};
}

void ADBannerView::loadAd()
{
    if (delegate != nullptr)
        delegate->bannerViewDidLoadAd(this);
}

void ADBannerView::failToLoad(const char* const localizedDescription)
{
    if (delegate != nullptr)
        delegate->bannerViewDidFailToReceiveAd(this, localizedDescription);
}

bool ADBannerView::tap(const bool leavesApplication)
{
    // Without a delegate the tap is refused. The answer is stored because finishAction reports
    // only an action that was agreed to.
    m_InAction = delegate != nullptr && delegate->bannerViewActionShouldBegin(this, leavesApplication);
    return m_InAction;
}

void ADBannerView::finishAction()
{
    if (!m_InAction)
        return;
    // Cleared first, so the delegate sees no action in progress and a nested finishAction does
    // nothing.
    m_InAction = false;
    if (delegate != nullptr)
        delegate->bannerViewActionDidFinish(this);
}

ADInterstitialAd::ADInterstitialAd()
{
    ++gLiveInterstitials;
}

ADInterstitialAd::~ADInterstitialAd()
{
    --gLiveInterstitials;
}

int ADInterstitialAd::LiveCount()
{
    return gLiveInterstitials;
}

void ADInterstitialAd::load()
{
    if (delegate != nullptr)
        delegate->interstitialAdDidLoad(this);
}

void ADInterstitialAd::fail(const char* const localizedDescription)
{
    if (delegate != nullptr)
        delegate->interstitialAdDidFail(this, localizedDescription);
}

void ADInterstitialAd::unload()
{
    if (delegate != nullptr)
        delegate->interstitialAdDidUnload(this);
}

bool ADInterstitialAd::view(const bool leavesApplication)
{
    return delegate != nullptr && delegate->interstitialAdActionShouldBegin(this, leavesApplication);
}

void ADInterstitialAd::finishAction()
{
    if (delegate != nullptr)
        delegate->interstitialAdActionDidFinish(this);
}
