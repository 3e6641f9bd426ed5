/*
 * Assigns message IDs, builds the message-by-class support bits and routes calls to the receiver's
 * class table. InitializeMessageIDs has to come first, because handlers are registered by ID and
 * ResolveCallbacks reads the message table and name map it fills. ResolveCallbacks then copies the
 * per-class tables and sets a bit where a class has a usable handler or fallback. Both steps note
 * a receiver change, so message stamps taken earlier no longer match.
 */
#include "Runtime/Objects/Messages/MessageHandler.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/Messages/MessageDefinitionList.h"

namespace
{

struct DefinitionNameLess
{
    // Byte-wise, a shorter name first on a common prefix.
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

using DefinitionMap =
    std::map<const char*, MessageDefinition, DefinitionNameLess,
             STLLabelAllocator<std::pair<const char* const, MessageDefinition>, MemoryLabel::TempAlloc>>;

// Copies the definitions whose kExcludeFromTable state equals the flag into a map sorted by name.
// The first definition of a name is the one kept; later ones are only compared with it, and
// differences are logged.
void CollectMessageDefinitions(const bool excludedFromTable, DefinitionMap& out)
{
    const MessageDefinitionList* registered = GetRegisteredMessageDefinitions();
    if (registered == nullptr)
        return;
    for (const MessageDefinition* definition : *registered)
    {
        if (((definition->options & kExcludeFromTable) != 0) != excludedFromTable)
            continue;
        // When the name is already present, emplace leaves the map alone and returns the existing
        // entry, which the checks below compare against.
        const auto [found, inserted] = out.emplace(definition->name, *definition);
        if (inserted)
            continue;

        const MessageDefinition& first = found->second;
        const EngineString parameterConflict =
            FormatString("There are conflicting definitions of the message: %s. The parameter of one message has to "
                         "be the same across all definitions of that message.",
                         definition->name);
        if (first.parameterClassID != definition->parameterClassID)
            ErrorString(parameterConflict);
        if (first.scriptParameterClassName != definition->scriptParameterClassName)
            ErrorString(parameterConflict);
        if (first.options != definition->options)
            ErrorString(FormatString("There are conflicting options of the message: %s", definition->name));
    }
}

} // namespace

bool MessageHandler::NameLess::operator()(const char* a, const char* b) const
{
    return std::strcmp(a, b) < 0;
}

void MessageHandler::InitializeMessageIDs()
{
    NoteReceiverChange();
    DefinitionMap definitions;
    CollectMessageDefinitions(false, definitions);

    // Uninitialized slots are fine here because the loop below writes one per map entry, and the
    // size is the entry count.
    m_Messages.resize_uninitialized(definitions.size());
    m_NameToID.clear();
    int32_t messageID = 0;
    // The map iterates in name order, so IDs are dense from 0: "A", "AB" and "B" would get 0, 1
    // and 2.
    for (auto& [name, definition] : definitions)
    {
        m_NameToID[name] = messageID;
        m_Messages[messageID] = definition;
        // The copied definition still carries the ID it was registered with, so it is replaced by
        // the new one.
        m_Messages[messageID].messageID = messageID;
        ++messageID;
    }
    m_MessageCount = static_cast<int32_t>(m_Messages.size());
    // The counter is shared by all handlers, so a newly created handler does not reuse its
    // predecessor's generation. The first value given is 1; 0 means no IDs were assigned yet.
    static std::atomic<uint32_t> s_Generations{0};
    m_Generation = ++s_Generations;

    // Writes the IDs back to the registered definitions, since registration code reads messageID
    // from them. Duplicates of a name all receive the same ID, and excluded definitions are left
    // untouched.
    if (MessageDefinitionList* registered = GetRegisteredMessageDefinitions())
    {
        for (MessageDefinition* definition : *registered)
        {
            if ((definition->options & kExcludeFromTable) != 0)
                continue;
            const auto found = m_NameToID.find(definition->name);
            if (found != m_NameToID.end())
                definition->messageID = found->second;
        }
    }
}

void MessageHandler::ResolveCallbacks(const ClassMessageHandlersList& registrationList)
{
    NoteReceiverChange();
    // This is a copy, so the caller may clear its own list afterwards.
    m_ClassHandlers = registrationList;
    m_ClassCount = static_cast<int32_t>(registrationList.size());
    m_MessageCount = static_cast<int32_t>(m_NameToID.size());
    const size_t bitCount = static_cast<size_t>(m_ClassCount) * m_MessageCount;
    m_SupportMatrix.clear();
    // Rounds up to whole 32-bit words: 3 classes and 11 messages make 33 bits, and (33 + 31) / 32
    // gives 2 words.
    m_SupportMatrix.resize_initialized((bitCount + 31) / 32, 0u);
    m_SupportingClasses.clear();
    m_SupportingClasses.resize_initialized(static_cast<size_t>(m_MessageCount), 0);
    m_MessageSwitches.clear();
    m_MessageSwitches.resize_initialized(static_cast<size_t>(m_MessageCount),
                                         s_SwitchClock.load(std::memory_order_relaxed));

    m_FallbacksAnswer = true;
    for (int32_t classID = 0; classID < m_ClassCount; ++classID)
    {
        const ClassMessageHandlers& handlers = m_ClassHandlers[classID];
        // A single class whose fallback has no predicate turns this false for the whole table, and
        // WillHandleIsExact with it.
        m_FallbacksAnswer = m_FallbacksAnswer && handlers.FallbackAnswers();
        for (int32_t messageID = 0; messageID < m_MessageCount; ++messageID)
        {
            const MessageDefinition& definition = m_Messages[messageID];
            if (!handlers.HasHandler(definition))
                continue;
            const int32_t registeredType = handlers.GetArgumentType(messageID);
            // Type 0 passes for every message, which also covers classes that support it only
            // through their fallback. On a mismatch the bit stays clear, so HasSupport is false
            // for the pair.
            if (registeredType != 0 && registeredType != definition.parameterClassID)
            {
                ErrorString(FormatString("The message: %s in the class with classID: %d uses a parameter type that "
                                         "is different from the message's parameter type: %d != %d.",
                                         definition.name, classID, registeredType, definition.parameterClassID));
                continue;
            }
            // All classes of one message lie next to each other, which GetSupportRow relies on.
            // With 40 classes, message 2 and class 5 give bit 85, which is bit 21 of word 2.
            const size_t bit = static_cast<size_t>(messageID) * m_ClassCount + classID;
            m_SupportMatrix[bit >> 5] |= 1u << (bit & 31);
            ++m_SupportingClasses[messageID];
        }
    }
}

const ClassMessageHandlers* MessageHandler::GetClassHandlers(const int32_t classID) const
{
    // The table is empty until ResolveCallbacks has run, so every class ID yields null before
    // that. The returned pointer refers into m_ClassHandlers, which another resolve replaces.
    if (classID < 0 || classID >= static_cast<int32_t>(m_ClassHandlers.size()))
        return nullptr;
    return &m_ClassHandlers[classID];
}

void MessageHandler::Call(const int32_t classID, Object* receiver, const int32_t messageID,
                          const MessageArgument& argument) const
{
    // The support bits are not consulted here, so a message switched off by SetMessageEnabled is
    // held back only if the sender tests them first.
    if (const ClassMessageHandlers* handlers = GetClassHandlers(classID))
        handlers->Call(receiver, messageID, argument);
}

bool MessageHandler::CanCall(const int32_t classID, const int32_t messageID) const
{
    const ClassMessageHandlers* handlers = GetClassHandlers(classID);
    // The fallback counts whatever the message's options are, matching what
    // ClassMessageHandlers::Call does.
    return handlers != nullptr && (handlers->GetHandler(messageID) != nullptr || handlers->GetFallback() != nullptr);
}

bool MessageHandler::WillHandleMessage(Object* receiver, const int32_t classID, const int32_t messageID) const
{
    const ClassMessageHandlers* handlers = GetClassHandlers(classID);
    // The ID check guards the index into m_Messages below.
    if (handlers == nullptr || messageID < 0 || messageID >= m_MessageCount)
        return false;
    return handlers->WillHandle(receiver, m_Messages[messageID]);
}

int32_t MessageHandler::GetMessageID(const char* name) const
{
    // The lookup compares with strcmp, so the name must not be null.
    const auto found = m_NameToID.find(name);
    return found != m_NameToID.end() ? found->second : -1;
}
