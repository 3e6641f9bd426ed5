/*
 * Reads an embedded provisioning profile into a PropertyList, then classifies the installation
 * from a few of its keys. The parsed list is all that passes from the first step to the second,
 * and a null pointer stands for having no profile.
 */
#include "Runtime/Platform/ProvisioningProfile.h"

#include "Platform/UIKit/PropertyList.h"
#include "Runtime/Core/Containers/LabelledString.h"

bool ParseProvisioningProfile(const void* const bytes, const size_t length, PropertyList& profile)
{
    profile.Clear();
    const unsigned char* const data = static_cast<const unsigned char*>(bytes);
    EngineString text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char byte = data[i];
        if (byte < 0x80)
            text += static_cast<char>(byte);
        else
        {
            // A Latin-1 byte from 0x80 up becomes two UTF-8 bytes, 0xE9 giving 0xC3 0xA9, so the
            // offsets found below index this text and not the input bytes.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    size_t begin = 0;
    size_t end = 0;
    if (!FindEmbeddedPropertyList(text.data(), text.size(), begin, end))
        return false;
    return profile.Parse(text.data() + begin, end - begin);
}

int InstallModeForProvisioningProfile(const PropertyList* const profile)
{
    if (profile == nullptr)
        return 0;
    const int root = profile->GetRoot();
    if (root == PropertyList::kNone || profile->GetCount(root) == 0)
        return 1;
    // Tested before the device list, so a profile carrying both answers 4.
    if (profile->IsTrue(profile->Find(root, "ProvisionsAllDevices")))
        return 4;
    const int devices = profile->Find(root, "ProvisionedDevices");
    if (devices != PropertyList::kNone && profile->GetType(devices) == PropertyListType::Array &&
        profile->GetCount(devices) > 0)
    {
        const int entitlements = profile->Find(root, "Entitlements");
        return profile->IsTrue(profile->Find(entitlements, "get-task-allow")) ? 2 : 3;
    }
    return 1;
}
