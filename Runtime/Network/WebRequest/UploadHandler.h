#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Mono/ScriptingTypes.h"

// The source of a request body: the transport reads it in pieces before the
// connection starts. Reference counted (1 at creation); the holder that drops
// the last reference destroys it.
class UploadHandler
{
public:
    static constexpr uint32_t kReadError = 0xFFFFFFFFu;

    UploadHandler() = default;
    UploadHandler(const UploadHandler&) = delete;
    UploadHandler& operator=(const UploadHandler&) = delete;
    virtual ~UploadHandler();

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release();

    virtual void ResetPosition() = 0;
    // Copies up to elementSize x count bytes; the count copied, 0 at the end,
    // kReadError when there is nothing to read from.
    virtual uint32_t Read(void* destination, uint32_t elementSize, uint32_t count) = 0;
    virtual uint64_t GetBytesRemaining() const = 0;
    virtual const uint8_t* GetData() const = 0;
    virtual uint64_t GetPosition() const = 0;
    virtual float GetProgress() const = 0;
    // Loading thread: the bytes of the body written so far.
    virtual void OnBytesSent(int64_t) {}

    ScriptingGCHandle m_ManagedHandle = kScriptingGCHandleNone;
    EngineString m_ContentType;

private:
    std::atomic<int32_t> m_RefCount{1};
};

// A body held in memory: a copy of the bytes given.
class UploadHandlerRaw : public UploadHandler
{
public:
    UploadHandlerRaw(const void* bytes, uint64_t length);
    ~UploadHandlerRaw() override;

    void ResetPosition() override { m_Position = 0; }
    uint32_t Read(void* destination, uint32_t elementSize, uint32_t count) override;
    uint64_t GetBytesRemaining() const override { return m_Position < m_Size ? m_Size - m_Position : 0; }
    const uint8_t* GetData() const override { return m_Data; }
    uint64_t GetPosition() const override { return m_Position; }
    float GetProgress() const override;
    uint64_t GetSize() const { return m_Size; }

private:
    uint8_t* m_Data = nullptr;
    uint64_t m_Size = 0;
    uint64_t m_Position = 0;
};
