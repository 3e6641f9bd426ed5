#pragma once

#include <cstdint>

// FNV-1a over the bytes up to the terminating zero (bytes sign-extended, as
// the input-axis names were always hashed), then a final avalanche.
uint32_t HashStringFNV(const char* text);
