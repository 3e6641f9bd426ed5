#include "Classes/DerozAppController.h"
#include "Classes/Notifications/DerozNotifications.h"

// The notification queue for scripts takes these objects once it exists;
// until then code beside the engine hears them through the notifications.

void DerozAppController::applicationDidReceiveLocalNotification(const char* const notification)
{
    PostAppControllerNotification(kDerozDidReceiveLocalNotification, notification);
}

void DerozAppController::applicationDidReceiveRemoteNotification(const char* const userInfo)
{
    PostAppControllerNotification(kDerozDidReceiveRemoteNotification, userInfo);
}

void DerozAppController::applicationDidReceiveRemoteNotificationFetch(const char* const userInfo,
                                                                      const FetchCompletionHandler handler,
                                                                      void* const userData)
{
    PostAppControllerNotification(kDerozDidReceiveRemoteNotification, userInfo);
    // "No data": the application fetched nothing new.
    if (handler != nullptr)
        handler(1, userData);
}

void DerozAppController::applicationDidRegisterForRemoteNotificationsWithDeviceToken(const void* const deviceToken)
{
    PostAppControllerNotification(kDerozDidRegisterForRemoteNotificationsWithDeviceToken, deviceToken);
}

void DerozAppController::applicationDidFailToRegisterForRemoteNotificationsWithError(const char* const error)
{
    PostAppControllerNotification(kDerozDidFailToRegisterForRemoteNotificationsWithError, error);
}

bool DerozAppController::applicationOpenURL(const char* const url, const char* const sourceApplication,
                                            const char* const annotation)
{
    const OpenURLInfo info = MakeOpenURLInfo(url, sourceApplication, annotation);
    PostAppControllerNotification(kDerozOnOpenURL, &info);
    return true;
}
