/*
 * Wraps an iAd banner view and an interstitial as objects that are their own ad delegates and
 * view-notification listeners. A banner keeps its state in a layout code, a user centre and a
 * showing flag, and its placement changes all end in layoutBannerImpl, which recomputes the frame
 * from them. An interstitial goes through load, show and reload; the reload after a finished ad is
 * queued to the main queue and checked against a table of live interstitials before it touches the
 * object. Ad callbacks set the Mark... flags and switch the player pause.
 */
#include "Classes/Ads/DerozAds.h"

#include <cstdio>

#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/Screens.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Platform/AdBindings.h"
#include "Runtime/Platform/PlayerPause.h"
#include "Runtime/Platform/TouchInput.h"

namespace
{
constexpr int kFlexibleWidthAndHeight = 18;

// Interstitials alive, so that a reload queued for one that went is dropped.
constexpr int kMaxInterstitials = 16;
// Holds bare addresses for comparison and owns nothing. The constructor enters an ad and the
// destructor removes it.
DerozInterstitialAd* gLiveInterstitials[kMaxInterstitials] = {};

// Compares addresses without dereferencing, so it can be called with a pointer whose object is
// already gone.
bool IsLive(const DerozInterstitialAd* const ad)
{
    for (const DerozInterstitialAd* const live : gLiveInterstitials)
        if (live == ad)
            return true;
    return false;
}

// One loop does both jobs: adding looks for the first null slot and puts the ad there, removing
// looks for the ad's own slot and nulls it. When all 16 slots are taken an added ad is not
// recorded, and HandleReloadLater then ignores it.
void SetLive(DerozInterstitialAd* const ad, const bool live)
{
    for (DerozInterstitialAd*& slot : gLiveInterstitials)
        if (slot == (live ? nullptr : ad))
        {
            slot = live ? ad : nullptr;
            return;
        }
}
void DestroyBanner(void* const banner)
{
    DeleteWithLabel(static_cast<DerozADBanner*>(banner), MemoryLabel::Default);
}

void DestroyInterstitial(void* const interstitial)
{
    DeleteWithLabel(static_cast<DerozInterstitialAd*>(interstitial), MemoryLabel::Default);
}
} // namespace

void InstallAdObjectHooks()
{
    SetAdObjectHooks(AdObjectHooks{&DestroyBanner, &DestroyInterstitial});
}

void RemoveAdObjectHooks()
{
    SetAdObjectHooks(AdObjectHooks{});
}

// The parent must be non-null, as its bounds size the new view. m_ShowingBanner is still false
// when the layout runs, so the banner starts out of sight below the parent until showBanner(true).
DerozADBanner::DerozADBanner(UIView* const parent, const int32_t layout, const ADAdType type)
    : m_View(NewWithLabel<ADBannerView>(MemoryLabel::Default, type)), m_BannerLayout(layout)
{
    RegisterViewNotificationListener(this);
    m_View->setContentScaleFactor(PlatformScreens::mainScreen()->scale());
    m_View->setBounds(parent->bounds());
    m_View->autoresizingMask = kFlexibleWidthAndHeight;
    m_View->delegate = this;
    parent->addSubview(m_View);
    layoutBannerImpl();
    RegisterNativeOverlayView(m_View, 1);
}

DerozADBanner::~DerozADBanner()
{
    UnregisterViewNotificationListener(this);
    UnregisterNativeOverlayView(m_View);
    // Cleared before the view is destroyed, so that no ad callback reaches a half-destroyed
    // object.
    m_View->delegate = nullptr;
    // Main thread already: the view leaves its parent at once.
    UIView::Destroy(m_View);
}

void DerozADBanner::layoutBanner(const int32_t layout)
{
    m_BannerLayout = layout;
    layoutBannerImpl();
}

void DerozADBanner::positionForUserLayout(const CGPoint center)
{
    m_UserLayoutCenter = center;
    layoutBannerImpl();
}

// Hiding does not use the view's hidden flag: layoutYImpl moves the banner below the parent
// instead. The flag is cleared in both cases because a rotation may have left it set.
void DerozADBanner::showBanner(const bool show)
{
    m_View->setHidden(false);
    m_ShowingBanner = show;
    layoutBannerImpl();
}

bool DerozADBanner::respondsToSelector(const Selector selector) const
{
    return selector == kInterfaceWillChangeOrientation || selector == kInterfaceDidChangeOrientation;
}

// Hides the view for the length of the rotation, so it is not seen at a place computed for the old
// bounds.
void DerozADBanner::interfaceWillChangeOrientation(const NSNotification&)
{
    m_View->setHidden(true);
}

void DerozADBanner::interfaceDidChangeOrientation(const NSNotification&)
{
    // A banner that is not showing stays hidden here; the next showBanner call clears the flag.
    if (m_ShowingBanner)
        m_View->setHidden(false);
    layoutBannerImpl();
}

bool DerozADBanner::bannerViewActionShouldBegin(ADBannerView*, const bool willLeaveApplication)
{
    // Only an ad that runs inside the app pauses the player here. The matching resume is in
    // bannerViewActionDidFinish, which runs it whether or not this pause happened.
    if (!willLeaveApplication)
        SetPlayerPaused(true);
    return true;
}

void DerozADBanner::bannerViewActionDidFinish(ADBannerView*)
{
    SetPlayerPaused(false);
    MarkBannerWasClicked();
}

void DerozADBanner::bannerViewDidLoadAd(ADBannerView*)
{
    MarkBannerWasLoaded();
}

void DerozADBanner::bannerViewDidFailToReceiveAd(ADBannerView*, const char* const localizedDescription)
{
    std::printf("ADBannerView error: %s\n", localizedDescription);
    // Cleared before the layout so that the failed banner moves out of sight. A later successful
    // load does not bring it back; that takes showBanner(true).
    m_ShowingBanner = false;
    MarkBannerFailedToLoad();
    layoutBannerImpl();
}

void DerozADBanner::layoutBannerImpl()
{
    UIView* const parent = m_View->superview();
    if (parent == nullptr)
        return;
    const float x = layoutXImpl(*parent);
    const float y = layoutYImpl(*parent);
    const CGSize size = m_View->sizeThatFits(parent->bounds().size);
    m_View->setBounds(CGRect{m_View->bounds().origin, size});
    // x and y are the banner's centre, while a frame starts at its top left corner, hence the half
    // sizes.
    m_View->setFrame(CGRect{{x - size.width / 2, y - size.height / 2}, size});
    parent->setNeedsLayout();
    parent->layoutIfNeeded();
}

float DerozADBanner::layoutXImpl(const UIView& parent) const
{
    const float W = static_cast<float>(parent.bounds().size.width);
    const float w = static_cast<float>(m_View->bounds().size.width);
    const bool rectangle = m_View->adType() == ADAdTypeMediumRectangle;
    if (m_BannerLayout == -1)
        return rectangle ? static_cast<float>(m_UserLayoutCenter.x) : W / 2;
    if (!rectangle)
        return W / 2;
    // Bits 2-3 pick the column. Layout 6 (binary 0110) gives 1, the right edge: a rectangle 300
    // wide in a parent 768 wide gets its centre at 768 - 150 = 618.
    switch ((m_BannerLayout >> 2) & 3)
    {
    case 0:
        return w / 2;
    case 1:
        return W - w / 2;
    case 2:
        return W / 2;
    default:
        return static_cast<float>(m_UserLayoutCenter.x);
    }
}

float DerozADBanner::layoutYImpl(const UIView& parent) const
{
    const float H = static_cast<float>(parent.bounds().size.height);
    const float h = static_cast<float>(m_View->bounds().size.height);
    // Out of sight: with H = 480 and h = 50 the centre is at 530, so the top edge is at 505, below
    // the parent.
    if (!m_ShowingBanner)
        return H + h;
    // Must come before the masks: -1 has every bit set, so a standard banner would read as 1, the
    // bottom.
    if (m_BannerLayout == -1)
        return static_cast<float>(m_UserLayoutCenter.y);
    // The same code can differ by ad type: layout 6 is 2 (centre) for a medium rectangle but 0
    // (top) for a standard banner.
    const int vertical = m_View->adType() == ADAdTypeMediumRectangle ? (m_BannerLayout & 3) : (m_BannerLayout & 1);
    switch (vertical)
    {
    case 0:
        return h / 2;
    case 1:
        return H - h / 2;
    case 2:
        return H / 2;
    default:
        return static_cast<float>(m_UserLayoutCenter.y);
    }
}

DerozInterstitialAd::DerozInterstitialAd(UIViewController* const controller, const bool autoReload)
    : m_Controller(controller), m_AutoReload(autoReload)
{
    SetLive(this, true);
    loadAD();
}

DerozInterstitialAd::~DerozInterstitialAd()
{
    SetLive(this, false);
    // Covers an ad destroyed between show and viewWillAppear, while it is still registered.
    UnregisterViewNotificationListener(this);
    unloadAD();
}

void DerozInterstitialAd::loadAD()
{
    unloadAD();
    m_Interstitial = NewWithLabel<ADInterstitialAd>(MemoryLabel::Default);
    m_Interstitial->delegate = this;
}

void DerozInterstitialAd::unloadAD()
{
    if (m_Interstitial == nullptr)
        return;
    // The delegate goes first, so that deleting the ad cannot call back into this object and start
    // another load.
    m_Interstitial->delegate = nullptr;
    DeleteWithLabel(m_Interstitial, MemoryLabel::Default);
    m_Interstitial = nullptr;
}

// With auto-reload off this leaves m_Interstitial null until reloadAD is called, whereas reloadAD
// loads again whatever the setting.
void DerozInterstitialAd::handleReloadAD()
{
    unloadAD();
    if (m_AutoReload)
        loadAD();
}

void DerozInterstitialAd::reloadAD()
{
    unloadAD();
    loadAD();
}

// Needs a non-null m_Interstitial. Listening starts before the ad is presented, so that the
// disappearance of the game's view is caught, and ends in viewWillAppear.
void DerozInterstitialAd::show()
{
    RegisterViewNotificationListener(this);
    m_DidShowAd = true;
    m_Interstitial->presentFromViewController(m_Controller);
}

bool DerozInterstitialAd::respondsToSelector(const Selector selector) const
{
    return selector == kViewDidDisappear || selector == kViewWillAppear;
}

void DerozInterstitialAd::viewDidDisappear(const NSNotification&)
{
    SetPlayerPaused(true);
}

void DerozInterstitialAd::viewWillAppear(const NSNotification&)
{
    SetPlayerPaused(false);
    UnregisterViewNotificationListener(this);
}

bool DerozInterstitialAd::interstitialAdActionShouldBegin(ADInterstitialAd*, bool)
{
    MarkInterstitialWasViewed();
    return true;
}

void DerozInterstitialAd::interstitialAdDidFail(ADInterstitialAd*, const char* const localizedDescription)
{
    std::printf("ADInterstitialAd error: %s\n", localizedDescription);
    reloadAD();
}

void DerozInterstitialAd::interstitialAdDidLoad(ADInterstitialAd*)
{
    MarkInterstitialWasLoaded();
}

void DerozInterstitialAd::interstitialAdDidUnload(ADInterstitialAd*)
{
    handleReloadAD();
}

void DerozInterstitialAd::interstitialAdActionDidFinish(ADInterstitialAd*)
{
    // Lets one show queue at most one reload: the flag is set by show and cleared here.
    if (!m_DidShowAd)
        return;
    m_DidShowAd = false;
    // Deferred because the reload deletes the ad object that is making this callback. The queued
    // pointer does not keep this object alive, which is why HandleReloadLater checks it first.
    DispatchMainAsync(&DerozInterstitialAd::HandleReloadLater, this);
}

void DerozInterstitialAd::HandleReloadLater(void* const object)
{
    DerozInterstitialAd* const ad = static_cast<DerozInterstitialAd*>(object);
    if (IsLive(ad))
        ad->handleReloadAD();
}
