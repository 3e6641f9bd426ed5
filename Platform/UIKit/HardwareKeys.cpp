#include "Platform/UIKit/HardwareKeys.h"

namespace
{
// A fixed ring: nothing to allocate or free around the process's life.
struct HardwareKeyQueue
{
    HardwareKeyEvent keys[PlatformHardwareKeys::kCapacity];
    int first;
    int count;
};

HardwareKeyQueue gHardwareKeys;
} // namespace

namespace PlatformHardwareKeys
{
void Post(const HardwareKeyEvent& key)
{
    if (gHardwareKeys.count == kCapacity)
        return;
    gHardwareKeys.keys[(gHardwareKeys.first + gHardwareKeys.count) % kCapacity] = key;
    ++gHardwareKeys.count;
}

void Drain(void (*const receiver)(const HardwareKeyEvent& key))
{
    while (gHardwareKeys.count > 0)
    {
        const HardwareKeyEvent key = gHardwareKeys.keys[gHardwareKeys.first];
        gHardwareKeys.first = (gHardwareKeys.first + 1) % kCapacity;
        --gHardwareKeys.count;
        if (receiver != nullptr)
            receiver(key);
    }
}

int GetCount()
{
    return gHardwareKeys.count;
}

void Clear()
{
    gHardwareKeys.first = 0;
    gHardwareKeys.count = 0;
}
} // namespace PlatformHardwareKeys
