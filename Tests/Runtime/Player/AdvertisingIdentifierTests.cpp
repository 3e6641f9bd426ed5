#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Mono/AdvertisingIdentifierBindings.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Player/Advertising/AdvertisingIdentifierRequest.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Support/LogCapture.h"

namespace AdvertisingTests
{
struct Answer
{
    std::string identifier;
    bool trackingEnabled;
    std::string error;
};

std::vector<Answer> gAnswers;
int gRequestsFromInside = 0;

std::string ToCpp(System::String* text)
{
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

// DerozEngine.Application/AdvertisingIdentifierCallback.
class Callback : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke(System::String* identifier, bool trackingEnabled, System::String* error)
    {
        void* arguments[] = {identifier, &trackingEnabled, error};
        DynamicInvoke(arguments);
    }
};

class Receiver : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Record(System::String* identifier, bool trackingEnabled, System::String* error)
    {
        gAnswers.push_back(Answer{ToCpp(identifier), trackingEnabled, ToCpp(error)});
    }
    void Fail(System::String*, bool, System::String*) { ThrowInvalidOperationException("no advertising today"); }
    // Asks again from inside its own delivery.
    void AskAgain(System::String* identifier, bool trackingEnabled, System::String* error)
    {
        Record(identifier, trackingEnabled, error);
        if (gRequestsFromInside-- > 0)
            Application_RequestAdvertisingIdentifierAsync(MakeDelegate("AskAgain"));
    }

    static System::Delegate* MakeDelegate(const char* method)
    {
        System::Object* const receiver = ManagedObjectNew(s_Class);
        return System::Delegate::Create(Callback::s_Class, receiver, ScriptingFindMethod(s_Class, method, 3).method);
    }
};

void RegisterImage()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ManagedImage* const image = ManagedImageCreate("AdvertisingTests", "AdvertisingTests.dll");
    RegisterManagedClass<Callback>(image, "DerozEngine", "Application/AdvertisingIdentifierCallback")
        .Parent(System::MulticastDelegate::s_Class)
        .Method<&Callback::Invoke>("Invoke");
    RegisterManagedClass<Receiver>(image, "AdvertisingTests", "Receiver")
        .Method<&Receiver::Record>("Record")
        .Method<&Receiver::Fail>("Fail")
        .Method<&Receiver::AskAgain>("AskAgain");
}

class RecordingCallback final : public AdvertisingIdentifierCallback
{
public:
    void OnAdvertisingIdentifier(AdvertisingIdentifierRequest& request, const bool trackingEnabled,
                                 const char* error) override
    {
        answers.push_back(Answer{request.GetIdentifier().c_str(), trackingEnabled, error});
    }
    std::vector<Answer> answers;
};

const char* DeviceIdentifier()
{
    return "6D92078A-8246-4BA4-AE5B-76104861E7DC";
}

bool TrackingAllowed()
{
    return true;
}

// The request record exists between the runtime's init and cleanup passes;
// the scripting layer gives it its script side.
class AdvertisingIdentifierTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gAnswers.clear();
        gRequestsFromInside = 0;
        ScriptingInitializeRuntime();
        RegisterImage();
        InitializeEngineRuntime();
        RegisterAdvertisingIdentifierBindings();
        m_Request = GetAdvertisingIdentifierRequest();
        ASSERT_NE(m_Request, nullptr);
    }

    void TearDown() override
    {
        SetAdvertisingIdentifierPlatform(AdvertisingIdentifierPlatform{});
        ShutdownEngineRuntime();
        EXPECT_EQ(GetAdvertisingIdentifierRequest(), nullptr);
    }

    AdvertisingIdentifierRequest* m_Request = nullptr;
};
} // namespace AdvertisingTests

using namespace AdvertisingTests;

TEST_F(AdvertisingIdentifierTests, EachScriptRequestIsAnsweredOnceWithinItsCall)
{
    EXPECT_TRUE(Application_RequestAdvertisingIdentifierAsync(Receiver::MakeDelegate("Record")));
    ASSERT_EQ(gAnswers.size(), 1u);
    EXPECT_EQ(m_Request->GetPendingScriptCount(), 0);

    EXPECT_TRUE(Application_RequestAdvertisingIdentifierAsync(Receiver::MakeDelegate("Record")));
    ASSERT_EQ(gAnswers.size(), 2u);
    EXPECT_EQ(m_Request->GetPendingScriptCount(), 0);

    // Without a platform identifier: an empty string and tracking off.
    EXPECT_EQ(gAnswers[1].identifier, "");
    EXPECT_FALSE(gAnswers[1].trackingEnabled);
    EXPECT_EQ(gAnswers[1].error, "");
}

TEST_F(AdvertisingIdentifierTests, ThePlatformsAnswerReachesScriptAndNativeCallers)
{
    SetAdvertisingIdentifierPlatform(AdvertisingIdentifierPlatform{&DeviceIdentifier, nullptr});
    Application_RequestAdvertisingIdentifierAsync(Receiver::MakeDelegate("Record"));
    ASSERT_EQ(gAnswers.size(), 1u);
    EXPECT_EQ(gAnswers[0].identifier, DeviceIdentifier());
    EXPECT_FALSE(gAnswers[0].trackingEnabled);

    SetAdvertisingIdentifierPlatform(AdvertisingIdentifierPlatform{&DeviceIdentifier, &TrackingAllowed});
    RecordingCallback survey;
    EXPECT_TRUE(m_Request->RequestFromNative(&survey));
    ASSERT_EQ(survey.answers.size(), 1u);
    EXPECT_EQ(survey.answers[0].identifier, DeviceIdentifier());
    EXPECT_TRUE(survey.answers[0].trackingEnabled);
    EXPECT_TRUE(m_Request->RequestFromNative(&survey));
    EXPECT_EQ(survey.answers.size(), 2u);
}

TEST_F(AdvertisingIdentifierTests, AThrowingDelegateIsLoggedAndTheNextRequestWorks)
{
    LogCapture capture;
    EXPECT_TRUE(Application_RequestAdvertisingIdentifierAsync(Receiver::MakeDelegate("Fail")));
    // Logged as a scripting exception (its message comes from the managed
    // stack-trace utility, absent here).
    EXPECT_NE(capture.Text().find("(Filename: currently not available on aot Line: -1)"), std::string::npos)
        << capture.Text();
    EXPECT_EQ(m_Request->GetPendingScriptCount(), 0);

    EXPECT_TRUE(Application_RequestAdvertisingIdentifierAsync(Receiver::MakeDelegate("Record")));
    EXPECT_EQ(gAnswers.size(), 1u);
}

TEST_F(AdvertisingIdentifierTests, ADelegateAskingAgainFromItsCallIsAnsweredOnceMore)
{
    gRequestsFromInside = 2;
    EXPECT_TRUE(Application_RequestAdvertisingIdentifierAsync(Receiver::MakeDelegate("AskAgain")));
    // The first delegate and the two it led to, each once.
    EXPECT_EQ(gAnswers.size(), 3u);
    EXPECT_EQ(m_Request->GetPendingScriptCount(), 0);
}
