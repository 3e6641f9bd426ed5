#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

struct NetworkViewID;

// The stream a script's state synchronisation reads from or writes to.
// Every operation moves one value in the stream's direction: writing sends
// the variable, reading replaces it. The multiplayer session provides the
// stream; the script API only passes values through it.
class ScriptBitStream
{
public:
    virtual ~ScriptBitStream() = default;

    virtual bool IsReading() const = 0;

    virtual void SerializeBool(bool& value) = 0;
    // A UTF-16 unit.
    virtual void SerializeChar(uint16_t& value) = 0;
    virtual void SerializeShort(int16_t& value) = 0;
    virtual void SerializeInt(int32_t& value) = 0;
    // A change up to maxDelta may go unsent.
    virtual void SerializeFloat(float& value, float maxDelta) = 0;
    virtual void SerializeViewID(NetworkViewID& value) = 0;
    // UTF-8 text.
    virtual void SerializeString(EngineString& value) = 0;
};
