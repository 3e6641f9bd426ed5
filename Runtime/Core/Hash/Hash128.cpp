/*
 * Copies the hash's 16 bytes out and leaves the hexadecimal formatting to BytesToHexString.
 */
#include "Runtime/Core/Hash/Hash128.h"

#include <cstring>

#include "Runtime/Core/Utilities/StringUtilities.h"

EngineString Hash128ToString(const Hash128& hash)
{
    uint8_t bytes[16];
    std::memcpy(bytes, hash.hashData.u64, sizeof(bytes));
    return BytesToHexString(bytes, sizeof(bytes));
}
