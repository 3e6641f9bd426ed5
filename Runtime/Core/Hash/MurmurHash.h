#pragma once

#include <cstdint>

// MurmurHash64A as published (multiplier 0xc6a4a7935bd1e995, shift 47).
uint64_t MurmurHash64A(const void* bytes, int length, uint64_t seed);

// MurmurHash2A: the length is mixed in at the end, after the tail.
uint32_t MurmurHash2(const void* bytes, int length, uint32_t seed);
