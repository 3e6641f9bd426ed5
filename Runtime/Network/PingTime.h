#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Threads/Mutex.h"

// One round-trip measurement by ICMP echo, run on the network manager's
// worker thread. The creator and the manager's queue each hold a reference;
// whoever drops the last one frees the job. Time, done and address are read
// and written under the job's mutex, each in its own locked section.
class PingTime
{
public:
    static PingTime* Create(const char* address);

    void Retain();
    // Frees the job when the count reaches 0.
    void Release();

    // Thread routine: the job to run (its reference passes to the run).
    static void* Run(void* job);

    int32_t GetTime();
    bool IsDone();
    EngineString GetAddress();

    // The echo request as sent: type 8, code 0, checksum, identifier and
    // sequence 0, then "X" up to byte 62 and a 0 last byte.
    static void BuildEchoRequest(uint8_t (&packet)[64]);

    // How jobs reach the network: an ICMP datagram socket by default. Tests
    // install a socket of their own and the port it is connected on.
    struct Transport
    {
        int (*openSocket)();
        uint16_t port;
    };
    // Null puts the ICMP socket back.
    static void SetTransport(const Transport* transport);

    // Use Create: the job frees itself with its last reference.
    explicit PingTime(const char* address);

private:
    void RunOnce();
    void SetTime(int32_t time);
    void SetDone(bool done);

    int32_t m_Time;
    int32_t m_Done;
    EngineString m_Address;
    std::atomic<int32_t> m_ReferenceCount;
    Mutex m_Mutex;
};
