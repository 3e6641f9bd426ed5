#pragma once

#include <cstdint>

#include "Classes/Notifications/DerozNotifications.h"
#include "Platform/iAd/iAd.h"

// The platform side of the managed banner and interstitial ads: a banner
// placed over a parent view by a layout code and kept placed across
// rotations, and an interstitial that loads, shows and reloads. Their events
// raise the flags the next frame turns into managed calls, and the engine
// pauses while an ad covers the game. Main thread only.

// Layout -1 is fully manual; otherwise bits 0-1 are the vertical placement
// (0 top, 1 bottom, 2 centre, 3 the user centre) and bits 2-3 the horizontal
// one (0 left, 1 right, 2 centre, 3 the user centre). A standard banner uses
// bit 0 only and is always centred horizontally.
class DerozADBanner : public ADBannerViewDelegate, public DerozViewControllerListener
{
public:
    DerozADBanner(UIView* parent, int32_t layout, ADAdType type = ADAdTypeBanner);
    ~DerozADBanner() override;
    DerozADBanner(const DerozADBanner&) = delete;
    DerozADBanner& operator=(const DerozADBanner&) = delete;

    ADBannerView* view() const { return m_View; }
    bool adVisible() const { return m_ShowingBanner; }
    void layoutBanner(int32_t layout);
    void positionForUserLayout(CGPoint center);
    void showBanner(bool show);

    bool respondsToSelector(Selector selector) const override;
    void interfaceWillChangeOrientation(const NSNotification&) override;
    void interfaceDidChangeOrientation(const NSNotification&) override;

    bool bannerViewActionShouldBegin(ADBannerView* banner, bool willLeaveApplication) override;
    void bannerViewActionDidFinish(ADBannerView* banner) override;
    void bannerViewDidLoadAd(ADBannerView* banner) override;
    void bannerViewDidFailToReceiveAd(ADBannerView* banner, const char* localizedDescription) override;

private:
    void layoutBannerImpl();
    float layoutXImpl(const UIView& parent) const;
    float layoutYImpl(const UIView& parent) const;

    ADBannerView* m_View;
    CGPoint m_UserLayoutCenter = {0, 0};
    int32_t m_BannerLayout;
    bool m_ShowingBanner = false;
};

class DerozInterstitialAd : public ADInterstitialAdDelegate, public DerozViewControllerListener
{
public:
    DerozInterstitialAd(UIViewController* controller, bool autoReload);
    ~DerozInterstitialAd() override;
    DerozInterstitialAd(const DerozInterstitialAd&) = delete;
    DerozInterstitialAd& operator=(const DerozInterstitialAd&) = delete;

    ADInterstitialAd* interstitial() const { return m_Interstitial; }
    void show();
    void reloadAD();

    bool respondsToSelector(Selector selector) const override;
    void viewDidDisappear(const NSNotification&) override;
    void viewWillAppear(const NSNotification&) override;

    bool interstitialAdActionShouldBegin(ADInterstitialAd* ad, bool willLeaveApplication) override;
    void interstitialAdDidFail(ADInterstitialAd* ad, const char* localizedDescription) override;
    void interstitialAdDidLoad(ADInterstitialAd* ad) override;
    void interstitialAdDidUnload(ADInterstitialAd* ad) override;
    void interstitialAdActionDidFinish(ADInterstitialAd* ad) override;

private:
    static void HandleReloadLater(void* ad);
    void loadAD();
    void unloadAD();
    void handleReloadAD();

    ADInterstitialAd* m_Interstitial = nullptr;
    UIViewController* m_Controller;
    bool m_AutoReload;
    bool m_DidShowAd = false;
};

// The managed ad objects own banners and interstitials made with
// NewWithLabel (MemoryLabel::Default); their finalizers free them through
// these, which the player installs as the engine's ad-object hooks.
void InstallAdObjectHooks();
void RemoveAdObjectHooks();
