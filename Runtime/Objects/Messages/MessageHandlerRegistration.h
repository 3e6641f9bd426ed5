#pragma once

#include <cstdint>

#include "Runtime/Objects/Messages/MessageDefinition.h"

class MessageHandler;

// Start-up of the native message handler. The game-object class exposes these
// as its static members; classes register their handlers from their
// initialise callbacks, between CreateMessageHandler and
// InitializeMessageHandlers.

// Creates the handler and the empty registration list, then assigns message IDs.
void CreateMessageHandler();
void RegisterMessageHandler(int32_t classID, const MessageDefinition& definition, MessageHandlerFunction handler,
                            int32_t argumentType);
void RegisterAllMessagesHandler(int32_t classID, MessageHandlerFunction fallback, MessageHandlerPredicate predicate);
// Resolves inheritance and builds the support matrix; later registrations have no effect.
void InitializeMessageHandlers();
// Frees the handler and the registration list (the game-object class's cleanup).
void CleanupMessageHandler();

// Null before CreateMessageHandler.
MessageHandler* GetMessageHandler();
// The highest class ID deriving from Component (2), -1 when none; computed once.
int32_t GetMaxComponentClassID();
