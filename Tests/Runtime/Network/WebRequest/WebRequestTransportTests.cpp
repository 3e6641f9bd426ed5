#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Network/WebRequest/DownloadHandler.h"
#include "Runtime/Network/WebRequest/StatusHelper.h"
#include "Runtime/Network/WebRequest/UploadHandler.h"
#include "Runtime/Network/WebRequest/WebRequestTransport.h"
#include "Tests/Runtime/Platform/WebTestServer.h"

namespace
{
std::string Text(const DownloadHandler& handler)
{
    return std::string(reinterpret_cast<const char*>(handler.GetData()), handler.GetDataLength());
}

// A body source that says it has bytes but cannot give them.
class UnreadableUpload final : public UploadHandler
{
public:
    void ResetPosition() override {}
    uint32_t Read(void*, uint32_t, uint32_t) override { return kReadError; }
    uint64_t GetBytesRemaining() const override { return 10; }
    const uint8_t* GetData() const override { return nullptr; }
    uint64_t GetPosition() const override { return 0; }
    float GetProgress() const override { return 0.0f; }
};

struct Response
{
    StatusHelper status;
    CaseInsensitiveHeaderMap headers;
    WebResponseReceiver receiver{&status, &headers, nullptr};
};

TEST(WebRequestTransportTests, RawUploadReadsToItsEndAndRefusesWithoutABody)
{
    const char body[] = "abc";
    UploadHandlerRaw upload(body, 3);
    char out[8] = {};
    EXPECT_EQ(upload.Read(out, 2, 1), 2u);
    EXPECT_FLOAT_EQ(upload.GetProgress(), 2.0f / 3.0f);
    EXPECT_EQ(upload.Read(out + 2, 1, 5), 1u);
    EXPECT_EQ(std::string(out), "abc");
    EXPECT_EQ(upload.Read(out, 1, 1), 0u);
    EXPECT_EQ(upload.GetBytesRemaining(), 0u);
    upload.ResetPosition();
    EXPECT_EQ(upload.GetBytesRemaining(), 3u);

    UploadHandlerRaw empties[] = {{nullptr, 5}, {body, 0}};
    for (UploadHandlerRaw& handler : empties)
    {
        EXPECT_EQ(handler.Read(out, 1, 1), UploadHandler::kReadError);
        EXPECT_EQ(handler.GetData(), nullptr);
        EXPECT_FLOAT_EQ(handler.GetProgress(), 1.0f);
    }
}

TEST(WebRequestTransportTests, BufferProgressIsHalfWithoutALengthAndWholeOnceComplete)
{
    DownloadHandlerBuffer buffer;
    EXPECT_FLOAT_EQ(buffer.GetProgress(), 0.5f);
    buffer.ReceiveContentLength(100);
    buffer.ReceiveData("0123456789", 10);
    EXPECT_FLOAT_EQ(buffer.GetProgress(), 0.1f);
    buffer.ReceiveContentLength(50); // never shrinks
    EXPECT_EQ(buffer.GetExpectedLength(), 100u);
    buffer.CompleteContent();
    EXPECT_FLOAT_EQ(buffer.GetProgress(), 1.0f);
    EXPECT_EQ(buffer.GetTotalReceived(), 10u);
}

TEST(WebRequestTransportTests, StatusClassesOfCodes)
{
    struct Case
    {
        int64_t code;
        bool redirect;
        bool final;
        bool error;
    };
    for (const Case& c : std::vector<Case>{{100, false, false, false},
                                           {200, false, true, false},
                                           {301, true, false, false},
                                           {304, false, true, false},
                                           {306, false, true, false},
                                           {307, true, false, false},
                                           {399, false, true, false},
                                           {400, false, true, true}})
    {
        StatusHelper status;
        status.SetStatusCode(c.code);
        EXPECT_EQ(status.IsRedirect(), c.redirect) << c.code;
        EXPECT_EQ(status.IsFinalResponse(), c.final) << c.code;
        EXPECT_EQ(status.IsError(), c.error) << c.code;
    }
}

TEST(WebRequestTransportTests, HeaderTextParsesIntoCaseInsensitiveKeys)
{
    CaseInsensitiveHeaderMap headers;
    const std::string text = "Status: HTTP/1.1 200 OK\nContent-Type:   text/plain; a=b:c\n";
    ParseHeaders(headers, text.data(), text.size());
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers["status"], "HTTP/1.1 200 OK");
    EXPECT_EQ(headers["CONTENT-TYPE"], "text/plain; a=b:c");

    // A later name differing in case replaces; lines without a colon are
    // dropped; CR LF works as LF; an empty value stays empty.
    const std::string more = "content-type: image/png\r\nno colon here\r\n\r\nX-Empty:\r\nX-Tail: end";
    ParseHeaders(headers, more.data(), more.size());
    EXPECT_EQ(headers.size(), 4u);
    EXPECT_EQ(headers["Content-Type"], "image/png");
    EXPECT_EQ(headers["x-empty"], "");
    EXPECT_EQ(headers["X-TAIL"], "end");
    EXPECT_EQ(headers.count("no colon here"), 0u);

    for (const char* nothing : {"", " \r\n\t ", "just words\r\n"})
    {
        CaseInsensitiveHeaderMap empty;
        ParseHeaders(empty, nothing, std::string(nothing).size());
        EXPECT_TRUE(empty.empty()) << nothing;
    }

    CaseInsensitiveHeaderMap ordered;
    ordered["b"] = "2";
    ordered["A"] = "1";
    ordered["ab"] = "3";
    EXPECT_EQ(SerializeHeaders(ordered), "A: 1\r\nab: 3\r\nb: 2\r\n");
}

TEST(WebRequestTransportTests, PlatformErrorsMapToRequestErrors)
{
    const std::vector<std::pair<int64_t, int32_t>> table = {
        {-999, 17},  {-1003, 7},  {-1004, 8},  {-1007, 18}, {-1009, 38}, {-1010, 30}, {-1015, 26},
        {-1016, 26}, {-1102, 12}, {-1200, 16}, {-1201, 23}, {-1206, 23}, {-3003, 11}, {-72007, 14},
        {122, 27},   {300, 20},   {303, 32},   {305, 5},    {306, 6},    {-1000, 2},  {-1001, 2},
        {-1207, 2},  {301, 2},    {304, 2},    {404, 2},    {0, 2}};
    for (const auto& [code, error] : table)
        EXPECT_EQ(MapWebConnectionError(code), error) << code;
}

TEST(WebRequestTransportTests, GetDeliversStatusHeadersAndBodyThenCompletes)
{
    WebTestServer server([](const WebTestServer::Request&, const int socket)
                         { WebTestServer::Respond(socket, "200 OK", "X-Kind: greeting\r\n", "hello"); });
    Response response;
    DownloadHandlerBuffer download;
    CaseInsensitiveHeaderMap request;
    request["X-Asked"] = "yes";
    WebRequestTransport transport;
    EXPECT_EQ(transport.Start(server.Url("/hello").c_str(), WebRequestTransport::kCompleteContentOnFinish,
                              WebRequestTransport::kVerbGet, "", &request, nullptr, &download, &response.receiver,
                              false),
              0);
    transport.Wait();
    EXPECT_TRUE(transport.IsDone());
    EXPECT_TRUE(download.IsDone());
    EXPECT_EQ(Text(download), "hello");
    EXPECT_EQ(response.status.GetStatusCode(), 200);
    EXPECT_EQ(response.headers["x-kind"], "greeting");
    EXPECT_EQ(response.headers["STATUS"].substr(0, 12), "HTTP/1.1 200");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(server.Requests()[0].HasHeader("X-Asked"));
}

TEST(WebRequestTransportTests, EmptyBodySendsNoBodyAndNoLength)
{
    WebTestServer server([](const WebTestServer::Request&, const int socket)
                         { WebTestServer::Respond(socket, "200 OK", "", ""); });
    for (const int32_t verb : {WebRequestTransport::kVerbPost, WebRequestTransport::kVerbPut})
    {
        UploadHandlerRaw upload(nullptr, 0);
        DownloadHandlerBuffer download;
        Response response;
        WebRequestTransport transport;
        EXPECT_EQ(transport.Start(server.Url("/empty").c_str(), WebRequestTransport::kCompleteContentOnFinish, verb, "",
                                  nullptr, &upload, &download, &response.receiver, false),
                  0);
        transport.Wait();
    }
    UploadHandlerRaw upload("body", 4);
    DownloadHandlerBuffer download;
    WebRequestTransport transport;
    transport.Start(server.Url("/full").c_str(), 0, WebRequestTransport::kVerbCustom, "PATCH", nullptr, &upload,
                    &download, nullptr, false);
    transport.Wait();
    EXPECT_FALSE(download.IsDone()); // completion mode 0: the handler is not told

    const std::vector<WebTestServer::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].head.substr(0, 5), "POST ");
    EXPECT_EQ(requests[1].head.substr(0, 4), "PUT ");
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(requests[i].HasHeader("Content-Length")) << requests[i].head;
        EXPECT_TRUE(requests[i].body.empty());
    }
    EXPECT_EQ(requests[2].head.substr(0, 6), "PATCH ");
    EXPECT_EQ(requests[2].body, "body");
}

TEST(WebRequestTransportTests, UnreadableBodyFailsTheStartWithoutARequest)
{
    WebTestServer server([](const WebTestServer::Request&, const int socket)
                         { WebTestServer::Respond(socket, "200 OK", "", ""); });
    UnreadableUpload upload;
    DownloadHandlerBuffer download;
    Response response;
    WebRequestTransport transport;
    EXPECT_EQ(transport.Start(server.Url("/never").c_str(), WebRequestTransport::kCompleteContentOnFinish,
                              WebRequestTransport::kVerbPost, "", nullptr, &upload, &download, &response.receiver,
                              false),
              kWebRequestErrorAborted);
    EXPECT_TRUE(transport.IsDone());
    EXPECT_EQ(server.RequestCount(), 0u);

    // The handlers stay attached: reports reach them as the connection's
    // would. A redirect's body is dropped, a not-modified one delivered.
    WWWConnectionReceivedResponse(&transport, 302, 0, "Location: /elsewhere\n");
    WWWConnectionReceivedData(&transport, reinterpret_cast<const uint8_t*>("moved"), 5, 0);
    EXPECT_EQ(download.GetDataLength(), 0u);
    WWWConnectionReceivedResponse(&transport, 304, 8, nullptr);
    EXPECT_EQ(download.GetExpectedLength(), 8u);
    WWWConnectionReceivedData(&transport, reinterpret_cast<const uint8_t*>("same"), 4, 8);
    EXPECT_EQ(Text(download), "same");
    EXPECT_EQ(response.headers["location"], "/elsewhere");

    EXPECT_EQ(WWWConnectionFailed(&transport, -1004, "refused"), 8);
    EXPECT_EQ(transport.GetErrorCode(), 8);
    EXPECT_EQ(transport.GetErrorText(), "refused");
    EXPECT_EQ(response.status.GetStatusCode(), -1004);

    // Finishing completes the content once; later data is dropped.
    WWWConnectionFinished(&transport);
    EXPECT_TRUE(download.IsDone());
    WWWConnectionReceivedData(&transport, reinterpret_cast<const uint8_t*>("late"), 4, 8);
    EXPECT_EQ(Text(download), "same");
}

TEST(WebRequestTransportTests, AbortBeforeStartOnlySetsTheCode)
{
    WebTestServer server(
        [](const WebTestServer::Request&, const int socket)
        {
            WebTestServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npart");
            usleep(200000);
        });
    {
        WebRequestTransport transport;
        transport.Abort();
        EXPECT_EQ(transport.GetErrorCode(), kWebRequestErrorAborted);
        EXPECT_FALSE(transport.IsAborted());
    }

    DownloadHandlerBuffer download;
    WebRequestTransport transport;
    transport.Start(server.Url("/slow").c_str(), WebRequestTransport::kCompleteContentOnFinish,
                    WebRequestTransport::kVerbGet, "", nullptr, nullptr, &download, nullptr, false);
    transport.Abort();
    EXPECT_TRUE(transport.IsAborted());
    EXPECT_EQ(transport.GetErrorCode(), kWebRequestErrorAborted);
    transport.Wait();
    EXPECT_TRUE(transport.IsDone());
    EXPECT_FALSE(download.IsDone());
    EXPECT_EQ(transport.Start(server.Url("/again").c_str(), 0, WebRequestTransport::kVerbGet, "", nullptr, nullptr,
                              nullptr, nullptr, false),
              kWebRequestErrorAborted);
}

TEST(WebRequestTransportTests, MalformedUrlFailsAndFinishesAtOnce)
{
    DownloadHandlerBuffer download;
    WebRequestTransport transport;
    EXPECT_EQ(transport.Start("not a url", WebRequestTransport::kCompleteContentOnFinish, WebRequestTransport::kVerbGet,
                              "", nullptr, nullptr, &download, nullptr, false),
              kWebRequestErrorUnknown);
    EXPECT_TRUE(transport.IsDone());
    EXPECT_TRUE(download.IsDone());
    EXPECT_EQ(transport.GetErrorText(), "Malformed URL");
}
} // namespace
