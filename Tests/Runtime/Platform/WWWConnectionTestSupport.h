#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Platform/WWWConnection.h"

// What one connection reported, by the callbacks' udata.
struct WebRecord
{
    std::mutex mutex;
    std::vector<std::string> events;
    std::string data;
    std::string header;
    bool headerNull = false;
    int64_t status = 0;
    uint64_t expectedLength = 0;
    int64_t failureCode = 0;
    int callbacks = 0;

    std::vector<std::string> Events()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
};

inline void InstallWebRecordCallbacks()
{
    WWWConnectionCallbacks callbacks{};
    callbacks.receivedResponse = [](void* udata, int64_t status, uint64_t expected, const char* header)
    {
        WebRecord& record = *static_cast<WebRecord*>(udata);
        const std::lock_guard<std::mutex> lock(record.mutex);
        ++record.callbacks;
        record.status = status;
        record.expectedLength = expected;
        record.headerNull = header == nullptr;
        record.header = header != nullptr ? header : "";
        record.events.push_back("response " + std::to_string(status));
    };
    callbacks.receivedData = [](void* udata, const uint8_t* bytes, size_t length, uint32_t)
    {
        WebRecord& record = *static_cast<WebRecord*>(udata);
        const std::lock_guard<std::mutex> lock(record.mutex);
        ++record.callbacks;
        if (record.data.empty())
            record.events.push_back("data");
        record.data.append(reinterpret_cast<const char*>(bytes), length);
    };
    callbacks.failed = [](void* udata, int64_t code, const char* message)
    {
        WebRecord& record = *static_cast<WebRecord*>(udata);
        const std::lock_guard<std::mutex> lock(record.mutex);
        ++record.callbacks;
        record.failureCode = code;
        record.events.push_back("failed " + std::to_string(code) + " " + message);
    };
    callbacks.finished = [](void* udata)
    {
        WebRecord& record = *static_cast<WebRecord*>(udata);
        const std::lock_guard<std::mutex> lock(record.mutex);
        ++record.callbacks;
        record.events.push_back("finished");
    };
    callbacks.sentBodyData = [](void* udata, int64_t written, int64_t expected)
    {
        WebRecord& record = *static_cast<WebRecord*>(udata);
        const std::lock_guard<std::mutex> lock(record.mutex);
        ++record.callbacks;
        if (written == expected)
            record.events.push_back("sent " + std::to_string(written));
    };
    SetWWWConnectionCallbacks(callbacks);
}
