/*
 * Keeps its own copy of a request body and hands it out in pieces: Read copies from the current
 * position and moves it forward until it reaches the size.
 */
#include "Runtime/Network/WebRequest/UploadHandler.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingGC.h"

UploadHandler::~UploadHandler()
{
    if (m_ManagedHandle != kScriptingGCHandleNone)
        ScriptingGCHandleFree(m_ManagedHandle);
}

void UploadHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        DeleteWithLabel(this, MemoryLabel::WebRequest);
}

UploadHandlerRaw::UploadHandlerRaw(const void* const bytes, const uint64_t length)
{
    if (bytes == nullptr || length == 0)
        return;
    m_Data = static_cast<uint8_t*>(DEROZ_MALLOC_ALIGNED(MemoryLabel::WebRequest, static_cast<size_t>(length), 16));
    // m_Size is set only after the copy, so a non-zero size means there are bytes behind m_Data.
    if (m_Data == nullptr)
        return;
    std::memcpy(m_Data, bytes, static_cast<size_t>(length));
    m_Size = length;
}

UploadHandlerRaw::~UploadHandlerRaw()
{
    if (m_Data != nullptr)
        DEROZ_FREE(MemoryLabel::WebRequest, m_Data);
    m_Data = nullptr;
    m_Size = 0;
    m_Position = 0;
}

uint32_t UploadHandlerRaw::Read(void* const destination, const uint32_t elementSize, const uint32_t count)
{
    if (m_Data == nullptr || m_Size == 0)
        return kReadError;
    if (m_Position >= m_Size)
        return 0;
    // Widened to 64 bits first, so the product cannot wrap. With 10 bytes held and the position at
    // 8, a request for 1 x 4 copies 2.
    const uint64_t wanted = static_cast<uint64_t>(elementSize) * count;
    const uint64_t copied = std::min(wanted, m_Size - m_Position);
    std::memcpy(destination, m_Data + m_Position, static_cast<size_t>(copied));
    m_Position += copied;
    return static_cast<uint32_t>(copied);
}

float UploadHandlerRaw::GetProgress() const
{
    // An empty body counts as fully read, which also avoids dividing by zero.
    if (m_Size == 0)
        return 1.0f;
    return static_cast<float>(static_cast<double>(m_Position) / static_cast<double>(m_Size));
}
