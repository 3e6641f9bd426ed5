/*
 * Passes each value by address to the engine function for its type, so one call serves both
 * directions: the stream either takes the value from that address or stores a new one there. Bool
 * and NetworkPlayer go through a local 32-bit integer that is copied back afterwards; the other
 * types hand over the caller's own storage.
 */
#include "Managed/Engine/Network/BitStream.h"

#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Network/NetworkPlayer.h"
#include "Managed/Engine/Network/NetworkViewID.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
namespace
{
// Shared by the int32_t overload and the NetworkPlayer one, so both use the same engine entry.
void BitStreamSerializeInt(BitStream* stream, int32_t& value)
{
    DEROZ_EXTERN(void (*)(BitStream*, int32_t*), "DerozEngine.BitStream::Serializei(System.Int32&)")(stream, &value);
}
} // namespace

void BitStream::Serialize(bool& value)
{
    // The engine entry takes a 32-bit integer, so a one-byte bool cannot be passed by address; the
    // engine would access bytes beyond it.
    int32_t number = value ? 1 : 0;
    DEROZ_EXTERN(void (*)(BitStream*, int32_t*), "DerozEngine.BitStream::Serializeb(System.Int32&)")(this, &number);
    // Copied back in both directions. When writing, the number is still 0 or 1 and the value stays
    // as it was; when reading, any non-zero number becomes true.
    value = number != 0;
}

void BitStream::Serialize(char16_t& value)
{
    DEROZ_EXTERN(void (*)(BitStream*, char16_t*), "DerozEngine.BitStream::Serializec(System.Char&)")(this, &value);
}

void BitStream::Serialize(int16_t& value)
{
    DEROZ_EXTERN(void (*)(BitStream*, int16_t*), "DerozEngine.BitStream::Serializes(System.Int16&)")(this, &value);
}

void BitStream::Serialize(int32_t& value)
{
    BitStreamSerializeInt(this, value);
}

void BitStream::Serialize(float& value, const float maxDelta)
{
    DEROZ_EXTERN(void (*)(BitStream*, float*, float), "DerozEngine.BitStream::Serializef(System.Single&,System.Single)")
    (this, &value, maxDelta);
}

void BitStream::Serialize(Quaternion& value, const float maxDelta)
{
    DEROZ_EXTERN(void (*)(BitStream*, Quaternion*, float),
                 "DerozEngine.BitStream::INTERNAL_CALL_Serializeq(DerozEngine.BitStream,DerozEngine.Quaternion&,"
                 "System.Single)")
    (this, &value, maxDelta);
}

void BitStream::Serialize(Vector3& value, const float maxDelta)
{
    DEROZ_EXTERN(void (*)(BitStream*, Vector3*, float),
                 "DerozEngine.BitStream::INTERNAL_CALL_Serializev(DerozEngine.BitStream,DerozEngine.Vector3&,"
                 "System.Single)")
    (this, &value, maxDelta);
}

void BitStream::Serialize(NetworkPlayer& value)
{
    // A player travels as its index alone, so an unassigned one is sent as -1.
    int32_t index = value.index;
    BitStreamSerializeInt(this, index);
    value.index = index;
}

void BitStream::Serialize(NetworkViewID& value)
{
    DEROZ_EXTERN(void (*)(BitStream*, NetworkViewID*),
                 "DerozEngine.BitStream::INTERNAL_CALL_Serializen(DerozEngine.BitStream,DerozEngine.NetworkViewID&)")
    (this, &value);
}

void BitStream::Serialize(System::String*& value)
{
    // Passes the address of the reference itself, so that reading can make the caller's variable
    // point to another string.
    DEROZ_EXTERN(void (*)(BitStream*, System::String**), "DerozEngine.BitStream::Serialize(System.String&)")
    (this, &value);
}

bool BitStream::get_isReading()
{
    return DEROZ_EXTERN(bool (*)(BitStream*), "DerozEngine.BitStream::get_isReading()")(this);
}

bool BitStream::get_isWriting()
{
    return DEROZ_EXTERN(bool (*)(BitStream*), "DerozEngine.BitStream::get_isWriting()")(this);
}
} // namespace DerozEngine
