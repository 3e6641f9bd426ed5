#pragma once

#include "Platform/UIKit/Views.h"

// A stand-in for the platform's ads: a banner view and a full-screen
// interstitial that tell their delegate what happens to them. Nothing is
// fetched: tests trigger loads, failures and the user's actions. Main
// thread only.

class ADBannerView;
class ADInterstitialAd;

enum ADAdType
{
    ADAdTypeBanner = 0,
    ADAdTypeMediumRectangle = 1,
};

class ADBannerViewDelegate
{
public:
    virtual ~ADBannerViewDelegate() = default;
    virtual bool bannerViewActionShouldBegin(ADBannerView* banner, bool willLeaveApplication) = 0;
    virtual void bannerViewActionDidFinish(ADBannerView* banner) = 0;
    virtual void bannerViewDidLoadAd(ADBannerView* banner) = 0;
    virtual void bannerViewDidFailToReceiveAd(ADBannerView* banner, const char* localizedDescription) = 0;
};

class ADBannerView : public UIView
{
public:
    explicit ADBannerView(ADAdType type);
    ADAdType adType() const { return m_Type; }
    // A banner is 50 points high across the width; a medium rectangle 300 x 250.
    CGSize sizeThatFits(const CGSize& size) const;
    ADBannerViewDelegate* delegate = nullptr;
    int autoresizingMask = 0;

    // Tests: what the ad service and the user do.
    void loadAd();
    void failToLoad(const char* localizedDescription);
    // The action runs when the delegate agrees.
    bool tap(bool leavesApplication);
    void finishAction();
    bool actionInProgress() const { return m_InAction; }

private:
    ADAdType m_Type;
    bool m_InAction = false;
};

class ADInterstitialAdDelegate
{
public:
    virtual ~ADInterstitialAdDelegate() = default;
    virtual bool interstitialAdActionShouldBegin(ADInterstitialAd* ad, bool willLeaveApplication) = 0;
    virtual void interstitialAdDidFail(ADInterstitialAd* ad, const char* localizedDescription) = 0;
    virtual void interstitialAdDidLoad(ADInterstitialAd* ad) = 0;
    virtual void interstitialAdDidUnload(ADInterstitialAd* ad) = 0;
    virtual void interstitialAdActionDidFinish(ADInterstitialAd* ad) = 0;
};

class ADInterstitialAd
{
public:
    ADInterstitialAd();
    ~ADInterstitialAd();
    ADInterstitialAd(const ADInterstitialAd&) = delete;
    ADInterstitialAd& operator=(const ADInterstitialAd&) = delete;
    ADInterstitialAdDelegate* delegate = nullptr;
    void presentFromViewController(UIViewController* controller) { m_PresentedFrom = controller; }
    UIViewController* presentedFrom() const { return m_PresentedFrom; }

    // Tests.
    void load();
    void fail(const char* localizedDescription);
    void unload();
    bool view(bool leavesApplication);
    void finishAction();
    // Interstitials made and not yet freed.
    static int LiveCount();

private:
    UIViewController* m_PresentedFrom = nullptr;
};
