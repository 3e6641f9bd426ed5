/*
 * Tests the managed CloudService class down to the native handler behind it, with a local web
 * server at the far end. The fixture brings up the scripting runtime, registers a managed class
 * that can receive a callback, and installs a manager working in a temporary folder. Services made
 * through NewService are remembered, so that TearDown can dispose of them before the manager goes.
 * Since no player loop runs here, the network tests call the handler's Update themselves until the
 * server or the callback has seen what they expect.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Network/CloudService.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Network/CloudWebService/CloudServiceHandler.h"
#include "Runtime/Network/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Support/Eventually.h"
#include "Support/LogCapture.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Network/CloudWebService/CloudTestSupport.h"
#include "Tests/Runtime/Platform/WebTestServer.h"

namespace
{
using namespace DerozEngine::Cloud::Service;
using DerozEngine::CloudWebService::CloudServiceHandler;
using System::String;

std::filesystem::path gBindingDocuments;

// Passing the length explicitly lets zero characters inside the text through, which the restore
// test depends on.
String* Text(const std::string& text)
{
    return String::NewUtf8(text.data(), text.size());
}

// The text of an ASCII managed string, zero characters included.
std::string Ascii(String* text)
{
    // A visible marker keeps a missing string apart from an empty one in comparisons and in
    // failure output.
    if (text == nullptr)
        return "<null>";
    std::string ascii;
    // The cast keeps only the low byte of a UTF-16 unit, so the result is right for ASCII text
    // alone.
    for (int32_t i = 0; i < text->GetLength(); ++i)
        ascii.push_back(static_cast<char>(text->GetChars()[i]));
    return ascii;
}

// Told by the engine when a download ends.
class DownloadTarget final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Folds the four arguments into one line, so that a test compares a whole call at once: file
    // "config" with ETag "v1" in quotes, changed, status 200 gives config "v1" changed 200.
    void Downloaded(String* fileName, String* etag, const bool changed, const int32_t status)
    {
        calls.push_back(Ascii(fileName) + " " + Ascii(etag) + (changed ? " changed " : " same ") +
                        std::to_string(status));
    }
    // Static, so a test can read the calls without the object. They outlive a test for the same
    // reason, and SetUp has to clear them.
    static inline std::vector<std::string> calls;
};

class CloudServiceBindingsTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        ManagerContext::InitializeClassIDs();
        InitializeFileSystem();
        InstalliPhoneWWW();
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterAllInternalCalls();
        // The image can still be there from an earlier test in the same process. The lookup keeps
        // the class from being registered a second time.
        if (ManagedImageFind("CloudBindingTests") == nullptr)
            RegisterManagedClass<DownloadTarget>(ManagedImageCreate("CloudBindingTests", "CloudBindingTests.dll"), "",
                                                 "DownloadTarget")
                .Method<&DownloadTarget::Downloaded>("Downloaded");
        DownloadTarget::calls.clear();
        char pattern[] = "/tmp/deroz-cloud-bindings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        gBindingDocuments = pattern;
        SetDocumentsFolderPathSource([] { return EngineString(gBindingDocuments.c_str()); });
        m_Manager = static_cast<CloudWebServicesManager*>(Object::CreateByClassID(
            CloudWebServicesManager::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        ASSERT_NE(m_Manager, nullptr);
        ASSERT_TRUE(SetManagerInContext(kCloudWebServicesManager, m_Manager));
    }
    void TearDown() override
    {
        // Services let go of their handlers while the manager still exists. One that a test has
        // already disposed of is in this list too, which is fine because a second Dispose does
        // nothing.
        for (CloudService* service : m_Services)
            service->Dispose();
        Object::DeleteLocked(m_Manager);
        for (int index = 0; index < ManagerContext::kManagerCount; ++index)
            SetManagerInContext(index, nullptr);
        SetDocumentsFolderPathSource(nullptr);
        WWW::SetPlatformFactory(nullptr);
        std::filesystem::remove_all(gBindingDocuments);
        CleanupFileSystem();
        ObjectModelTest::TearDown();
    }
    void RegisterClasses() override
    {
        ObjectModelTest::RegisterClasses();
        RegisterClassCallbacks(
            CloudWebServicesManager::kClassID, [] { CloudWebServicesManager::RegisterClassInfo(); }, nullptr, nullptr,
            nullptr);
    }

    // Tests should create services here and not with CloudService::New, or TearDown will not
    // dispose of them.
    CloudService* NewService(const CloudServiceType type)
    {
        CloudService* const service = CloudService::New(type);
        m_Services.push_back(service);
        return service;
    }
    // Gives the native object behind a service so that a test can run its updates. The service
    // must hold a handler: m_Ptr is null after Dispose and for the Unknown type, and would be
    // dereferenced here.
    static CloudServiceHandler& HandlerOf(CloudService* service)
    {
        return *static_cast<CloudServiceHandler*>(service->m_Ptr);
    }

    CloudWebServicesManager* m_Manager = nullptr;
    std::vector<CloudService*> m_Services;
};

TEST_F(CloudServiceBindingsTests, NullArgumentsAreNamedBeforeAMissingHandlerIs)
{
    LogCapture log;
    // The Unknown type gets no handler, but the managed object is still created. The failure shows
    // only in the log and in the null m_Ptr.
    CloudService* const service = NewService(CloudServiceType::Unknown);
    EXPECT_EQ(service->m_Ptr, nullptr);
    EXPECT_NE(log.Text().find("Unable to initialize CloudServiceHandler"), std::string::npos) << log.Text();

    CloudServiceConfig* const config = ManagedNew<CloudServiceConfig>();
    // The first nine rows pass a null argument to a service that has no handler either, and expect
    // the argument to be named: that check has to come first. The other nine pass usable arguments
    // and so reach the handler check. The row with a config and null headers belongs to those,
    // which shows that missing headers are not an error.
    const struct
    {
        const char* message;
        std::function<void()> call;
    } cases[] = {
        {"ProjectId is null", [&] { service->Initialize(nullptr); }},
        {"sessionInfo is null", [&] { service->StartEventHandler(nullptr, 1, 1); }},
        {"serviceConfig is null", [&] { service->StartEventDispatcher(nullptr, nullptr); }},
        {"eventData is null", [&] { service->QueueEvent(nullptr, CloudEventFlags::None); }},
        {"fileName is null", [&] { service->SaveFileFromServer(nullptr, Text("u"), nullptr, nullptr, nullptr); }},
        {"url is null", [&] { service->SaveFileFromServer(Text("f"), nullptr, nullptr, nullptr, nullptr); }},
        {"fileName is null", [&] { service->SaveFile(nullptr, Text("d")); }},
        {"data is null", [&] { service->SaveFile(Text("f"), nullptr); }},
        {"fileName is null", [&] { service->RestoreFile(nullptr); }},
        {"CloudServiceHandler has already been destroyed", [&] { service->Initialize(Text("project")); }},
        {"CloudServiceHandler has already been destroyed", [&] { service->PauseEventHandler(true); }},
        {"CloudServiceHandler has already been destroyed", [&] { service->StopEventHandler(); }},
        {"CloudServiceHandler has already been destroyed", [&] { service->StartEventDispatcher(config, nullptr); }},
        {"CloudServiceHandler has already been destroyed", [&] { service->PauseEventDispatcher(); }},
        {"CloudServiceHandler has already been destroyed", [&] { service->StopEventDispatcher(); }},
        {"CloudServiceHandler has already been destroyed", [&] { service->ResetNetworkRetryIndex(); }},
        {"CloudServiceHandler has already been destroyed", [&] { service->RestoreFile(Text("f")); }},
        {"CloudServiceHandler has already been destroyed", [&] { service->get_serviceFolderName(); }},
    };
    for (const auto& each : cases)
    {
        SCOPED_TRACE(each.message);
        System::Exception* const raised = RaisedManagedException(each.call);
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(ManagedExceptionMessage(raised), each.message);
        // Null arguments are reported with this class as well, not with an argument exception, so
        // managed code that catches by type sees no difference between the two kinds.
        EXPECT_EQ(raised->GetManagedClass()->name, std::string("NullReferenceException"));
    }
}

TEST_F(CloudServiceBindingsTests, ServicesShareTheHandlerUntilEachIsDestroyed)
{
    CloudService* const first = NewService(CloudServiceType::Analytics);
    CloudService* const second = NewService(CloudServiceType::Analytics);
    ASSERT_NE(first->m_Ptr, nullptr);
    EXPECT_EQ(first->m_Ptr, second->m_Ptr);
    // Initialized through one service, the handler is ready for the other: the last line of the
    // test saves through the second, which never called Initialize.
    ASSERT_TRUE(first->Initialize(Text("project")));

    first->Dispose();
    // The repeated call must not release the handler again, since the reference it would take away
    // belongs to the second service.
    first->Dispose();
    EXPECT_EQ(first->m_Ptr, nullptr);
    System::Exception* const raised = RaisedManagedException([&] { first->StopEventHandler(); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(raised), "CloudServiceHandler has already been destroyed");
    EXPECT_TRUE(second->SaveFile(Text("kept"), Text("still here")));
}

TEST_F(CloudServiceBindingsTests, FilesRestoreWithTheirExactBytes)
{
    CloudService* const service = NewService(CloudServiceType::Analytics);
    ASSERT_TRUE(service->Initialize(Text("project")));
    EXPECT_EQ(Ascii(service->get_serviceFolderName()),
              (gBindingDocuments / "Deroz" / "project" / "Analytics").string());

    // A file that does not exist gives null, not an exception and not an empty string.
    EXPECT_EQ(service->RestoreFile(Text("missing")), nullptr);
    // The length is needed because a string built from the literal alone would stop at the zero.
    // It counts 6 + 1 + 5 = 12.
    const std::string withZero("before\0after", 12);
    ASSERT_TRUE(service->SaveFile(Text("state"), Text(withZero)));
    String* const restored = service->RestoreFile(Text("state"));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetLength(), 12);
    EXPECT_EQ(Ascii(restored), withZero);
}

TEST_F(CloudServiceBindingsTests, HeadersFlattenToPairsInEnumerationOrder)
{
    EXPECT_EQ(CloudService::FlattenHeaders(nullptr), nullptr);
    HeaderDictionary* const headers = ManagedNew<HeaderDictionary>();
    headers->Add(Text("b"), Text("2"));
    headers->Add(Text("a"), Text("1"));
    headers->Add(Text("c"), Text(""));
    // Keys stand at even places and their values right behind, so three entries give six elements.
    // The keys were added as b, a, c to tell enumeration order from sorted order, and the empty
    // value still takes up its place.
    System::ArrayOf<String*>* const flat = CloudService::FlattenHeaders(headers);
    ASSERT_NE(flat, nullptr);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < flat->Length(); ++i)
        texts.push_back(Ascii((*flat)[i]));
    EXPECT_EQ(texts, (std::vector<std::string>{"b", "2", "a", "1", "c", ""}));
}

// The configuration's numbers, keys and URL and the header pairs reach the
// dispatcher: a queued urgent event is posted with them.
TEST_F(CloudServiceBindingsTests, QueuedEventsArePostedAsTheManagedConfigurationSays)
{
    FakeCloudClock clock;
    std::mutex mutex;
    std::vector<WebTestServer::Request> posts;
    WebTestServer server(
        [&](const WebTestServer::Request& request, const int socket)
        {
            {
                // The lock covers only the push and is free again before the answer goes out.
                const std::lock_guard<std::mutex> lock(mutex);
                posts.push_back(request);
            }
            WebTestServer::Respond(socket, "200 OK", "", "");
        });

    CloudService* const service = NewService(CloudServiceType::Analytics);
    ASSERT_TRUE(service->Initialize(Text("project")));
    ASSERT_TRUE(service->StartEventHandler(Text("{\"user\":\"u\"}"), 10, 1));
    CloudServiceConfig* const config = ManagedNew<CloudServiceConfig>();
    config->set_eventsPerRequest(5);
    config->set_sessionExpirySeconds(3600);
    config->set_continuousRequests(0);
    config->set_continuousDelaySeconds(1);
    // The two keys name the parts of the posted body. With the session text and the single event
    // below, it reads {"head":{"user":"u"},"list":[{"n":7}]}.
    config->set_headerKey(Text("head"));
    config->set_eventsKey(Text("list"));
    config->set_url(Text(server.Url("/collect")));
    System::ArrayOf<int32_t>* const retries =
        System::ArrayOf<int32_t>::From(System::Array::New(ManagedClassOf<int32_t>(), 1));
    (*retries)[0] = 1;
    config->set_retryIntervals(retries);
    HeaderDictionary* const headers = ManagedNew<HeaderDictionary>();
    headers->Add(Text("X-One"), Text("1"));
    headers->Add(Text("X-Two"), Text("2"));
    headers->Add(Text("X-Three"), Text("3"));
    ASSERT_TRUE(service->StartEventDispatcher(config, headers));
    ASSERT_TRUE(service->QueueEvent(Text("{\"n\":7}"), CloudEventFlags::HighPriority));

    CloudServiceHandler& handler = HandlerOf(service);
    // One turn stands for a frame: it moves the fake clock on by 1 and runs one update. The server
    // handler fills the vector, so it is looked at under the lock.
    ASSERT_TRUE(Eventually(
        [&]
        {
            clock.Advance(1);
            handler.Update();
            const std::lock_guard<std::mutex> lock(mutex);
            return !posts.empty();
        }));
    // Held to the end of the test, because post refers into the vector and another push could move
    // its elements. Being declared after the server, the lock is released before the server is
    // destroyed.
    const std::lock_guard<std::mutex> lock(mutex);
    const WebTestServer::Request& post = posts.front();
    EXPECT_EQ(post.Path(), "/collect");
    for (const char* name : {"X-One", "X-Two", "X-Three"})
        EXPECT_TRUE(post.HasHeader(name)) << name << "\n" << post.head;
    // parse throws on text that is not valid JSON, so a broken body fails the test here already.
    const nlohmann::json body = nlohmann::json::parse(post.body);
    EXPECT_EQ(body["head"]["user"], "u");
    ASSERT_EQ(body["list"].size(), 1u);
    EXPECT_EQ(body["list"][0]["n"], 7);
}

TEST_F(CloudServiceBindingsTests, ADownloadSendsTheHeadersAndCallsTheNamedMethod)
{
    std::mutex mutex;
    std::string head;
    WebTestServer server(
        [&](const WebTestServer::Request& request, const int socket)
        {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                head = request.head;
            }
            WebTestServer::Respond(socket, "200 OK", "ETag: \"v1\"\r\n", "{\"on\":true}");
        });
    CloudService* const service = NewService(CloudServiceType::Analytics);
    ASSERT_TRUE(service->Initialize(Text("project")));
    HeaderDictionary* const headers = ManagedNew<HeaderDictionary>();
    headers->Add(Text("X-Platform"), Text("Linux"));
    DownloadTarget* const target = ManagedNew<DownloadTarget>();
    // The callback is found by its text name, which must match the one given to Method in SetUp.
    ASSERT_TRUE(
        service->SaveFileFromServer(Text("config"), Text(server.Url("/config")), headers, target, Text("Downloaded")));

    CloudServiceHandler& handler = HandlerOf(service);
    ASSERT_TRUE(Eventually(
        [&]
        {
            handler.Update();
            // The vector has no lock, so this relies on the callback being made inside Update, on
            // this thread.
            return !DownloadTarget::calls.empty();
        }));
    // No If-None-Match header was sent, so there was nothing for the ETag to equal and the file
    // counts as changed.
    EXPECT_EQ(DownloadTarget::calls, (std::vector<std::string>{"config \"v1\" changed 200"}));
    EXPECT_EQ(Ascii(service->RestoreFile(Text("config"))), "{\"on\":true}");
    const std::lock_guard<std::mutex> lock(mutex);
    // The line breaks on both sides make this match a whole header line, so a longer name or value
    // that merely contains the text does not pass.
    EXPECT_NE(head.find("\r\nX-Platform: Linux\r\n"), std::string::npos) << head;
}
} // namespace
