/*
 * Splits a seconds count into its stored words, dropping bits 48 and above.
 */
#include "Runtime/Core/Paths/FileTimestamp.h"

#include <ctime>

void FileTimestamp::SetSeconds(const int64_t seconds)
{
    const uint64_t bits = uint64_t(seconds);
    secondsHigh = uint16_t(bits >> 32);
    reserved = 0;
    secondsLow = uint32_t(bits);
}

void FileTimestamp::SetNow()
{
    SetSeconds(int64_t(std::time(nullptr)));
}
