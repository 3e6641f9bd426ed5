#pragma once

#include <atomic>
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Messages/ClassMessageHandlers.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"

// The process-wide message table: message IDs, the per-class handler tables
// and the message x class support matrix that senders test before calling a
// component. Built during start-up on the main thread, read-only afterwards.
class MessageHandler
{
public:
    // Assigns every registered definition its ID (byte-wise name order).
    void InitializeMessageIDs();
    // Takes the resolved per-class tables and builds the support matrix.
    void ResolveCallbacks(const ClassMessageHandlersList& registrationList);

    // Bit (messageID x class count + classID).
    bool HasSupport(int32_t classID, int32_t messageID) const
    {
        if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
            return false;
        const size_t bit = static_cast<size_t>(messageID) * m_ClassCount + classID;
        return (m_SupportMatrix[bit >> 5] >> (bit & 31)) & 1u;
    }
    // One message's support bits, for testing the classes of many components
    // against it: Has(classID) answers HasSupport(classID, messageID).
    struct SupportRow
    {
        const uint32_t* bits;
        size_t firstBit;
        uint32_t classCount;

        bool Has(const int32_t classID) const
        {
            if (static_cast<uint32_t>(classID) >= classCount)
                return false;
            const size_t bit = firstBit + static_cast<uint32_t>(classID);
            return (bits[bit >> 5] >> (bit & 31)) & 1u;
        }
    };
    // No class has support in the row of a message outside the table.
    SupportRow GetSupportRow(const int32_t messageID) const
    {
        if (messageID < 0 || messageID >= m_MessageCount || m_ClassCount <= 0)
            return SupportRow{nullptr, 0, 0};
        return SupportRow{m_SupportMatrix.data(), static_cast<size_t>(messageID) * m_ClassCount,
                          static_cast<uint32_t>(m_ClassCount)};
    }
    // Lets a message reach components of the class, or keeps it away from
    // them, until changed again (modules silence their own notifications
    // while they write many objects).
    void SetMessageEnabled(const int32_t classID, const int32_t messageID, const bool enabled)
    {
        if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
            return;
        const size_t bit = static_cast<size_t>(messageID) * m_ClassCount + classID;
        uint32_t& word = m_SupportMatrix[bit >> 5];
        const uint32_t mask = 1u << (bit & 31);
        if (((word & mask) != 0) == enabled)
            return;
        word ^= mask;
        if (static_cast<uint32_t>(messageID) < m_SupportingClasses.size())
            m_SupportingClasses[messageID] += enabled ? 1 : -1;
        if (static_cast<uint32_t>(messageID) < m_MessageSwitches.size())
            m_MessageSwitches[messageID] = s_SwitchClock.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    // Whether the message reaches components of any class: when not, no game object needs to
    // look at its components for it.
    bool AnyClassSupports(const int32_t messageID) const
    {
        // Nothing is supported before the callbacks are resolved.
        return static_cast<uint32_t>(messageID) < m_SupportingClasses.size() && m_SupportingClasses[messageID] != 0;
    }
    void Call(int32_t classID, Object* receiver, int32_t messageID, const MessageArgument& argument) const;
    // Whether Call reaches a function for a receiver of the class: the class's handler of the
    // message or its fallback. Unchanged while GetReceiverChanges stays the same.
    bool CanCall(int32_t classID, int32_t messageID) const;
    bool WillHandleMessage(Object* receiver, int32_t classID, int32_t messageID) const;
    // Whether WillHandleMessage's false means that delivering the message calls nothing that acts:
    // for messages sent to scripts, while every class's fallback has its predicate.
    bool WillHandleIsExact(const MessageDefinition& message) const
    {
        return (message.options & kSendToScripts) != 0 && m_FallbacksAnswer;
    }
    const ClassMessageHandlers* GetClassHandlers(int32_t classID) const;

    int32_t GetMessageCount() const { return m_MessageCount; }
    int32_t GetClassCount() const { return m_ClassCount; }
    const char* GetMessageName(int32_t messageID) const { return m_Messages[messageID].name; }
    int32_t GetMessageArgumentType(int32_t messageID) const { return m_Messages[messageID].parameterClassID; }
    MessageDefinition GetMessageDefinition(int32_t messageID) const { return m_Messages[messageID]; }
    // -1 when no message has this name.
    int32_t GetMessageID(const char* name) const;
    // Changes with every InitializeMessageIDs of any handler: IDs looked up by
    // name may be kept while the handler and its generation stay the same.
    uint32_t GetGeneration() const { return m_Generation; }

    // Grows with every change to whether a component takes the message, besides changes to
    // component lists: the message's support bits, message IDs and handler tables, and
    // script receivers whose class, methods or instance change (noted by their owners).
    uint64_t GetMessageStamp(const int32_t messageID) const
    {
        const uint64_t switched =
            static_cast<uint32_t>(messageID) < m_MessageSwitches.size() ? m_MessageSwitches[messageID] : 0;
        return switched + s_ReceiverChanges.load(std::memory_order_relaxed);
    }
    static void NoteReceiverChange() { s_ReceiverChanges.fetch_add(1, std::memory_order_relaxed); }
    // Grows with every change of the handler tables (each resolve) and of script receivers.
    static uint64_t GetReceiverChanges() { return s_ReceiverChanges.load(std::memory_order_relaxed); }

private:
    struct NameLess
    {
        // Byte-wise, a shorter name first on a common prefix.
        bool operator()(const char* a, const char* b) const;
    };
    // Keys point at the registered definitions' names, which outlive the table.
    using NameToIDMap = std::map<const char*, int32_t, NameLess,
                                 STLLabelAllocator<std::pair<const char* const, int32_t>, MemoryLabel::Permanent>>;

    dynamic_array<uint32_t> m_SupportMatrix{MemoryLabel::Permanent};
    // Per message, the number of classes whose support bit is set.
    dynamic_array<int32_t> m_SupportingClasses{MemoryLabel::Permanent};
    // Per message, the switch clock's value at its last support-bit change; a new table starts
    // at the clock, so a message's value never goes back.
    dynamic_array<uint64_t> m_MessageSwitches{MemoryLabel::Permanent};
    static inline std::atomic<uint64_t> s_SwitchClock{0};
    static inline std::atomic<uint64_t> s_ReceiverChanges{0};
    ClassMessageHandlersList m_ClassHandlers;
    int32_t m_ClassCount = 0;
    int32_t m_MessageCount = 0;
    uint32_t m_Generation = 0;
    bool m_FallbacksAnswer = false;
    dynamic_array<MessageDefinition> m_Messages{MemoryLabel::Permanent};
    NameToIDMap m_NameToID;
};
