/*
 * Forwards each static getter to the engine function named by its signature string and returns the
 * result unchanged. Nothing is cached here, so every read calls the engine again.
 */
#include "Managed/Engine/Network/AnalyticsSettings.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine::Analytics
{
using System::String;

String* DerozAnalyticsManager::get_derozAdsId()
{
    // The name is plain text to the compiler, so it cannot check it against the function-pointer
    // type; change both together. The parameter list is empty because the getter is static and
    // passes no object.
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.Analytics.DerozAnalyticsManager::get_derozAdsId()")();
}

bool DerozAnalyticsManager::get_derozAdsTrackingEnabled()
{
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.Analytics.DerozAnalyticsManager::get_derozAdsTrackingEnabled()")();
}

String* DerozAnalyticsManager::get_deviceUniqueIdentifier()
{
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.Analytics.DerozAnalyticsManager::get_deviceUniqueIdentifier()")();
}
} // namespace DerozEngine::Analytics

namespace DerozEngine::Connect
{
using System::String;

bool DerozAnalyticsSettings::get_enabled()
{
    // The class part of the name carries its own namespace, Connect here and Analytics above.
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.Connect.DerozAnalyticsSettings::get_enabled()")();
}

bool DerozAnalyticsSettings::get_testMode()
{
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.Connect.DerozAnalyticsSettings::get_testMode()")();
}

String* DerozAnalyticsSettings::get_testEventUrl()
{
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.Connect.DerozAnalyticsSettings::get_testEventUrl()")();
}

String* DerozAnalyticsSettings::get_testConfigUrl()
{
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.Connect.DerozAnalyticsSettings::get_testConfigUrl()")();
}
} // namespace DerozEngine::Connect
