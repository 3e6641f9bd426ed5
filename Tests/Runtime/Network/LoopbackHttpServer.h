/*
 * Gives a test a small HTTP endpoint whose life is tied to one object. The constructor gets a
 * listening socket and its port ready and only then starts the worker thread, which accepts
 * clients, stores their request heads and sends the body. The destructor raises the stop flag and
 * joins that thread. Url can be used as soon as construction ends, because the socket is already
 * listening by then.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// A one-request-at-a-time HTTP/1.1 server on 127.0.0.1 with an ephemeral
// port, serving one body in pieces of a chosen size. It records the request
// head of every connection and stops by itself after a bounded time.
class LoopbackHttpServer
{
public:
    LoopbackHttpServer(std::string body, const size_t piece) : m_Body(std::move(body)), m_Piece(piece)
    {
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(m_Socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
        address.sin_port = 0;
        bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_Socket, 4);
        socklen_t length = sizeof(address);
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }

    ~LoopbackHttpServer()
    {
        // The socket is closed only after the join, since Serve polls it until it sees the flag.
        // An idle worker notices within one 100 ms poll.
        m_Stop = true;
        m_Thread.join();
        close(m_Socket);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    // The request heads received so far (read after the download finished).
    std::vector<std::string> Requests() const { return m_Requests; }

private:
    void Serve()
    {
        // At most 20 s and 8 connections.
        for (int waited = 0; waited < 200 && !m_Stop && m_Requests.size() < 8; ++waited)
        {
            pollfd entry{m_Socket, POLLIN, 0};
            if (poll(&entry, 1, 100) <= 0)
                continue;
            const int client = accept(m_Socket, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string head;
            char buffer[1024];
            // The head can arrive in several reads, so reading goes on until the blank line that
            // ends it. A client that closes early leaves a partial head, which is still recorded
            // and answered.
            while (head.find("\r\n\r\n") == std::string::npos)
            {
                const ssize_t count = recv(client, buffer, sizeof(buffer), 0);
                if (count <= 0)
                    break;
                head.append(buffer, static_cast<size_t>(count));
            }
            m_Requests.push_back(head);
            const std::string response =
                "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(m_Body.size()) + "\r\nConnection: close\r\n\r\n";
            // MSG_NOSIGNAL turns a client that has gone away into a send error instead of a
            // SIGPIPE that would end the test process.
            send(client, response.data(), response.size(), MSG_NOSIGNAL);
            for (size_t offset = 0; offset < m_Body.size(); offset += m_Piece)
            {
                const size_t length = std::min(m_Piece, m_Body.size() - offset);
                if (send(client, m_Body.data() + offset, length, MSG_NOSIGNAL) < 0)
                    break;
            }
            close(client);
        }
    }

    std::string m_Body;
    size_t m_Piece;
    int m_Socket = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::vector<std::string> m_Requests;
    std::thread m_Thread;
};
