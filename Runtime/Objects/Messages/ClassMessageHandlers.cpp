/*
 * Keeps one class's handlers and their argument types in two parallel arrays indexed by message
 * ID. SetHandler and SetFallback fill the table, InheritFrom then closes its gaps from a base, and
 * Call runs the slot's function or else the fallback. An ID outside the arrays reads as an empty
 * slot, so they need to reach only the highest ID registered or inherited.
 */
#include "Runtime/Objects/Messages/ClassMessageHandlers.h"

#include <cstddef>

void ClassMessageHandlers::SetHandler(const int32_t messageID, const MessageHandlerFunction handler,
                                      const int32_t argumentType)
{
    if (messageID < 0)
        return;
    // ID 5 on an empty table gives six slots, 0 to 4 staying null with type 0. Registering the
    // same ID again overwrites the earlier handler and type.
    if (static_cast<size_t>(messageID) >= m_Handlers.size())
    {
        m_Handlers.resize_initialized(messageID + 1, nullptr);
        m_ArgumentTypes.resize_initialized(messageID + 1, 0);
    }
    m_Handlers[messageID] = handler;
    m_ArgumentTypes[messageID] = argumentType;
}

void ClassMessageHandlers::SetFallback(const MessageHandlerFunction fallback, const MessageHandlerPredicate predicate)
{
    m_Fallback = fallback;
    m_FallbackPredicate = predicate;
}

bool ClassMessageHandlers::CoversMessage(const int32_t messageID) const
{
    return messageID >= 0 && static_cast<size_t>(messageID) < m_Handlers.size();
}

MessageHandlerFunction ClassMessageHandlers::GetHandler(const int32_t messageID) const
{
    return CoversMessage(messageID) ? m_Handlers[messageID] : nullptr;
}

int32_t ClassMessageHandlers::GetArgumentType(const int32_t messageID) const
{
    return CoversMessage(messageID) ? m_ArgumentTypes[messageID] : 0;
}

bool ClassMessageHandlers::HasHandler(const MessageDefinition& definition) const
{
    if (GetHandler(definition.messageID) != nullptr)
        return true;
    // The fallback counts here only for messages with kSendToScripts, while Call uses it for any
    // ID without a handler.
    return m_Fallback != nullptr && (definition.options & kSendToScripts) != 0;
}

void ClassMessageHandlers::Call(Object* receiver, const int32_t messageID, const MessageArgument& argument) const
{
    MessageHandlerFunction handler = GetHandler(messageID);
    if (handler == nullptr)
        handler = m_Fallback;
    if (handler != nullptr)
        handler(receiver, messageID, argument);
}

bool ClassMessageHandlers::WillHandle(Object* receiver, const MessageDefinition& definition) const
{
    if (GetHandler(definition.messageID) != nullptr)
        return true;
    // Without a predicate the answer is false even though Call would run the fallback;
    // FallbackAnswers reports that state.
    if (m_Fallback == nullptr || (definition.options & kSendToScripts) == 0 || m_FallbackPredicate == nullptr)
        return false;
    const MessageArgument noArgument{};
    return m_FallbackPredicate(receiver, definition.messageID, noArgument);
}

void ClassMessageHandlers::InheritFrom(const ClassMessageHandlers& base)
{
    if (base.m_Handlers.size() > m_Handlers.size())
    {
        m_Handlers.resize_initialized(base.m_Handlers.size(), nullptr);
        m_ArgumentTypes.resize_initialized(base.m_Handlers.size(), 0);
    }
    for (size_t messageID = 0; messageID < base.m_Handlers.size(); ++messageID)
    {
        // Occupied slots are kept, so with several bases the one merged first wins.
        if (m_Handlers[messageID] == nullptr && base.m_Handlers[messageID] != nullptr)
        {
            m_Handlers[messageID] = base.m_Handlers[messageID];
            m_ArgumentTypes[messageID] = base.m_ArgumentTypes[messageID];
        }
    }
    if (m_Fallback == nullptr)
    {
        m_Fallback = base.m_Fallback;
        m_FallbackPredicate = base.m_FallbackPredicate;
    }
}
