/*
 * Turns an asset name into a read-only mapping of a file under the bundle's Assets folder.
 * initWithName checks the name, maps the file and hands the mapping to a new object; release
 * deletes that object, and its destructor unmaps the data.
 */
#include "Platform/UIKit/DataAsset.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/Device.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/MemoryManager.h"

NSDataAsset::~NSDataAsset()
{
    if (m_Data != nullptr && m_Length > 0)
        munmap(const_cast<uint8_t*>(m_Data), m_Length);
}

bool NSDataAsset::IsClassAvailable()
{
    return CompareVersionStrings(UIDevice::systemVersion(), "9.0") >= 0;
}

// Checks the name piece by piece between slashes. "ui/icon" passes; "ui/" leaves start equal to
// the size, so the loop runs once more, finds an empty last piece and refuses the name.
bool NSDataAsset::IsValidName(const std::string_view name)
{
    if (name.empty())
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment.front() == '.' || segment.find('\0') != std::string_view::npos)
            return false;
        start = end + 1;
    }
    return true;
}

NSDataAsset* NSDataAsset::initWithName(const std::string_view name)
{
    const char* const bundle = NSBundle::bundlePath();
    if (!IsValidName(name) || bundle == nullptr || bundle[0] == '\0')
        return nullptr;
    EngineString path = bundle;
    path += "/Assets/";
    path.append(name.data(), name.size());
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return nullptr;
    struct stat status
    {
    };
    const uint8_t* data = nullptr;
    uint64_t length = 0;
    bool found = fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    // mmap refuses a length of zero, so an empty file skips it and becomes an asset with null data
    // and length 0.
    if (found && status.st_size > 0)
    {
        void* const mapped = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, file, 0);
        found = mapped != MAP_FAILED;
        if (found)
        {
            data = static_cast<const uint8_t*>(mapped);
            length = static_cast<uint64_t>(status.st_size);
        }
    }
    // A mapping stays valid after its descriptor is closed.
    close(file);
    if (!found)
        return nullptr;
    return NewWithLabel<NSDataAsset>(MemoryLabel::File, data, length);
}

void NSDataAsset::release(NSDataAsset* const asset)
{
    DeleteWithLabel(asset, MemoryLabel::File);
}
