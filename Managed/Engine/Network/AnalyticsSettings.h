#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
} // namespace System

namespace DerozEngine::Analytics
{
// The engine's analytics manager: the device's identifier and the advertising
// identifier the platform reported; all static.
class DerozAnalyticsManager final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static System::String* get_derozAdsId();
    static bool get_derozAdsTrackingEnabled();
    static System::String* get_deviceUniqueIdentifier();
};
} // namespace DerozEngine::Analytics

namespace DerozEngine::Connect
{
// The project's analytics settings; all static.
class DerozAnalyticsSettings final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static bool get_enabled();
    static bool get_testMode();
    static System::String* get_testEventUrl();
    static System::String* get_testConfigUrl();
};
} // namespace DerozEngine::Connect
