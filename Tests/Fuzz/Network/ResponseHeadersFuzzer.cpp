// Arbitrary bytes as a web server's whole answer to a blocking request over
// loopback: the transport reads the status and header lines (redirects
// reported, challenges answered) and reports one response at most, whose
// header text is the status line and "Name: value" lines.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/WWWConnection.h"

// The transport's pool threads need no per-thread allocator state here, and
// its console lines go nowhere.
void InitializeMemoryForCurrentThread()
{
}

void CleanupMemoryForCurrentThread()
{
}

void ConsolePrintf(const char*, ...)
{
}

// File URLs are never asked for here.
const char* GetBundlePath()
{
    return "/nonexistent";
}
const char* GetDocumentsPath()
{
    return "/nonexistent";
}
const char* GetCachesPath()
{
    return "/nonexistent";
}

namespace
{
// Answers each connection, one at a time, with the current input and closes it.
class AnswerServer
{
public:
    AnswerServer()
    {
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(m_Socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(m_Socket, 16) != 0)
            std::abort();
        socklen_t length = sizeof(address);
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();
    }

    int Port() const { return m_Port; }
    void SetAnswer(const uint8_t* data, const size_t size)
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Answer.assign(reinterpret_cast<const char*>(data), size);
    }

private:
    void Serve()
    {
        for (;;)
        {
            const int client = accept(m_Socket, nullptr, nullptr);
            if (client < 0)
                continue;
            // The request head, then the answer whatever it asked.
            std::string head;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos)
            {
                pollfd entry{client, POLLIN, 0};
                if (poll(&entry, 1, 1000) <= 0)
                    break;
                const ssize_t count = recv(client, buffer, sizeof(buffer), 0);
                if (count <= 0)
                    break;
                head.append(buffer, static_cast<size_t>(count));
            }
            std::string answer;
            {
                const std::lock_guard<std::mutex> lock(m_Mutex);
                answer = m_Answer;
            }
            size_t sent = 0;
            while (sent < answer.size())
            {
                const ssize_t count = send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (count <= 0)
                    break;
                sent += static_cast<size_t>(count);
            }
            shutdown(client, SHUT_WR);
            close(client);
        }
    }

    int m_Socket = -1;
    int m_Port = 0;
    std::mutex m_Mutex;
    std::string m_Answer;
};

struct Record
{
    std::mutex mutex;
    int responses = 0;
    int finished = 0;
    int64_t status = 0;
    std::string header;
};

void InstallCallbacks()
{
    WWWConnectionCallbacks callbacks{};
    callbacks.receivedResponse = [](void* udata, int64_t status, uint64_t, const char* header)
    {
        Record& record = *static_cast<Record*>(udata);
        const std::lock_guard<std::mutex> lock(record.mutex);
        ++record.responses;
        record.status = status;
        record.header = header != nullptr ? header : "";
    };
    callbacks.receivedData = [](void*, const uint8_t*, size_t, uint32_t) {};
    callbacks.failed = [](void*, int64_t, const char*) {};
    callbacks.finished = [](void* udata)
    {
        Record& record = *static_cast<Record*>(udata);
        const std::lock_guard<std::mutex> lock(record.mutex);
        ++record.finished;
    };
    SetWWWConnectionCallbacks(callbacks);
}

// Every line of a reported header is "Status: HTTP/1.1 ..." first, then
// "Name: value", each ended by a line feed.
void CheckHeader(const std::string& header)
{
    if (header.rfind("Status: HTTP/1.1 ", 0) != 0 || header.back() != '\n')
        std::abort();
    size_t start = header.find('\n') + 1;
    while (start < header.size())
    {
        const size_t end = header.find('\n', start);
        const std::string_view line(header.data() + start, end - start);
        if (line.find(": ") == std::string_view::npos)
            std::abort();
        start = end + 1;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static AnswerServer server;
    static const bool installed = (InstallCallbacks(), true);
    (void)installed;
    if (size == 0)
        return 0;

    // The first byte picks the method and whether the URL carries credentials
    // (which answer a challenge once).
    const uint8_t choice = data[0];
    static const char* const kMethods[] = {"GET", "POST", "HEAD", "PUT"};
    const char* const method = kMethods[choice & 3];
    const std::string url = std::string("http://") + ((choice & 4) != 0 ? "user:secret@" : "") +
                            "127.0.0.1:" + std::to_string(server.Port()) + "/path?q=1";
    server.SetAnswer(data + 1, size - 1);

    Record record;
    WWWConnection* const connection = WWWConnectionCreate(&record, method, nullptr, 0, url.c_str());
    if (connection == nullptr)
        std::abort();
    static const char kBody[] = "body";
    const bool hasBody = (choice & 8) != 0;
    WWWConnectionStart(connection, hasBody ? kBody : nullptr, hasBody ? 4 : 0, true);
    WWWConnectionWait(connection);
    WWWConnectionDestroy(connection);

    const std::lock_guard<std::mutex> lock(record.mutex);
    if (record.responses > 1 || record.finished > 1)
        std::abort();
    if (record.responses == 1)
        CheckHeader(record.header);
    return 0;
}
