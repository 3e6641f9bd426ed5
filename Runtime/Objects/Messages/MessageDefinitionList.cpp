#include "Runtime/Objects/Messages/MessageDefinitionList.h"

#include "Runtime/Objects/Messages/BuiltinMessages.h"

namespace
{

MessageDefinitionList* gRegisteredDefinitions = nullptr;

} // namespace

void RegisterBuiltinMessageDefinitions(void*)
{
    if (gRegisteredDefinitions == nullptr)
        gRegisteredDefinitions = new MessageDefinitionList();
    for (MessageDefinition* definition : kBuiltinMessages)
        gRegisteredDefinitions->push_back(definition);
}

void ReleaseMessageDefinitionList(void*)
{
    delete gRegisteredDefinitions;
    gRegisteredDefinitions = nullptr;
}

MessageDefinitionList* GetRegisteredMessageDefinitions()
{
    return gRegisteredDefinitions;
}
