#pragma once

#include <list>

#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"

// Every definition known to the message handler, in registration order; the
// list and its nodes are permanent start-up data.
using MessageDefinitionList =
    std::list<MessageDefinition*, STLLabelAllocator<MessageDefinition*, MemoryLabel::Permanent>>;

// Init callback: creates the list when missing and appends the built-in definitions.
void RegisterBuiltinMessageDefinitions(void* userData);
// Cleanup callback: empties and frees the list.
void ReleaseMessageDefinitionList(void* userData);
// Null before the init pass and after the cleanup pass.
MessageDefinitionList* GetRegisteredMessageDefinitions();
