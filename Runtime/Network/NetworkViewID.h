#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

namespace NetKit
{
class BitStream;
}

// The identifier of a replicated object. Kind 1 marks one saved with a
// scene; every other kind one allocated at run time. All zero when unassigned.
struct NetworkViewID
{
    static constexpr uint32_t kSceneKind = 1;

    uint32_t levelPrefix;
    uint32_t id;
    uint32_t kind;

    static NetworkViewID MakeScene(const uint32_t sceneID) { return NetworkViewID{0, sceneID, kSceneKind}; }
    void SetLevelPrefix(const uint32_t prefix) { levelPrefix = prefix; }
    bool IsUnassigned() const { return levelPrefix == 0 && id == 0 && kind == 0; }

    bool operator==(const NetworkViewID& other) const = default;
    // "SceneID: <id> Level Prefix: <prefix>" or "AllocatedID: <id>".
    EngineString ToString() const;

    // 16 bits for a small scene or allocated identifier, 32 for a larger one;
    // an identifier too large for either form writes nothing.
    void WritePacked(NetKit::BitStream& stream) const;
    // Clears the fields, then reads; false when too few bits remain.
    bool ReadPacked(NetKit::BitStream& stream);
};

// A player as the network manager numbers them.
using NetworkPlayer = int32_t;

// What a script learns about a received message.
struct NetworkMessageInfo
{
    // Seconds; -1 when the message carried no time.
    double timestamp;
    NetworkPlayer sender;
    NetworkViewID viewID;
};
