/*
 * Connects listener objects to view-controller, application life-cycle and render events.
 * Registration asks a listener which selectors it answers and adds one observer for each, using a
 * static function that casts the observer back and calls the matching virtual method. Render
 * plug-ins join the life-cycle events when the main display is ready, and an array delegate passes
 * the events it receives to its members. Helpers build the notification names and the key-value
 * data of an opened URL.
 */
#include "Classes/Notifications/DerozNotifications.h"

#include <cctype>
#include <cstring>

#include "Classes/DerozAppController.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Views.h"

// The seven view and interface texts must equal what ViewNotificationNameForSelector builds from
// kViewSelectorNames. Posting and removal use these constants while registration uses the built
// name, so a difference would leave a listener silent and still registered.
const char* const kDerozViewWillAppear = "kDerozViewWillAppear";
const char* const kDerozViewDidAppear = "kDerozViewDidAppear";
const char* const kDerozViewWillDisappear = "kDerozViewWillDisappear";
const char* const kDerozViewDidDisappear = "kDerozViewDidDisappear";
const char* const kDerozViewDidLayoutSubviews = "kDerozViewDidLayoutSubviews";
const char* const kDerozInterfaceWillChangeOrientation = "kDerozInterfaceWillChangeOrientation";
const char* const kDerozInterfaceDidChangeOrientation = "kDerozInterfaceDidChangeOrientation";
const char* const kDerozDidReceiveLocalNotification = "kDerozDidReceiveLocalNotification";
const char* const kDerozDidReceiveRemoteNotification = "kDerozDidReceiveRemoteNotification";
const char* const kDerozDidRegisterForRemoteNotificationsWithDeviceToken =
    "kDerozDidRegisterForRemoteNotificationsWithDeviceToken";
const char* const kDerozDidFailToRegisterForRemoteNotificationsWithError =
    "kDerozDidFailToRegisterForRemoteNotificationsWithError";
const char* const kDerozOnOpenURL = "kDerozOnOpenURL";

namespace
{
// Indexed by DerozViewControllerListener::Selector, so the order must follow the enum. The texts
// also decide which notification each selector observes.
constexpr const char* kViewSelectorNames[DerozViewControllerListener::kSelectorCount] = {
    "viewDidLayoutSubviews:",
    "viewDidDisappear:",
    "viewWillDisappear:",
    "viewDidAppear:",
    "viewWillAppear:",
    "interfaceWillChangeOrientation:",
    "interfaceDidChangeOrientation:",
};

// A handler receives the observer and the notification but not the selector, so each selector gets
// its own instance of this template. The observer must have been registered as a
// DerozViewControllerListener pointer, because a cast from void* cannot adjust the address of
// another base.
template <int kSelector>
void DeliverViewNotification(void* const observer, const NSNotification& notification)
{
    DerozViewControllerListener& listener = *static_cast<DerozViewControllerListener*>(observer);
    switch (kSelector)
    {
    case DerozViewControllerListener::kViewDidLayoutSubviews:
        listener.viewDidLayoutSubviews(notification);
        break;
    case DerozViewControllerListener::kViewDidDisappear:
        listener.viewDidDisappear(notification);
        break;
    case DerozViewControllerListener::kViewWillDisappear:
        listener.viewWillDisappear(notification);
        break;
    case DerozViewControllerListener::kViewDidAppear:
        listener.viewDidAppear(notification);
        break;
    case DerozViewControllerListener::kViewWillAppear:
        listener.viewWillAppear(notification);
        break;
    case DerozViewControllerListener::kInterfaceWillChangeOrientation:
        listener.interfaceWillChangeOrientation(notification);
        break;
    // Index 6, kInterfaceDidChangeOrientation, lands here. A selector added to the enum needs its
    // own case, or it would be delivered as this one.
    default:
        listener.interfaceDidChangeOrientation(notification);
        break;
    }
}

// Entry i must be the instance for selector i. The array's size comes from the enum, so a selector
// added without an entry here would compile and leave a null handler.
constexpr NotificationHandler kViewHandlers[DerozViewControllerListener::kSelectorCount] = {
    &DeliverViewNotification<0>, &DeliverViewNotification<1>, &DeliverViewNotification<2>, &DeliverViewNotification<3>,
    &DeliverViewNotification<4>, &DeliverViewNotification<5>, &DeliverViewNotification<6>,
};

// Same scheme as the view handlers, with observers registered as LifeCycleListener pointers. The
// default case stands for kWillTerminate, index 5.
template <int kSelector>
void DeliverLifeCycleNotification(void* const observer, const NSNotification& notification)
{
    LifeCycleListener& listener = *static_cast<LifeCycleListener*>(observer);
    switch (kSelector)
    {
    case LifeCycleListener::kDidFinishLaunching:
        listener.didFinishLaunching(notification);
        break;
    case LifeCycleListener::kDidBecomeActive:
        listener.didBecomeActive(notification);
        break;
    case LifeCycleListener::kWillResignActive:
        listener.willResignActive(notification);
        break;
    case LifeCycleListener::kDidEnterBackground:
        listener.didEnterBackground(notification);
        break;
    case LifeCycleListener::kWillEnterForeground:
        listener.willEnterForeground(notification);
        break;
    default:
        listener.willTerminate(notification);
        break;
    }
}

constexpr NotificationHandler kLifeCycleHandlers[LifeCycleListener::kSelectorCount] = {
    &DeliverLifeCycleNotification<0>, &DeliverLifeCycleNotification<1>, &DeliverLifeCycleNotification<2>,
    &DeliverLifeCycleNotification<3>, &DeliverLifeCycleNotification<4>, &DeliverLifeCycleNotification<5>,
};

// The platform's names in the order of LifeCycleListener::Selector; entry i is observed with
// kLifeCycleHandlers[i], so both tables must change together.
const char* const* LifeCycleNotificationNames()
{
    static const char* const names[LifeCycleListener::kSelectorCount] = {
        UIApplicationDidFinishLaunchingNotification,  UIApplicationDidBecomeActiveNotification,
        UIApplicationWillResignActiveNotification,    UIApplicationDidEnterBackgroundNotification,
        UIApplicationWillEnterForegroundNotification, UIApplicationWillTerminateNotification,
    };
    return names;
}
} // namespace

// An index out of range, kSelectorCount included, gives an empty string and not null.
const char* DerozViewControllerListener::SelectorName(const Selector selector)
{
    return selector >= 0 && selector < kSelectorCount ? kViewSelectorNames[selector] : "";
}

// For "viewDidAppear:" the colon is dropped, leaving 13 characters; with the 6 of the prefix and
// the terminator the result "kDerozViewDidAppear" needs 20 bytes, so a capacity of 19 fails. On
// failure the buffer is left untouched. The selector must not be null.
bool ViewNotificationNameForSelector(const char* const selector, char* const name, const int capacity)
{
    static const char kPrefix[] = "kDeroz";
    const size_t prefixLength = sizeof(kPrefix) - 1;
    size_t length = std::strlen(selector);
    if (length > 0 && selector[length - 1] == ':')
        --length;
    // The negative test comes before the cast, which would turn a negative capacity into a huge
    // size. A selector that is empty or only a colon is refused too.
    if (length == 0 || capacity < 0 || prefixLength + length + 1 > static_cast<size_t>(capacity))
        return false;
    std::memcpy(name, kPrefix, prefixLength);
    std::memcpy(name + prefixLength, selector, length);
    // The cast to unsigned char keeps toupper defined for characters whose plain char value is
    // negative.
    name[prefixLength] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[prefixLength])));
    name[prefixLength + length] = '\0';
    return true;
}

// The sender is the root view controller, or null while there is no application controller. These
// notifications carry no user information.
void PostViewControllerNotification(const char* const name)
{
    DerozAppController* const controller = GetAppController();
    UIViewController* const root = controller != nullptr ? controller->rootViewController() : nullptr;
    NSNotificationCenter::postNotification(name, root, nullptr);
}

// The info travels as an untyped pointer, so an observer has to know its type from the name: an
// OpenURLInfo for kDerozOnOpenURL, for example, or a UILocalNotification for
// kDerozDidReceiveLocalNotification.
void PostAppControllerNotification(const char* const name, const void* const info)
{
    NSNotificationCenter::postNotification(name, UIApplication::delegate(), info);
}

// The listener is asked about its selectors only here, so a later change in its answers adds or
// removes nothing. Its base destructor does not unregister it; call
// UnregisterViewNotificationListener before the listener goes away.
void RegisterViewNotificationListener(DerozViewControllerListener* const listener)
{
    if (listener == nullptr)
        return;
    for (int i = 0; i < DerozViewControllerListener::kSelectorCount; ++i)
    {
        const auto selector = static_cast<DerozViewControllerListener::Selector>(i);
        char name[NSNotificationCenter::kMaxNotificationNameLength + 1];
        if (listener->respondsToSelector(selector) &&
            ViewNotificationNameForSelector(kViewSelectorNames[i], name, static_cast<int>(sizeof(name))))
            NSNotificationCenter::addObserver(listener, kViewHandlers[i], name, nullptr);
    }
}

// Removes by name without asking the listener what it answers, so its answers may have changed
// since registration. A selector added to the enum needs its notification listed here as well.
void UnregisterViewNotificationListener(DerozViewControllerListener* const listener)
{
    const char* const names[] = {kDerozViewDidLayoutSubviews,
                                 kDerozViewDidDisappear,
                                 kDerozViewWillDisappear,
                                 kDerozViewDidAppear,
                                 kDerozViewWillAppear,
                                 kDerozInterfaceWillChangeOrientation,
                                 kDerozInterfaceDidChangeOrientation};
    for (const char* const name : names)
        NSNotificationCenter::removeObserver(listener, name);
}

void RegisterLifeCycleListener(LifeCycleListener* const listener)
{
    if (listener == nullptr)
        return;
    for (int i = 0; i < LifeCycleListener::kSelectorCount; ++i)
    {
        if (listener->respondsToLifeCycleSelector(static_cast<LifeCycleListener::Selector>(i)))
            NSNotificationCenter::addObserver(listener, kLifeCycleHandlers[i], LifeCycleNotificationNames()[i],
                                              nullptr);
    }
}

// --- Render plug-ins

RenderPluginDelegate::~RenderPluginDelegate()
{
    // The platform keeps no dangling observer of a delegate that went away.
    NSNotificationCenter::removeObserver(this, nullptr);
}

// Registration waits for this call because a base constructor could not reach a derived class's
// respondsToLifeCycleSelector. An override must call this version, or the plug-in keeps no surface
// and is not registered here.
void RenderPluginDelegate::mainDisplayInited(DerozDisplaySurfaceBase* const surface)
{
    m_MainDisplaySurface = surface;
    RegisterLifeCycleListener(this);
}

// Replaces the earlier members. With a count of 20 the first 16 are kept and the rest dropped
// silently; zero or less empties the array. Null entries keep their slot and are skipped when
// forwarding. Members set after mainDisplayInited do not receive that call from here.
void RenderPluginArrayDelegate::setDelegateArray(RenderPluginDelegate* const* const delegates, const int count)
{
    m_Count = 0;
    for (int i = 0; i < count && m_Count < kMaxDelegates; ++i)
        m_Delegates[m_Count++] = delegates[i];
}

// The base call stores the surface and registers the array itself. The array answers every render
// selector, so the choice is made for each member in the loop.
void RenderPluginArrayDelegate::mainDisplayInited(DerozDisplaySurfaceBase* const surface)
{
    RenderPluginDelegate::mainDisplayInited(surface);
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Delegates[i] != nullptr && m_Delegates[i]->respondsToRenderSelector(kMainDisplayInited))
            m_Delegates[i]->mainDisplayInited(surface);
    }
}

void RenderPluginArrayDelegate::onBeforeMainDisplaySurfaceRecreate(const RenderingSurfaceParams* const params)
{
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Delegates[i] != nullptr && m_Delegates[i]->respondsToRenderSelector(kOnBeforeMainDisplaySurfaceRecreate))
            m_Delegates[i]->onBeforeMainDisplaySurfaceRecreate(params);
    }
}

void RenderPluginArrayDelegate::onAfterMainDisplaySurfaceRecreate()
{
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Delegates[i] != nullptr && m_Delegates[i]->respondsToRenderSelector(kOnAfterMainDisplaySurfaceRecreate))
            m_Delegates[i]->onAfterMainDisplaySurfaceRecreate();
    }
}

// Belongs to the present step and reads the members without a lock, so the array should be settled
// before frames are presented.
void RenderPluginArrayDelegate::onFrameResolved()
{
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Delegates[i] != nullptr && m_Delegates[i]->respondsToRenderSelector(kOnFrameResolved))
            m_Delegates[i]->onFrameResolved();
    }
}

// Defines one forwarder per life-cycle event. The selector must belong to the method, since it
// decides which members are called. didFinishLaunching has no forwarder because the array answers
// false for it and is never registered for it.
#define FORWARD_LIFE_CYCLE(method, selector)                                                                           \
    void RenderPluginArrayDelegate::method(const NSNotification& notification)                                         \
    {                                                                                                                  \
        for (int i = 0; i < m_Count; ++i)                                                                              \
        {                                                                                                              \
            if (m_Delegates[i] != nullptr && m_Delegates[i]->respondsToLifeCycleSelector(selector))                    \
                m_Delegates[i]->method(notification);                                                                  \
        }                                                                                                              \
    }

FORWARD_LIFE_CYCLE(didBecomeActive, kDidBecomeActive)
FORWARD_LIFE_CYCLE(willResignActive, kWillResignActive)
FORWARD_LIFE_CYCLE(didEnterBackground, kDidEnterBackground)
FORWARD_LIFE_CYCLE(willEnterForeground, kWillEnterForeground)
FORWARD_LIFE_CYCLE(willTerminate, kWillTerminate)
#undef FORWARD_LIFE_CYCLE

const char* OpenURLInfo::Find(const char* const key) const
{
    // Stops at count, because the slots beyond it hold null keys that strcmp must not see.
    for (int i = 0; i < count; ++i)
    {
        if (std::strcmp(keys[i], key) == 0)
            return values[i];
    }
    return nullptr;
}

// Packs the values that are present without gaps: with a null sourceApplication, count is 2 and
// "annotation" moves to index 1. Look entries up with Find, not by position. The strings are
// borrowed, so they must outlive the result.
OpenURLInfo MakeOpenURLInfo(const char* const url, const char* const sourceApplication, const char* const annotation)
{
    OpenURLInfo info{};
    const char* const keys[] = {"url", "sourceApplication", "annotation"};
    const char* const values[] = {url, sourceApplication, annotation};
    for (int i = 0; i < OpenURLInfo::kMaxEntries; ++i)
    {
        if (values[i] == nullptr)
            continue;
        info.keys[info.count] = keys[i];
        info.values[info.count] = values[i];
        ++info.count;
    }
    return info;
}
