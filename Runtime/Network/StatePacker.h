#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Network/ScriptBitStream.h"

namespace NetKit
{
class BitStream;
}
struct NetworkViewID;
struct Vector3f;
struct Quaternionf;

// Moves the engine's values through a bit stream for one message. In delta
// mode each value is compared with the previously sent state: an unchanged
// value costs one 0 bit, a changed one a 1 bit and the value, and the values
// as sent are appended to the new state for the next pass. Plain mode moves
// the values alone. Scripts' serialize calls reach it as their bit stream.
class StatePacker final : public ScriptBitStream
{
public:
    // Delta mode when newState is given.
    StatePacker(NetKit::BitStream& stream, dynamic_array<uint8_t>* newState, const uint8_t* previousState,
                int32_t previousLength, bool reading);
    StatePacker(NetKit::BitStream& stream, bool reading);

    bool IsReading() const override { return m_Reading; }
    bool IsWriting() const { return !m_Reading; }
    bool HasChanged() const { return m_Changed; }
    bool ReadOK() const { return m_ReadOK; }

    void Serialize(bool& value);
    void Serialize(char& value);
    void Serialize(int16_t& value);
    void Serialize(int32_t& value);
    // A change of at most maxDelta from the kept reference is not sent; a
    // negative maxDelta sends every value.
    void Serialize(float& value, float maxDelta);
    void Serialize(Vector3f& value, float maxDelta);
    void Serialize(Quaternionf& value, float maxDelta);
    // At most 4095 bytes travel.
    void Serialize(EngineString& value);
    // Raw bytes, plain mode only.
    void Serialize(uint8_t* bytes, size_t length);
    void Serialize(NetworkViewID& value);

    // The script-facing forms; a character travels as its low 8 bits.
    void SerializeBool(bool& value) override { Serialize(value); }
    void SerializeChar(uint16_t& value) override;
    void SerializeShort(int16_t& value) override { Serialize(value); }
    void SerializeInt(int32_t& value) override { Serialize(value); }
    void SerializeFloat(float& value, const float maxDelta) override { Serialize(value, maxDelta); }
    void SerializeViewID(NetworkViewID& value) override { Serialize(value); }
    void SerializeString(EngineString& value) override { Serialize(value); }

private:
    template <class T>
    void SerializeWithDelta(T& value, float maxDelta);
    template <class T>
    T ReadPrevious();
    template <class T>
    void AppendNew(const T& value);

    NetKit::BitStream& m_Stream;
    int32_t m_ReadPosition;
    const uint8_t* m_PreviousState;
    int32_t m_PreviousLength;
    dynamic_array<uint8_t>* m_NewState;
    int32_t m_WritePosition;
    bool m_Changed;
    bool m_Reading;
    bool m_ReadOK;
};
