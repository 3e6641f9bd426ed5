/*
 * Lets tests drive time and HTTP by hand while the real job thread keeps running. Code under test
 * reads the fake clock and posts through the fake client, which stores a copy of what was sent and
 * leaves it in flight. A test then advances the clock, runs an update, drains the job queue and
 * completes the request with a status of its choice. The file helpers prepare and inspect what
 * ends up on disk.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Network/CloudWebService/CloudClock.h"
#include "Runtime/Network/CloudWebService/ICloudJobScheduler.h"
#include "Runtime/Network/CloudWebService/IRestClient.h"
#include "Runtime/Network/CloudWebService/RestDownloader.h"

// A clock the test moves: seconds since start-up and since 1970.
class FakeCloudClock
{
public:
    static constexpr int64_t kStartEpoch = 1700000000;

    FakeCloudClock()
    {
        // The values are static and outlive the object, so each new clock must clear what an
        // earlier test left.
        s_Startup = 0;
        s_Epoch = kStartEpoch;
        DerozEngine::CloudWebService::SetCloudClock(&kClock);
    }
    ~FakeCloudClock() { DerozEngine::CloudWebService::SetCloudClock(nullptr); }

    // The epoch is derived from the total and not added to, so fractions are not lost: two steps
    // of 0.5 first leave 1700000000, then give 1700000001. The load and the store are separate
    // steps, so one thread should do the advancing.
    void Advance(const double seconds)
    {
        s_Startup = s_Startup + seconds;
        s_Epoch = static_cast<int64_t>(kStartEpoch + s_Startup);
    }

private:
    static double Startup() { return s_Startup; }
    static int64_t Epoch() { return s_Epoch; }

    // Atomic because the job thread can read the time while the test moves it.
    static inline std::atomic<double> s_Startup{0};
    static inline std::atomic<int64_t> s_Epoch{kStartEpoch};
    static constexpr DerozEngine::CloudWebService::CloudClock kClock = {&Startup, &Epoch};
};

// Waits until every job queued before has run.
inline void DrainJobs(DerozEngine::CloudWebService::ICloudJobScheduler& scheduler)
{
    // Relies on the scheduler running jobs one at a time in queue order. The wait has no time
    // limit, so a scheduler that does not run the job blocks the caller.
    std::atomic<bool> done{false};
    scheduler.ScheduleJob(
        [](void* flag)
        {
            static_cast<std::atomic<bool>*>(flag)->store(true);
            static_cast<std::atomic<bool>*>(flag)->notify_one();
        },
        &done);
    // Returns at once if the flag is already set, so a job that finished first is not missed.
    done.wait(false);
}

// Records each request (URL, body, request headers) and completes it when
// the test says, as the main thread's poll would.
class FakeRestClient final : public DerozEngine::CloudWebService::IRestClient
{
public:
    struct Request
    {
        std::string url;
        std::string body;
        std::map<std::string, std::string> headers;
        // A header that was not set and one set to an empty value both give an empty string.
        std::string Header(const std::string& name) const
        {
            const auto found = headers.find(name);
            return found != headers.end() ? found->second : std::string();
        }
    };

    void SetUrl(const char* url) override { m_Url = url; }
    // Copies by length, so the bytes need no terminator and the caller may reuse its buffer.
    void SetBody(const void* bytes, const size_t size) override
    {
        m_Body.assign(static_cast<const char*>(bytes), size);
    }
    // Keeps the URL, body and headers, so a header set for one request also shows up in the next
    // unless it is overwritten.
    void Reset() override {}
    bool Get() override { return Post(); }
    bool Post() override
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Requests.push_back(Request{m_Url, m_Body, m_Headers});
        m_InFlight = true;
        return true;
    }
    // Polling finds nothing finished here; a request ends through Complete.
    bool IsDone() override { return false; }
    uint32_t GetStatusCode() override { return m_Status; }
    void SetDownloader(DerozEngine::CloudWebService::RestDownloader* downloader) override { m_Downloader = downloader; }
    void SetRequestHeader(const char* name, const char* value) override { m_Headers[name] = value; }
    const EngineString* GetRequestHeader(const char*) const override { return nullptr; }
    const EngineString* GetResponseHeader(const char*) override { return nullptr; }

    // Main thread: ends the request in flight; false when none is.
    bool Complete(const uint32_t status)
    {
        {
            // Released before the downloader is called: a callback that posts the next request
            // takes this non-recursive mutex again.
            const std::lock_guard<std::mutex> lock(m_Mutex);
            if (!m_InFlight)
                return false;
            // Cleared before the callbacks, so that a request posted from one of them stays marked
            // as in flight.
            m_InFlight = false;
        }
        // Set first, so that GetStatusCode already answers with it inside the callbacks.
        m_Status = status;
        m_Downloader->Reset();
        if (status >= 200 && status <= 204)
            m_Downloader->OnSuccess();
        else
            m_Downloader->OnError();
        return true;
    }

    // Returns a copy, which later posts cannot change or invalidate.
    std::vector<Request> Requests()
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Requests;
    }
    bool InFlight()
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        return m_InFlight;
    }

private:
    // Guards the recorded requests and the in-flight flag. The setters do not take it, so they and
    // the post that follows must run in sequence.
    std::mutex m_Mutex;
    std::string m_Url;
    std::string m_Body;
    std::map<std::string, std::string> m_Headers;
    std::vector<Request> m_Requests;
    bool m_InFlight = false;
    uint32_t m_Status = 0;
    DerozEngine::CloudWebService::RestDownloader* m_Downloader = nullptr;
};

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces old contents; the temporary stream closes at the end of the statement, so the text can
// be read back on return.
inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The folders directly inside, in no particular order.
inline std::vector<std::string> SubfolderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // With an error code a missing folder gives an empty list instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    }
    return names;
}
