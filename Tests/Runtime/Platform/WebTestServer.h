#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTP/1.1 server on 127.0.0.1 (ephemeral port) answering every connection
// on a thread of its own: the handler gets the request head and body and
// writes the response through the socket. Requests are recorded.
class WebTestServer
{
public:
    struct Request
    {
        std::string head;
        std::string body;
        std::string Path() const
        {
            const size_t start = head.find(' ') + 1;
            return head.substr(start, head.find(' ', start) - start);
        }
        bool HasHeader(const std::string& name) const { return head.find("\r\n" + name + ":") != std::string::npos; }
    };
    using Handler = std::function<void(const Request& request, int socket)>;

    explicit WebTestServer(Handler handler) : m_Handler(std::move(handler))
    {
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(m_Socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_Socket, 128);
        socklen_t length = sizeof(address);
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        m_Acceptor = std::thread([this] { Accept(); });
    }

    ~WebTestServer()
    {
        m_Stop = true;
        m_Acceptor.join();
        for (std::thread& client : m_Clients)
            client.join();
        close(m_Socket);
    }

    int Port() const { return m_Port; }
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const
    {
        return "http://" + host + ":" + std::to_string(m_Port) + path;
    }
    std::vector<Request> Requests()
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Requests;
    }
    size_t RequestCount()
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Requests.size();
    }
    bool Stopping() const { return m_Stop; }

    static void Send(const int socket, const std::string& data)
    {
        size_t sent = 0;
        while (sent < data.size())
        {
            const ssize_t count = send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (count <= 0)
                return;
            sent += static_cast<size_t>(count);
        }
    }
    static void Respond(const int socket, const std::string& status, const std::string& headers,
                        const std::string& body)
    {
        Send(socket, "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n" + headers + "\r\n" + body);
    }

private:
    void Accept()
    {
        while (!m_Stop)
        {
            pollfd entry{m_Socket, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0)
                continue;
            const int client = accept(m_Socket, nullptr, nullptr);
            if (client >= 0)
                m_Clients.emplace_back([this, client] { Serve(client); });
        }
    }

    void Serve(const int client)
    {
        Request request;
        char buffer[4096];
        while (request.head.find("\r\n\r\n") == std::string::npos)
        {
            const ssize_t count = recv(client, buffer, sizeof(buffer), 0);
            if (count <= 0)
            {
                close(client);
                return;
            }
            request.head.append(buffer, static_cast<size_t>(count));
        }
        const size_t end = request.head.find("\r\n\r\n") + 4;
        request.body = request.head.substr(end);
        request.head.resize(end);
        const size_t lengthAt = request.head.find("Content-Length: ");
        const size_t expected = lengthAt == std::string::npos ? 0 : std::stoul(request.head.substr(lengthAt + 16));
        while (request.body.size() < expected)
        {
            const ssize_t count = recv(client, buffer, sizeof(buffer), 0);
            if (count <= 0)
                break;
            request.body.append(buffer, static_cast<size_t>(count));
        }
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            m_Requests.push_back(request);
        }
        m_Handler(request, client);
        close(client);
    }

    Handler m_Handler;
    int m_Socket = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::mutex m_Mutex;
    std::vector<Request> m_Requests;
    std::thread m_Acceptor;
    std::vector<std::thread> m_Clients;
};
