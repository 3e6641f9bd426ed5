#pragma once

// The engine image over the engine's internal calls, a stand-in for texture
// creation that records sizes, and a probe class whose static methods the
// tests bind callbacks to; the probe writes what it was called with to a
// journal.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Platform/Notifications.h"
#include "Managed/Engine/Platform/SocialPlatforms.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/InternalCallStandIn.h"

namespace PlatformServiceTestSupport
{
using namespace DerozEngine::SocialPlatforms;

inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

// The last array each kind of callback was given.
struct ProbeArrays
{
    System::ArrayOf<UserProfile*>* profiles = nullptr;
    System::ArrayOf<Achievement*>* achievements = nullptr;
    System::ArrayOf<Score*>* scores = nullptr;
    System::ArrayOf<AchievementDescription*>* descriptions = nullptr;
};

inline ProbeArrays& Arrays()
{
    static ProbeArrays arrays;
    return arrays;
}

class ServiceProbe final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void First() { Journal().push_back("First"); }
    static void Second() { Journal().push_back("Second"); }
    static void Throws()
    {
        Journal().push_back("Throws");
        ThrowInvalidOperationException("probe failed");
    }
    static void OnBool(bool value) { Journal().push_back(value ? "bool true" : "bool false"); }
    static void OnProfiles(System::ArrayOf<UserProfile*>* profiles)
    {
        Arrays().profiles = profiles;
        Journal().push_back("profiles " + std::to_string(profiles->Length()));
    }
    static void OnAchievements(System::ArrayOf<Achievement*>* achievements)
    {
        Arrays().achievements = achievements;
        Journal().push_back("achievements " + std::to_string(achievements->Length()));
    }
    static void OnScores(System::ArrayOf<Score*>* scores)
    {
        Arrays().scores = scores;
        Journal().push_back("scores " + std::to_string(scores->Length()));
    }
    static void OnDescriptions(System::ArrayOf<AchievementDescription*>* descriptions)
    {
        Arrays().descriptions = descriptions;
        Journal().push_back("descriptions " + std::to_string(descriptions->Length()));
    }
};

inline std::map<const DerozEngine::Texture2D*, std::string>& TextureSizes()
{
    static std::map<const DerozEngine::Texture2D*, std::string> sizes;
    return sizes;
}

inline void StandInCreateTexture(DerozEngine::Texture2D* self, int32_t width, int32_t height,
                                 DerozEngine::TextureFormat, bool, bool, void*)
{
    TextureSizes()[self] = std::to_string(width) + "x" + std::to_string(height);
}

inline std::string TextureSize(const DerozEngine::Texture2D* texture)
{
    const auto found = TextureSizes().find(texture);
    return found != TextureSizes().end() ? found->second : "none";
}

// The probe's image, once per process.
inline void RegisterServiceProbe()
{
    if (ServiceProbe::s_Class != nullptr)
        return;
    ManagedImage* const image = ManagedImageCreate("PlatformServiceTests", "PlatformServiceTests.dll");
    constexpr uint16_t kStatic = kMethodAttributePublic | kMethodAttributeStatic;
    RegisterManagedClass<ServiceProbe>(image, "PlatformServiceTests", "ServiceProbe")
        .Method<&ServiceProbe::First>("First", kStatic)
        .Method<&ServiceProbe::Second>("Second", kStatic)
        .Method<&ServiceProbe::Throws>("Throws", kStatic)
        .Method<&ServiceProbe::OnBool>("OnBool", kStatic)
        .Method<&ServiceProbe::OnProfiles>("OnProfiles", kStatic)
        .Method<&ServiceProbe::OnAchievements>("OnAchievements", kStatic)
        .Method<&ServiceProbe::OnScores>("OnScores", kStatic)
        .Method<&ServiceProbe::OnDescriptions>("OnDescriptions", kStatic);
}

inline void SetUpServiceImage()
{
    ScriptingInitializeRuntime();
    RegisterDerozEngineImage();
    RegisterAllInternalCallsOnce();
    StandInInternalCall("DerozEngine.Texture2D::Internal_Create", &StandInCreateTexture);
    RegisterServiceProbe();
}

// A delegate of class D bound to the probe's static method of that name.
template <class D>
D* ProbeDelegate(const char* methodName)
{
    for (const ManagedMethod* method : ServiceProbe::s_Class->methods)
    {
        if (method->name == methodName)
            return static_cast<D*>(System::Delegate::Create(D::s_Class, nullptr, method));
    }
    ADD_FAILURE() << "no probe method " << methodName;
    return nullptr;
}

inline System::String* Text(const char* text)
{
    return System::String::NewUtf8(text);
}

inline std::string Utf8(const System::String* text)
{
    if (text == nullptr)
        return "(null)";
    char buffer[512];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

inline DerozEngine::iOS::LocalNotification* NewNotification()
{
    DerozEngine::iOS::LocalNotification* const notification = ManagedNew<DerozEngine::iOS::LocalNotification>();
    notification->Construct();
    return notification;
}

class ServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Journal().clear();
        Arrays() = ProbeArrays{};
    }
};
} // namespace PlatformServiceTestSupport
