/*
 * Destroys a handler when its last reference is dropped, and implements the in-memory sink, whose
 * buffer capacity doubles as the expected length that progress is measured against.
 */
#include "Runtime/Network/WebRequest/DownloadHandler.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingGC.h"

DownloadHandler::~DownloadHandler()
{
    if (m_ManagedHandle != kScriptingGCHandleNone)
        ScriptingGCHandleFree(m_ManagedHandle);
}

void DownloadHandler::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this call dropped the last
    // reference.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        DeleteWithLabel(this, MemoryLabel::WebRequest);
}

uint32_t DownloadHandlerBuffer::ReceiveData(const void* const bytes, const uint32_t length)
{
    if (bytes != nullptr && length != 0)
        m_Data.insert(m_Data.end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
    AddReceived(length);
    return length;
}

void DownloadHandlerBuffer::ReceiveContentLength(const uint32_t expectedLength)
{
    m_Data.reserve(expectedLength);
}

float DownloadHandlerBuffer::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    const uint32_t expected = GetExpectedLength();
    // Zero would be a divisor below. Otherwise 256 bytes received of 1024 expected gives 0.25.
    if (expected == 0)
        return 0.5f;
    return static_cast<float>(static_cast<double>(GetDataLength()) / static_cast<double>(expected));
}
