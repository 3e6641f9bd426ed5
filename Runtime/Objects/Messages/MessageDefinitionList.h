#pragma once

#include <list>

#include "Runtime/Objects/Messages/MessageDefinition.h"

// Every definition known to the message handler, in registration order.
using MessageDefinitionList = std::list<MessageDefinition*>;

// Init callback: creates the list when missing and appends the built-in definitions.
void RegisterBuiltinMessageDefinitions(void* userData);
// Cleanup callback: empties and frees the list.
void ReleaseMessageDefinitionList(void* userData);
// Null before the init pass and after the cleanup pass.
MessageDefinitionList* GetRegisteredMessageDefinitions();
