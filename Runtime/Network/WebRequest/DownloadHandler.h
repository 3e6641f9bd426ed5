#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"

// The sink of a response body: the transport hands it the expected length,
// each piece of data and the end of the content, on the loading thread.
// Reference counted (1 at creation); the holder that drops the last
// reference destroys it.
class DownloadHandler
{
public:
    DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;
    virtual ~DownloadHandler();

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release();

    // The count of bytes taken.
    virtual uint32_t ReceiveData(const void* bytes, uint32_t length) = 0;
    virtual void ReceiveContentLength(uint32_t expectedLength) = 0;
    virtual void CompleteContent() = 0;
    virtual const uint8_t* GetData() const = 0;
    virtual uint32_t GetExpectedLength() const = 0;
    virtual uint32_t GetDataLength() const = 0;
    virtual float GetProgress() const = 0;
    virtual void OnAbort() {}

    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    uint64_t GetTotalReceived() const { return m_TotalReceived.load(std::memory_order_relaxed); }

    ScriptingGCHandle m_ManagedHandle = kScriptingGCHandleNone;

protected:
    void SetDone() { m_Done.store(true, std::memory_order_release); }
    void AddReceived(const uint64_t length) { m_TotalReceived.fetch_add(length, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_Done{false};
    std::atomic<int32_t> m_RefCount{1};
    std::atomic<uint64_t> m_TotalReceived{0};
};

// Keeps the whole response in memory.
class DownloadHandlerBuffer : public DownloadHandler
{
public:
    DownloadHandlerBuffer() : m_Data(MemoryLabel::WebRequest) {}

    uint32_t ReceiveData(const void* bytes, uint32_t length) override;
    // Reserves room for the length; never shrinks.
    void ReceiveContentLength(uint32_t expectedLength) override;
    void CompleteContent() override { SetDone(); }
    const uint8_t* GetData() const override { return m_Data.data(); }
    uint32_t GetExpectedLength() const override { return static_cast<uint32_t>(m_Data.capacity()); }
    uint32_t GetDataLength() const override { return static_cast<uint32_t>(m_Data.size()); }
    // 1 when done; the share of the expected length received; 0.5 without one.
    float GetProgress() const override;

private:
    dynamic_array<uint8_t> m_Data;
};
