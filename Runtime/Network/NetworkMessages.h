#pragma once

#include <cstdint>

struct MessageDefinition;

// Sends an engine message with an integer argument to every active game
// object.
void SendNetworkMessageToAll(const MessageDefinition& message, int32_t value);
// The same without an argument.
void SendNetworkMessageToAllNoArgument(const MessageDefinition& message);

// Where the two calls above deliver (every game object by default); null
// puts that back. Tests record the messages with it.
using NetworkMessageSink = void (*)(const MessageDefinition& message, bool hasValue, int32_t value);
void SetNetworkMessageSink(NetworkMessageSink sink);
