#pragma once

#include "Platform/UIKit/Views.h"

// The controllers above the engine view: one that rotates within the
// orientations the player settings allow, and four locked to one orientation.
class DerozViewControllerBase : public UIViewController
{
public:
    DerozViewControllerBase();

    bool shouldAutorotate() const override { return true; }
    // The information dictionary's "UIStatusBarHidden", YES when absent; read once.
    bool prefersStatusBarHidden() const;
    // 1 (light content) for the black status-bar styles, else 0; read once.
    int preferredStatusBarStyle() const;

    // The size-transition handler: the rotation to the coordinator's target
    // transform, applied only when this controller supports the target.
    // Answers whether it ran.
    // Subclasses install their own handlers by overriding them.
    virtual bool viewWillTransitionToSize(const CGSize& size, const CGAffineTransform& targetTransform);
    // Before-8.0 rotation handlers.
    virtual void willRotateToInterfaceOrientation(int orientation);
    virtual void didRotateFromInterfaceOrientation(int orientation);
    // Each lets the base class handle the event, then posts its notification.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    // Which orientation this controller is locked to (0 for the rotating one).
    virtual int lockedOrientation() const { return 0; }
};

class DerozDefaultViewController : public DerozViewControllerBase
{
public:
    // Only with automatic rotation: the orientations the settings allow.
    int supportedInterfaceOrientations() const override;
};

// Locked to one orientation; tells the application controller before it
// appears.
template <int kOrientation>
class DerozLockedViewController : public DerozViewControllerBase
{
public:
    int supportedInterfaceOrientations() const override { return 1 << kOrientation; }
    void viewWillAppear(bool animated) override;
    int lockedOrientation() const override { return kOrientation; }
};

using DerozPortraitOnlyViewController = DerozLockedViewController<1>;
using DerozPortraitUpsideDownOnlyViewController = DerozLockedViewController<2>;
using DerozLandscapeRightOnlyViewController = DerozLockedViewController<3>;
using DerozLandscapeLeftOnlyViewController = DerozLockedViewController<4>;

// The cached status-bar answers are read again (tests).
void ResetViewControllerStatusBarCache();
