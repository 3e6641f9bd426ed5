#pragma once

#include "Platform/UIKit/Notifications.h"

struct DerozDisplaySurfaceBase;
struct RenderingSurfaceParams;

// The notifications the root view controller and the application delegate
// post for code that lives beside the engine, and the listener and
// render-plugin interfaces that code implements. Main thread only, except
// onFrameResolved (the present step).

extern const char* const kDerozViewWillAppear;
extern const char* const kDerozViewDidAppear;
extern const char* const kDerozViewWillDisappear;
extern const char* const kDerozViewDidDisappear;
extern const char* const kDerozViewDidLayoutSubviews;
extern const char* const kDerozInterfaceWillChangeOrientation;
extern const char* const kDerozInterfaceDidChangeOrientation;
extern const char* const kDerozDidReceiveLocalNotification;
extern const char* const kDerozDidReceiveRemoteNotification;
extern const char* const kDerozDidRegisterForRemoteNotificationsWithDeviceToken;
extern const char* const kDerozDidFailToRegisterForRemoteNotificationsWithError;
extern const char* const kDerozOnOpenURL;

// Optional handlers: a listener answers the selectors it implements.
class DerozViewControllerListener
{
public:
    enum Selector
    {
        kViewDidLayoutSubviews,
        kViewDidDisappear,
        kViewWillDisappear,
        kViewDidAppear,
        kViewWillAppear,
        kInterfaceWillChangeOrientation,
        kInterfaceDidChangeOrientation,
        kSelectorCount,
    };
    // The selector's name ("viewDidAppear:").
    static const char* SelectorName(Selector selector);

    virtual ~DerozViewControllerListener() = default;
    virtual bool respondsToSelector(Selector) const { return false; }
    virtual void viewDidLayoutSubviews(const NSNotification&) {}
    virtual void viewDidDisappear(const NSNotification&) {}
    virtual void viewWillDisappear(const NSNotification&) {}
    virtual void viewDidAppear(const NSNotification&) {}
    virtual void viewWillAppear(const NSNotification&) {}
    virtual void interfaceWillChangeOrientation(const NSNotification&) {}
    virtual void interfaceDidChangeOrientation(const NSNotification&) {}
};

class LifeCycleListener
{
public:
    enum Selector
    {
        kDidFinishLaunching,
        kDidBecomeActive,
        kWillResignActive,
        kDidEnterBackground,
        kWillEnterForeground,
        kWillTerminate,
        kSelectorCount,
    };

    virtual ~LifeCycleListener() = default;
    virtual bool respondsToLifeCycleSelector(Selector) const { return false; }
    virtual void didFinishLaunching(const NSNotification&) {}
    virtual void didBecomeActive(const NSNotification&) {}
    virtual void willResignActive(const NSNotification&) {}
    virtual void didEnterBackground(const NSNotification&) {}
    virtual void willEnterForeground(const NSNotification&) {}
    virtual void willTerminate(const NSNotification&) {}
};

// "kDeroz" and the selector's name with its first letter in upper case and
// without the colon; false when it does not fit.
bool ViewNotificationNameForSelector(const char* selector, char* name, int capacity);

void PostViewControllerNotification(const char* name);
void PostAppControllerNotification(const char* name, const void* info);

// Observes, for each selector the listener answers, its notification.
void RegisterViewNotificationListener(DerozViewControllerListener* listener);
// Removes the listener from all seven view-controller notifications.
void UnregisterViewNotificationListener(DerozViewControllerListener* listener);
void RegisterLifeCycleListener(LifeCycleListener* listener);

// The render plug-in interface: mainDisplayInited is required; the rest are
// answered by respondsToRenderSelector.
class RenderPluginDelegate : public LifeCycleListener
{
public:
    enum RenderSelector
    {
        kMainDisplayInited,
        kOnBeforeMainDisplaySurfaceRecreate,
        kOnAfterMainDisplaySurfaceRecreate,
        kOnFrameResolved,
    };

    RenderPluginDelegate() : m_MainDisplaySurface(nullptr) {}
    ~RenderPluginDelegate() override;
    virtual bool respondsToRenderSelector(RenderSelector selector) const { return selector == kMainDisplayInited; }
    // Keeps the surface and registers as a life-cycle listener.
    virtual void mainDisplayInited(DerozDisplaySurfaceBase* surface);
    virtual void onBeforeMainDisplaySurfaceRecreate(const RenderingSurfaceParams*) {}
    virtual void onAfterMainDisplaySurfaceRecreate() {}
    virtual void onFrameResolved() {}
    DerozDisplaySurfaceBase* mainDisplaySurface() const { return m_MainDisplaySurface; }

private:
    DerozDisplaySurfaceBase* m_MainDisplaySurface;
};

// Forwards every message, in array order, to the members that answer it.
// The members stay owned by the caller.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    static constexpr int kMaxDelegates = 16;

    RenderPluginArrayDelegate() : m_Delegates{}, m_Count(0) {}
    // Keeps at most kMaxDelegates members.
    void setDelegateArray(RenderPluginDelegate* const* delegates, int count);
    int delegateCount() const { return m_Count; }
    RenderPluginDelegate* delegateAt(int index) const
    {
        return index >= 0 && index < m_Count ? m_Delegates[index] : nullptr;
    }

    bool respondsToRenderSelector(RenderSelector) const override { return true; }
    bool respondsToLifeCycleSelector(Selector selector) const override { return selector != kDidFinishLaunching; }
    void mainDisplayInited(DerozDisplaySurfaceBase* surface) override;
    void onBeforeMainDisplaySurfaceRecreate(const RenderingSurfaceParams* params) override;
    void onAfterMainDisplaySurfaceRecreate() override;
    void onFrameResolved() override;
    void didBecomeActive(const NSNotification& notification) override;
    void willResignActive(const NSNotification& notification) override;
    void didEnterBackground(const NSNotification& notification) override;
    void willEnterForeground(const NSNotification& notification) override;
    void willTerminate(const NSNotification& notification) override;

private:
    RenderPluginDelegate* m_Delegates[kMaxDelegates];
    int m_Count;
};

// The user information of kDerozOnOpenURL: keys "url", "sourceApplication"
// and "annotation", each present only when its value is not null.
struct OpenURLInfo
{
    static constexpr int kMaxEntries = 3;
    int count;
    const char* keys[kMaxEntries];
    const char* values[kMaxEntries];
    // The value of a key, or null.
    const char* Find(const char* key) const;
};
OpenURLInfo MakeOpenURLInfo(const char* url, const char* sourceApplication, const char* annotation);
