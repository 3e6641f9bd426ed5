#pragma once

#include <cstdint>

// NSNotificationCenter.defaultCenter: named notifications delivered at once,
// on the posting (main) thread, to the observers registered for the name and
// for the posting object or any object. Main thread only.

struct NSNotification
{
    const char* name;
    // The posting object (opaque) and its user information (opaque, owned by
    // the poster for the duration of the post).
    void* object;
    const void* userInfo;
};

using NotificationHandler = void (*)(void* observer, const NSNotification& notification);

namespace NSNotificationCenter
{
// Names longer than this are refused (logged) when adding observers.
constexpr int kMaxNotificationNameLength = 95;

// Registers handler for name; object null observes every poster. The same
// observer, handler, name and object registered twice is called twice, as
// on the platform.
void addObserver(void* observer, NotificationHandler handler, const char* name, const void* object);
// Removes every registration of the observer for name (null: for all names).
void removeObserver(void* observer, const char* name);
// Calls the matching observers in registration order. An observer added or
// removed by a handler takes effect from the next post.
void postNotification(const char* name, void* object, const void* userInfo);
// Registrations of the observer for name (null: any name).
int observerCount(const void* observer, const char* name);
// Drops every registration (tests).
void Reset();
} // namespace NSNotificationCenter
