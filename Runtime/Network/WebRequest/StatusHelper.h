#pragma once

#include <atomic>
#include <cstdint>

// The status code of a response: an HTTP status, or a platform error code
// once the transfer failed. Set on the loading thread, read on any.
class StatusHelper
{
public:
    virtual ~StatusHelper() = default;

    virtual int64_t GetStatusCode() const { return m_StatusCode.load(std::memory_order_relaxed); }
    virtual void SetStatusCode(const int64_t code) { m_StatusCode.store(code, std::memory_order_relaxed); }
    virtual bool IsError() const { return GetStatusCode() >= 400; }
    virtual bool IsFinalResponse() const
    {
        const int64_t code = GetStatusCode();
        return code != 100 && code != 101 && !IsRedirect();
    }
    // 304 and 306 carry no new location.
    virtual bool IsRedirect() const
    {
        switch (GetStatusCode())
        {
        case 300:
        case 301:
        case 302:
        case 303:
        case 305:
        case 307:
            return true;
        default:
            return false;
        }
    }

private:
    std::atomic<int64_t> m_StatusCode{0};
};
