// Arbitrary bytes as the bundle's embedded provisioning profile: parsed, every
// node of the tree walked, and the install mode decided.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Platform/UIKit/PropertyList.h"
#include "Runtime/Platform/ProvisioningProfile.h"

namespace
{
// Reads every node once (depth-first) and checks the tree's shape.
void Walk(const PropertyList& list, const int node, const int depth)
{
    if (depth > PropertyList::kMaxDepth + 1)
        std::abort();
    if (std::strlen(list.GetKey(node)) > 0x7fffffff || std::strlen(list.GetString(node)) > 0x7fffffff)
        std::abort();
    const int count = list.GetCount(node);
    for (int i = 0; i < count; ++i)
    {
        const int child = list.GetChild(node, i);
        if (child == PropertyList::kNone)
            std::abort();
        Walk(list, child, depth + 1);
    }
    if (list.GetChild(node, count) != PropertyList::kNone)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PropertyList profile;
    const bool parsed = ParseProvisioningProfile(data, size, profile);
    if (parsed != (profile.GetRoot() != PropertyList::kNone))
        std::abort();
    if (parsed)
    {
        Walk(profile, profile.GetRoot(), 1);
        profile.Find(profile.GetRoot(), "ProvisionedDevices");
    }
    const int mode = InstallModeForProvisioningProfile(parsed ? &profile : nullptr);
    if (mode < 0 || mode > 4 || (parsed ? mode == 0 : mode != 0))
        std::abort();
    return 0;
}
