/*
 * Checks the small answers the engine asks of its platform layer: digests, language codes, system
 * names, accelerometer samples and the anti-aliasing count. Some of these are remembered between
 * calls, such as the system language and the queued samples, so the tests reset that state before
 * relying on it. The anti-aliasing count is read through the manager context, which is why its
 * tests need a fixture that registers the engine's classes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/UIKit/Device.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Platform/PlatformAccessors.h"
#include "Runtime/Platform/SensorReports.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
std::string MD5Hex(const char* text)
{
    uint8_t digest[16];
    ComputeMD5(text, std::strlen(text), digest);
    // Sixteen bytes make 32 hexadecimal digits, and one more place holds the terminator.
    char hex[33];
    // Each step writes two digits and a zero at 2 * i, and the next step overwrites that zero; the
    // last one stays at index 32 and ends the text.
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}

TEST(PlatformAccessorsTests, MD5GivesTheReferenceDigests)
{
    // The lengths matter as well as the texts: 62 bytes leave no room for the length in the first
    // 64-byte block, so padding runs into a second, and 80 bytes span two blocks by themselves.
    const struct
    {
        const char* text;
        const char* digest;
    } vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& vector : vectors)
        EXPECT_EQ(MD5Hex(vector.text), vector.digest) << '"' << vector.text << '"';
}

TEST(PlatformAccessorsTests, LanguagesFallBackToTheirFirstTwoLetters)
{
    // The full name counts before its first two letters: "zh-HK" gives 41 while "zh-TW" gives 6.
    // Unknown, one-letter and empty names all give 42.
    const struct
    {
        const char* name;
        int code;
    } cases[] = {{"en", 10}, {"pt-BR", 28},     {"zh-TW", 6},   {"zh-Hant", 41}, {"zh-HK", 41},
                 {"nb", 26}, {"iw-IL", 17},     {"xx", 42},     {"x", 42},       {"", 42},
                 {"vi", 39}, {"zh-Hans-CN", 6}, {"sr-Latn", 31}};
    for (const auto& test : cases)
        EXPECT_EQ(LanguageCodeForName(test.name), test.code) << test.name;

    // The system language is the first preferred one, kept once asked.
    const DeviceProfile saved = GetDeviceProfile();
    DeviceProfile profile = saved;
    std::snprintf(profile.languages[0], sizeof(profile.languages[0]), "%s", "pt-BR");
    SetDeviceProfile(profile);
    ResetPlatformAccessorCaches();
    EXPECT_EQ(GetSystemLanguage(), 28);
    profile.languageCount = 0;
    SetDeviceProfile(profile);
    // Still 28 although the profile now lists no language, because the first answer is cached;
    // only after the reset does the empty list give 42.
    EXPECT_EQ(GetSystemLanguage(), 28);
    ResetPlatformAccessorCaches();
    EXPECT_EQ(GetSystemLanguage(), 42);
    SetDeviceProfile(saved);
    ResetPlatformAccessorCaches();
}

TEST(PlatformAccessorsTests, SystemAnswersComeFromTheProfileAndTheMachine)
{
    EXPECT_EQ(std::string(GetOperatingSystemName()), std::string("iOS ") + GetDeviceProfile().systemVersion);
    EXPECT_STRNE(GetProcessorTypeName(), "");
    EXPECT_FALSE(IsMousePresent());
    EXPECT_TRUE(IsDisplayRenderedByEngine(0));
    EXPECT_FALSE(IsDisplayRenderedByEngine(1));
}

TEST(PlatformAccessorsTests, TheAccelerometerQueueKeepsOneFramesFirst120Samples)
{
    ResetTouchInput();
    ResetSensorReadings();
    // The loop includes its upper bound, so it queues 121 samples, one more than fit. A step of
    // 0.0625 is an exact binary fraction, so the time differences can be compared for equality.
    for (int i = 0; i <= kMaxAccelerometerSamples; ++i)
        QueueAccelerometerSample(static_cast<float>(i), 0.0f, 1.0f, 10.0 + i * 0.0625);
    ASSERT_EQ(GetAccelerometerSampleCount(), kMaxAccelerometerSamples);
    AccelerometerSample samples[kMaxAccelerometerSamples];
    ASSERT_EQ(CopyAccelerometerSamples(samples, kMaxAccelerometerSamples), kMaxAccelerometerSamples);
    // The first sample has none before it to measure from, so its time difference is 0.
    EXPECT_EQ(samples[0].deltaTime, 0.0f);
    EXPECT_EQ(samples[1].deltaTime, 0.0625f);
    EXPECT_EQ(samples[119].x, 119.0f);
    // The dropped sample is still the last one.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    GetLastAcceleration(&x, &y, &z);
    EXPECT_EQ(x, 120.0f);

    // A sample of a later frame starts the queue again.
    PublishTouchesForFrame();
    QueueAccelerometerSample(1.0f, 2.0f, 3.0f, 20.0);
    // One sample is copied although the array has room for 120; the places after the first still
    // hold the earlier frame's values.
    ASSERT_EQ(CopyAccelerometerSamples(samples, kMaxAccelerometerSamples), 1);
    EXPECT_EQ(samples[0].y, 2.0f);
    ClearAccelerometerQueue();
    EXPECT_EQ(GetAccelerometerSampleCount(), 0);
}

class QualityAccessorTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        ManagerContext::InitializeClassIDs();
    }
    void TearDown() override
    {
        // Taken out of the context before the base teardown, so the context does not keep a
        // pointer to settings that are going away.
        SetManagerInContext(kQualitySettings, nullptr);
        ObjectModelTest::TearDown();
    }
    void RegisterClasses() override { RegisterAllClasses(); }
};

TEST_F(QualityAccessorTests, AntiAliasingSamplesAreClampedToFour)
{
    // With no quality settings in the context the answer is 0.
    EXPECT_EQ(GetTargetAntiAliasingSamples(), 0);
    QualitySettings* const quality = static_cast<QualitySettings*>(
        Object::CreateByClassID(QualitySettings::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
    ASSERT_TRUE(SetManagerInContext(kQualitySettings, quality));
    QualitySettings::QualitySettingList levels(2);
    levels[0].antiAliasing = 2;
    levels[1].antiAliasing = 8;
    // The second argument picks the current level: level 1 asks for 8 samples and is cut to 4,
    // while level 0 asks for 2 and keeps them.
    quality->SetLevels(levels, 1, 0);
    EXPECT_EQ(GetTargetAntiAliasingSamples(), 4);
    quality->SetLevels(levels, 0, 0);
    EXPECT_EQ(GetTargetAntiAliasingSamples(), 2);
}
} // namespace
