/*
 * Runs OpenSSL's one-shot SHA-1 and spells each digest byte as two characters.
 */
#include "Runtime/Core/Hash/SHA1.h"

#include <openssl/sha.h>

EngineString ComputeSHA1Hex(const void* bytes, const size_t length)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(static_cast<const unsigned char*>(bytes), length, digest);

    static const char kDigits[] = "0123456789abcdef";
    EngineString text;
    text.resize(SHA_DIGEST_LENGTH * 2);
    for (size_t index = 0; index < SHA_DIGEST_LENGTH; ++index)
    {
        // The high half comes first: byte 0xA7 gives 'a' at the even position and '7' after it.
        text[index * 2] = kDigits[digest[index] >> 4];
        text[index * 2 + 1] = kDigits[digest[index] & 15];
    }
    return text;
}
