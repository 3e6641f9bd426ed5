/*
 * Passes the application's incoming events on to the engine and to observers. Local and remote
 * notifications, device tokens and registration errors first go to the engine's notification
 * services and are then posted under their kDeroz name with a pointer to the same data. An opened
 * URL is only posted.
 */
#include "Classes/DerozAppController.h"
#include "Classes/Notifications/DerozNotifications.h"
#include "Runtime/Platform/NotificationServices.h"

void DerozAppController::applicationDidReceiveLocalNotification(const UILocalNotification& notification)
{
    QueueLocalNotification(notification);
    PostAppControllerNotification(kDerozDidReceiveLocalNotification, &notification);
}

void DerozAppController::applicationDidReceiveRemoteNotification(const PropertyValue& userInfo)
{
    QueueRemoteNotification(userInfo);
    PostAppControllerNotification(kDerozDidReceiveRemoteNotification, &userInfo);
}

void DerozAppController::applicationDidReceiveRemoteNotificationFetch(const PropertyValue& userInfo,
                                                                      const FetchCompletionHandler handler,
                                                                      void* const userData)
{
    // The plain remote path does the queueing and posting, so a fetch delivery is queued and
    // posted once, and the handler is called after both.
    applicationDidReceiveRemoteNotification(userInfo);
    // "No data": the application fetched nothing new.
    if (handler != nullptr)
        handler(1, userData);
}

void DerozAppController::applicationDidRegisterForRemoteNotificationsWithDeviceToken(
    const std::vector<uint8_t>& deviceToken)
{
    SetRemoteNotificationDeviceToken(deviceToken);
    PostAppControllerNotification(kDerozDidRegisterForRemoteNotificationsWithDeviceToken, &deviceToken);
}

void DerozAppController::applicationDidFailToRegisterForRemoteNotificationsWithError(const char* const error)
{
    SetRemoteNotificationError(error);
    PostAppControllerNotification(kDerozDidFailToRegisterForRemoteNotificationsWithError, error);
}

bool DerozAppController::applicationOpenURL(const char* const url, const char* const sourceApplication,
                                            const char* const annotation)
{
    // The info lives in this call's frame and borrows the three strings, so an observer must copy
    // what it keeps. The result is true whatever observers do.
    const OpenURLInfo info = MakeOpenURLInfo(url, sourceApplication, annotation);
    PostAppControllerNotification(kDerozOnOpenURL, &info);
    return true;
}
