#pragma once

#include <cstddef>
#include <cstdint>

// SpookyHash V2, 128-bit form, bit-identical to the published reference.
namespace SpookyHash
{
// hash1 and hash2 are the two seeds on input and the two halves of the hash
// on output. Messages shorter than 192 bytes take the short form.
void Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);
} // namespace SpookyHash
