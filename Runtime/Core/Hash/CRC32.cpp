#include "Runtime/Core/Hash/CRC32.h"

#include <zlib.h>

uint32_t CRC32Update(const uint32_t crc, const void* bytes, const size_t length)
{
    if (length == 0)
        return crc;
    // zlib inverts on entry and exit; undo both to expose the raw register.
    return ~uint32_t(crc32_z(~crc, static_cast<const Bytef*>(bytes), length));
}
