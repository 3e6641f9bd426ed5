/*
 * Holds the one process-wide list of message definitions, created by the first registration and
 * freed at cleanup. It stores pointers, so IDs written through the list land in the built-in
 * definitions themselves.
 */
#include "Runtime/Objects/Messages/MessageDefinitionList.h"

#include "Runtime/Objects/Messages/BuiltinMessages.h"

namespace
{

MessageDefinitionList* gRegisteredDefinitions = nullptr;

} // namespace

void RegisterBuiltinMessageDefinitions(void*)
{
    if (gRegisteredDefinitions == nullptr)
        gRegisteredDefinitions = NewWithLabel<MessageDefinitionList>(MemoryLabel::Permanent);
    for (MessageDefinition* definition : kBuiltinMessages)
        gRegisteredDefinitions->push_back(definition);
}

void ReleaseMessageDefinitionList(void*)
{
    DeleteWithLabel(gRegisteredDefinitions, MemoryLabel::Permanent);
    gRegisteredDefinitions = nullptr;
}

MessageDefinitionList* GetRegisteredMessageDefinitions()
{
    return gRegisteredDefinitions;
}
