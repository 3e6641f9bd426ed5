/*
 * Passes engine messages to a replaceable sink or, while none is set, to SendMessageToEveryone.
 * Both send functions consult the same pointer, so one sink takes over both.
 */
#include "Runtime/Network/NetworkMessages.h"

#include "Runtime/Objects/Messages/MessageDefinition.h"
#include "Runtime/Player/Objects/ObjectQueries.h"

namespace
{
NetworkMessageSink s_Sink = nullptr;
} // namespace

void SetNetworkMessageSink(const NetworkMessageSink sink)
{
    s_Sink = sink;
}

void SendNetworkMessageToAll(const MessageDefinition& message, const int32_t value)
{
    if (s_Sink != nullptr)
    {
        s_Sink(message, true, value);
        return;
    }
    MessageArgument argument{};
    argument.type = kMessageArgumentInt;
    argument.value.intValue = value;
    SendMessageToEveryone(message, argument);
}

void SendNetworkMessageToAllNoArgument(const MessageDefinition& message)
{
    if (s_Sink != nullptr)
    {
        s_Sink(message, false, 0);
        // The false flag is what tells this message from one whose value is 0.
        return;
    }
    const MessageArgument argument{};
    SendMessageToEveryone(message, argument);
}
