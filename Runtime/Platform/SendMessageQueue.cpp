/*
 * Holds messages posted from any thread until one caller delivers them. Post copies the names and
 * the argument tree into a heap-allocated message, and Deliver takes the whole list at once, runs
 * the handler on each message and frees it. Arguments own their string and element blocks, so
 * copies are deep and moves hand the blocks over. One mutex guards the list, and a separate one
 * guards the creation and release of the shared queue.
 */
#include "Runtime/Platform/SendMessageQueue.h"

#include <cstring>
#include <mutex>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Any thread may be the first to post: creation and release are guarded.
std::mutex gSendMessageQueueCreation;
SendMessageQueue* gSendMessageQueue = nullptr;
} // namespace

SendMessageArgument& SendMessageArgument::operator=(const SendMessageArgument& other)
{
    // Clearing first would free the very blocks about to be copied when both sides are the same
    // object.
    if (this != &other)
    {
        Clear();
        CopyFrom(other);
    }
    return *this;
}

SendMessageArgument& SendMessageArgument::operator=(SendMessageArgument&& other) noexcept
{
    if (this != &other)
    {
        Clear();
        TakeFrom(other);
    }
    return *this;
}

// Overwrites the pointers without freeing them, so this object must own nothing on entry: it is
// either newly constructed or just cleared.
void SendMessageArgument::TakeFrom(SendMessageArgument& other) noexcept
{
    m_Kind = other.m_Kind;
    m_Integer = other.m_Integer;
    m_Float = other.m_Float;
    m_StringLength = other.m_StringLength;
    m_String = other.m_String;
    m_ElementCount = other.m_ElementCount;
    m_Elements = other.m_Elements;
    // Ownership has moved; without these resets both destructors would free the same blocks.
    other.m_String = nullptr;
    other.m_StringLength = 0;
    other.m_Elements = nullptr;
    other.m_ElementCount = 0;
    other.m_Kind = kNone;
}

SendMessageArgument SendMessageArgument::Integer(const int32_t value)
{
    SendMessageArgument argument;
    argument.m_Kind = kInteger;
    argument.m_Integer = value;
    return argument;
}

SendMessageArgument SendMessageArgument::Float(const float value)
{
    SendMessageArgument argument;
    argument.m_Kind = kFloat;
    argument.m_Float = value;
    return argument;
}

SendMessageArgument SendMessageArgument::String(const std::string_view utf8)
{
    SendMessageArgument argument;
    argument.m_Kind = kString;
    argument.m_String = static_cast<char*>(
        MallocWithLabel(utf8.size() + 1, alignof(char), MemoryLabel::ScriptingNativeRuntime, 0, __FILE__, __LINE__));
    // When the allocation fails the kind stays kString with length 0, so the argument reads as an
    // empty string.
    if (argument.m_String == nullptr)
        return argument;
    std::memcpy(argument.m_String, utf8.data(), utf8.size());
    argument.m_String[utf8.size()] = '\0';
    argument.m_StringLength = static_cast<uint32_t>(utf8.size());
    return argument;
}

SendMessageArgument SendMessageArgument::Array(const int32_t count)
{
    SendMessageArgument argument;
    argument.m_Kind = kArray;
    if (count <= 0)
        return argument;
    void* const memory =
        NewWithLabel(sizeof(SendMessageArgument) * static_cast<size_t>(count), MemoryLabel::ScriptingNativeRuntime,
                     alignof(SendMessageArgument), __FILE__, __LINE__);
    if (memory == nullptr)
        return argument;
    argument.m_Elements = static_cast<SendMessageArgument*>(memory);
    // The block is raw memory, so each element is constructed in place before it can be assigned
    // to.
    for (int32_t i = 0; i < count; ++i)
        ::new (&argument.m_Elements[i]) SendMessageArgument();
    // Set last, so the count covers only constructed elements, and it stays 0 when the count was
    // not positive or the allocation failed.
    argument.m_ElementCount = count;
    return argument;
}

SendMessageArgument SendMessageArgument::OfKind(const int32_t kind)
{
    SendMessageArgument argument;
    argument.m_Kind = kind;
    return argument;
}

void SendMessageArgument::Clear()
{
    if (m_String != nullptr)
        FreeWithLabel(m_String, MemoryLabel::ScriptingNativeRuntime);
    // Nested arrays free their own elements, deepest first.
    for (int32_t i = m_ElementCount - 1; i >= 0; --i)
        m_Elements[i].~SendMessageArgument();
    // The elements were destroyed by hand above, which leaves only the block itself to release.
    if (m_Elements != nullptr)
        DeleteWithLabel(static_cast<void*>(m_Elements), MemoryLabel::ScriptingNativeRuntime);
    m_String = nullptr;
    m_StringLength = 0;
    m_Elements = nullptr;
    m_ElementCount = 0;
    m_Kind = kNone;
}

// Expects this object to own nothing. Strings and arrays are built as temporaries and moved in, so
// the new blocks change hands without a second copy.
void SendMessageArgument::CopyFrom(const SendMessageArgument& other)
{
    switch (other.m_Kind)
    {
    case kString:
        *this = String(other.GetString());
        break;
    case kArray:
        *this = Array(other.m_ElementCount);
        // Bounded by this object's own count, which is 0 if the array could not be allocated. Each
        // assignment copies a nested array in turn.
        for (int32_t i = 0; i < m_ElementCount; ++i)
            m_Elements[i] = other.m_Elements[i];
        break;
    // Unknown kinds land here too and keep their number, so they survive the trip through the
    // queue.
    default:
        m_Kind = other.m_Kind;
        m_Integer = other.m_Integer;
        m_Float = other.m_Float;
        break;
    }
}

SendMessageQueue::SendMessageQueue() : m_Messages(MemoryLabel::ScriptingNativeRuntime)
{
}

SendMessageQueue::~SendMessageQueue()
{
    FreeMessages(m_Messages);
}

void SendMessageQueue::FreeMessages(MessageList& messages)
{
    for (size_t i = messages.size(); i > 0; --i)
        DeleteWithLabel(messages[i - 1], MemoryLabel::ScriptingNativeRuntime);
    messages.clear();
}

// The message is allocated and filled before the lock is taken, so the lock covers only the
// append. If the message cannot be allocated, it is dropped silently.
void SendMessageQueue::Post(const char* const target, const char* const method, const SendMessageArgument& argument)
{
    Message* const message = NewWithLabel<Message>(MemoryLabel::ScriptingNativeRuntime);
    if (message == nullptr)
        return;
    message->target = target != nullptr ? target : "";
    message->method = method != nullptr ? method : "";
    message->argument = argument;
    m_Lock.Lock();
    m_Messages.push_back(message);
    m_Lock.Unlock();
}

size_t SendMessageQueue::GetPendingCount()
{
    m_Lock.Lock();
    const size_t count = m_Messages.size();
    m_Lock.Unlock();
    return count;
}

void SendMessageQueue::Deliver(const SendMessageHandler handler)
{
    MessageList delivering(MemoryLabel::ScriptingNativeRuntime);
    for (;;)
    {
        // Take what is queued and run the scripts without the lock: posters
        // never wait on script code, and what they post meanwhile is the next
        // round's.
        m_Lock.Lock();
        // The local list is empty at this point, on the first round and after each FreeMessages,
        // so the swap leaves the queue empty for new posts.
        delivering.swap(m_Messages);
        m_Lock.Unlock();
        // The only way out: if a receiver of A posts B, B goes out in the second round and the
        // third finds nothing.
        if (delivering.empty())
            return;
        for (const Message* const message : delivering)
            handler(message->target, message->method, message->argument);
        FreeMessages(delivering);
    }
}

SendMessageQueue& GetSendMessageQueue()
{
    // Taken on every call, because the pointer may be read only under this lock.
    const std::lock_guard<std::mutex> lock(gSendMessageQueueCreation);
    if (gSendMessageQueue == nullptr)
        gSendMessageQueue = NewWithLabel<SendMessageQueue>(MemoryLabel::ScriptingNativeRuntime);
    return *gSendMessageQueue;
}

// Messages still pending are freed undelivered. References handed out earlier dangle afterwards,
// so no thread may still be using one; a later GetSendMessageQueue creates a new queue.
void ReleaseSendMessageQueue()
{
    const std::lock_guard<std::mutex> lock(gSendMessageQueueCreation);
    DeleteWithLabel(gSendMessageQueue, MemoryLabel::ScriptingNativeRuntime);
    gSendMessageQueue = nullptr;
}
