/*
 * Runs the life cycle of the process-wide message handler and collects handlers until they are
 * resolved. Message definitions have to be listed before CreateMessageHandler, which assigns their
 * IDs and opens the registration list. The register functions fill that list, and
 * InitializeMessageHandlers merges in the base classes, passes the result to the handler and
 * closes registration. CleanupMessageHandler frees both objects and resets the state, so the cycle
 * can start again.
 */
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Messages/MessageHandler.h"

namespace
{

constexpr int32_t kComponentClassID = 2;

MessageHandler* gMessageHandler = nullptr;
ClassMessageHandlersList* gRegistrationList = nullptr;
bool gHandlersResolved = false;
// Cached by GetMaxComponentClassID; -1 means not found yet.
int32_t gMaxComponentClassID = -1;

// The class's entry of the registration list, grown as needed; null when the
// registration cannot be taken.
ClassMessageHandlers* RegistrationEntry(const int32_t classID)
{
    ErrorAndReturnValueIf(gRegistrationList == nullptr || gHandlersResolved,
                          "Native message handlers can only be registered between CreateMessageHandler and "
                          "InitializeMessageHandlers",
                          nullptr);
    ErrorAndReturnValueIf(
        classID < 0 || classID >= kClassIDCount,
        FormatString("ClassID: %d is out of range. ClassID's have to be between 0 and %d", classID, kClassIDCount - 1),
        nullptr);
    // Growing straight to the highest component class saves repeated resizes: class 5 with a
    // highest component ID of 200 gives 201 entries. A resize can move the entries, so the
    // returned pointer is good only until the list next grows.
    const size_t needed = static_cast<size_t>(std::max(classID, GetMaxComponentClassID())) + 1;
    if (gRegistrationList->size() < needed)
        gRegistrationList->resize(needed);
    return &(*gRegistrationList)[classID];
}

} // namespace

void CreateMessageHandler()
{
    // A repeated call discards the previous handler and any registrations not yet resolved.
    CleanupMessageHandler();
    // The handler takes the new/delete label, as a plain new would.
    gMessageHandler = NewWithLabel<MessageHandler>(MemoryLabel::NewDelete);
    gRegistrationList = NewWithLabel<ClassMessageHandlersList>(MemoryLabel::Permanent);
    gHandlersResolved = false;
    gMessageHandler->InitializeMessageIDs();
}

void RegisterMessageHandler(const int32_t classID, const MessageDefinition& definition,
                            const MessageHandlerFunction handler, const int32_t argumentType)
{
    // SetHandler would drop a negative ID silently, so it is reported here.
    if (definition.messageID < 0)
    {
        ErrorString(
            FormatString("The message %s has no message ID; its handler cannot be registered", definition.name));
        return;
    }
    if (ClassMessageHandlers* entry = RegistrationEntry(classID))
        entry->SetHandler(definition.messageID, handler, argumentType);
}

void RegisterAllMessagesHandler(const int32_t classID, const MessageHandlerFunction fallback,
                                const MessageHandlerPredicate predicate)
{
    if (ClassMessageHandlers* entry = RegistrationEntry(classID))
        entry->SetFallback(fallback, predicate);
}

void InitializeMessageHandlers()
{
    // A second call must do nothing: the list is cleared after the first, and resolving again
    // would replace the handler tables with empty ones.
    if (gMessageHandler == nullptr || gRegistrationList == nullptr || gHandlersResolved)
        return;

    dynamic_array<int32_t> registeredClasses(MemoryLabel::TempAlloc);
    Object::FindAllDerivedClasses(Object::kClassID, registeredClasses, false);
    // Takes the last ID as the highest, so this depends on the search returning IDs in ascending
    // order. A last ID of 250 gives 251 entries.
    const int32_t classCount = registeredClasses.empty() ? 0 : registeredClasses.back() + 1;
    gRegistrationList->resize(classCount);

    // The order of the classes does not matter: a base that is already merged only adds handlers
    // the walk would reach further up. The walk stops at ID 0, whose entry is not merged into the
    // others.
    for (const int32_t classID : registeredClasses)
    {
        // Nearest ancestor first, so its handlers win over those further up.
        for (int32_t base = Object::GetSuperClassID(classID); base != 0; base = Object::GetSuperClassID(base))
            (*gRegistrationList)[classID].InheritFrom((*gRegistrationList)[base]);
    }

    gMessageHandler->ResolveCallbacks(*gRegistrationList);
    gRegistrationList->clear();
    gHandlersResolved = true;
}

void CleanupMessageHandler()
{
    DeleteWithLabel(gMessageHandler, MemoryLabel::NewDelete);
    DeleteWithLabel(gRegistrationList, MemoryLabel::Permanent);
    gMessageHandler = nullptr;
    gRegistrationList = nullptr;
    gHandlersResolved = false;
    // Makes the next GetMaxComponentClassID search the registered classes again.
    gMaxComponentClassID = -1;
}

MessageHandler* GetMessageHandler()
{
    return gMessageHandler;
}

int32_t GetMaxComponentClassID()
{
    if (gMaxComponentClassID == -1)
    {
        dynamic_array<int32_t> components(MemoryLabel::TempAlloc);
        Object::FindAllDerivedClasses(kComponentClassID, components, false);
        // With no component classes the value stays -1, so the next call searches again and
        // RegistrationEntry sizes the list by the class ID alone.
        if (!components.empty())
            gMaxComponentClassID = components.back();
    }
    return gMaxComponentClassID;
}
