#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
}

namespace DerozEngine
{
struct NetworkPlayer;
struct NetworkViewID;
struct Quaternion;
struct Vector3;

// The stream through which a networked object writes or reads its state.
// Made by the engine; each Serialize reads the value when the native stream
// writes and replaces it when the stream reads.
class BitStream final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The maximum delta of the float, quaternion and vector forms.
    static constexpr float kDefaultMaxDelta = 1e-05f;

    void Serialize(bool& value);
    void Serialize(char16_t& value);
    void Serialize(int16_t& value);
    void Serialize(int32_t& value);
    void Serialize(float& value) { Serialize(value, kDefaultMaxDelta); }
    void Serialize(float& value, float maxDelta);
    void Serialize(Quaternion& value) { Serialize(value, kDefaultMaxDelta); }
    void Serialize(Quaternion& value, float maxDelta);
    void Serialize(Vector3& value) { Serialize(value, kDefaultMaxDelta); }
    void Serialize(Vector3& value, float maxDelta);
    void Serialize(NetworkPlayer& value);
    void Serialize(NetworkViewID& value);
    void Serialize(System::String*& value);

    bool get_isReading();
    bool get_isWriting();

    // The native stream, read by every internal call; never touched here.
    void* m_Ptr;
};
} // namespace DerozEngine
