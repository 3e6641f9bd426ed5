#pragma once

#include "Managed/Engine/Network/NetworkViewID.h"
#include "Managed/Engine/Objects/Behaviour.h"

namespace DerozEngine
{
class NetworkView;

// The sender, time and view of a received remote call; filled by the engine.
struct NetworkMessageInfo
{
    double m_TimeStamp;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;

    double get_timestamp() const { return m_TimeStamp; }
    NetworkPlayer get_sender() const { return m_Sender; }
    // The view registered under the message's view id; a message without one
    // logs an error and answers null.
    NetworkView* get_networkView();
    NetworkView* NullNetworkView();
};

// A replicated component of the legacy networking.
class NetworkView final : public Behaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // The view registered under the id, or null.
    static NetworkView* Find(NetworkViewID viewID);
};
} // namespace DerozEngine
