#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"

// The native message handlers of one class, indexed by message ID, and the
// fallback that script-backed classes use for messages sent to scripts.
class ClassMessageHandlers
{
public:
    void SetHandler(int32_t messageID, MessageHandlerFunction handler, int32_t argumentType);
    void SetFallback(MessageHandlerFunction fallback, MessageHandlerPredicate predicate);

    bool HasHandler(const MessageDefinition& definition) const;
    void Call(Object* receiver, int32_t messageID, const MessageArgument& argument) const;
    bool WillHandle(Object* receiver, const MessageDefinition& definition) const;
    // Fills the empty handler slots and the missing fallback from a base class's entry.
    void InheritFrom(const ClassMessageHandlers& base);

    // The handler registered for the message ID, null when none (the fallback not considered).
    MessageHandlerFunction GetHandler(int32_t messageID) const;
    // The argument type the handler was registered with; 0 when none or "any".
    int32_t GetArgumentType(int32_t messageID) const;
    bool CoversMessage(int32_t messageID) const;
    MessageHandlerFunction GetFallback() const { return m_Fallback; }
    // Whether WillHandle can tell a message to scripts that the fallback would pass by.
    bool FallbackAnswers() const { return m_Fallback == nullptr || m_FallbackPredicate != nullptr; }

private:
    // Kept the same length.
    dynamic_array<MessageHandlerFunction> m_Handlers{MemoryLabel::Permanent};
    dynamic_array<int32_t> m_ArgumentTypes{MemoryLabel::Permanent};
    MessageHandlerFunction m_Fallback = nullptr;
    MessageHandlerPredicate m_FallbackPredicate = nullptr;
};

// Per-class tables indexed by class ID.
using ClassMessageHandlersList =
    std::vector<ClassMessageHandlers, STLLabelAllocator<ClassMessageHandlers, MemoryLabel::Permanent>>;
