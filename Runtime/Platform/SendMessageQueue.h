#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"

// Messages from native code outside the player loop (platform callbacks,
// plug-ins, other threads) to scripts: any thread posts, the player loop
// delivers once per frame on the main thread by calling the named method on
// every script of the named game object.

// A message's argument: nothing, an integer, a float, a UTF-8 string or an
// array of arguments. Owns its string and elements.
class SendMessageArgument
{
public:
    enum Kind : int32_t
    {
        kNone = 0,
        kInteger = 2,
        kFloat = 3,
        kString = 4,
        kArray = 5,
    };

    SendMessageArgument() = default;
    ~SendMessageArgument() { Clear(); }
    SendMessageArgument(const SendMessageArgument& other) { CopyFrom(other); }
    SendMessageArgument& operator=(const SendMessageArgument& other);
    SendMessageArgument(SendMessageArgument&& other) noexcept { TakeFrom(other); }
    SendMessageArgument& operator=(SendMessageArgument&& other) noexcept;

    static SendMessageArgument Integer(int32_t value);
    static SendMessageArgument Float(float value);
    static SendMessageArgument String(std::string_view utf8);
    // count elements of no argument, to be set with Element.
    static SendMessageArgument Array(int32_t count);
    // Any other kind makes an argument that arrives as null.
    static SendMessageArgument OfKind(int32_t kind);

    int32_t GetKind() const { return m_Kind; }
    int32_t GetInteger() const { return m_Integer; }
    float GetFloat() const { return m_Float; }
    std::string_view GetString() const { return std::string_view(m_String, m_StringLength); }
    int32_t GetElementCount() const { return m_ElementCount; }
    SendMessageArgument& Element(int32_t index) { return m_Elements[index]; }
    const SendMessageArgument& Element(int32_t index) const { return m_Elements[index]; }

private:
    void Clear();
    void CopyFrom(const SendMessageArgument& other);
    void TakeFrom(SendMessageArgument& other) noexcept;

    int32_t m_Kind = kNone;
    int32_t m_Integer = 0;
    float m_Float = 0.0f;
    uint32_t m_StringLength = 0;
    char* m_String = nullptr;
    int32_t m_ElementCount = 0;
    SendMessageArgument* m_Elements = nullptr;
};

// Hands one message to its receivers.
using SendMessageHandler = void (*)(const EngineString& target, const EngineString& method,
                                    const SendMessageArgument& argument);

class SendMessageQueue
{
public:
    SendMessageQueue();
    ~SendMessageQueue();
    SendMessageQueue(const SendMessageQueue&) = delete;
    SendMessageQueue& operator=(const SendMessageQueue&) = delete;

    // Copies the names and the argument; any thread. A null name reads as "".
    void Post(const char* target, const char* method, const SendMessageArgument& argument);
    size_t GetPendingCount();

    // Hands every queued message to the handler, in posting order, then frees
    // it. Messages posted while this runs (by a receiver or another thread)
    // are delivered in the same step; the handler runs without the queue's
    // lock, so no poster waits on it.
    void Deliver(SendMessageHandler handler);

private:
    struct Message
    {
        EngineString target;
        EngineString method;
        SendMessageArgument argument;
    };
    using MessageList = dynamic_array<Message*>;

    static void FreeMessages(MessageList& messages);

    Mutex m_Lock;
    MessageList m_Messages;
};

// Created on the first call (any thread), freed at process exit.
SendMessageQueue& GetSendMessageQueue();
void ReleaseSendMessageQueue();
