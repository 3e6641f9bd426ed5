#include "Platform/UIKit/Notifications.h"

#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
struct NotificationRegistration
{
    void* observer;
    NotificationHandler handler;
    const void* object;
    char name[NSNotificationCenter::kMaxNotificationNameLength + 1];
};

dynamic_array<NotificationRegistration>& Registrations()
{
    static dynamic_array<NotificationRegistration> registrations(MemoryLabel::Default);
    return registrations;
}
} // namespace

namespace NSNotificationCenter
{
void addObserver(void* const observer, const NotificationHandler handler, const char* const name,
                 const void* const object)
{
    if (handler == nullptr || name == nullptr)
        return;
    const size_t length = std::strlen(name);
    if (length > static_cast<size_t>(kMaxNotificationNameLength))
    {
        ErrorString(FormatString("Notification name too long (%zu bytes)", length));
        return;
    }
    NotificationRegistration registration{observer, handler, object, {}};
    std::memcpy(registration.name, name, length + 1);
    Registrations().push_back(registration);
}

void removeObserver(void* const observer, const char* const name)
{
    dynamic_array<NotificationRegistration>& registrations = Registrations();
    size_t kept = 0;
    for (size_t i = 0; i < registrations.size(); ++i)
    {
        const NotificationRegistration& entry = registrations[i];
        const bool matches = entry.observer == observer && (name == nullptr || std::strcmp(entry.name, name) == 0);
        if (!matches)
            registrations[kept++] = entry;
    }
    registrations.resize_uninitialized(kept);
}

void postNotification(const char* const name, void* const object, const void* const userInfo)
{
    if (name == nullptr)
        return;
    // Handlers may register or remove observers: deliver to a snapshot.
    dynamic_array<NotificationRegistration> matching(MemoryLabel::TempAlloc);
    for (const NotificationRegistration& entry : Registrations())
    {
        if (std::strcmp(entry.name, name) == 0 && (entry.object == nullptr || entry.object == object))
            matching.push_back(entry);
    }
    const NSNotification notification{name, object, userInfo};
    for (const NotificationRegistration& entry : matching)
        entry.handler(entry.observer, notification);
}

int observerCount(const void* const observer, const char* const name)
{
    int count = 0;
    for (const NotificationRegistration& entry : Registrations())
    {
        if (entry.observer == observer && (name == nullptr || std::strcmp(entry.name, name) == 0))
            ++count;
    }
    return count;
}

void Reset()
{
    Registrations().clear_dealloc();
}
} // namespace NSNotificationCenter
