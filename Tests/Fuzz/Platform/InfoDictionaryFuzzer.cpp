// Writes arbitrary bytes as a bundle's Info.json and reads the bundle: every
// lookup answers a value of its key's type or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "Platform/UIKit/Bundle.h"

namespace
{
std::string MakeBundleFolder()
{
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/deroz-fuzz-bundle-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        std::abort();
    return pattern;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One folder serves the whole process; "wb" truncates Info.json, so nothing of a longer
    // earlier input remains.
    static const std::string folder = MakeBundleFolder();
    const std::string file = folder + "/Info.json";
    FILE* const stream = std::fopen(file.c_str(), "wb");
    if (stream == nullptr)
        std::abort();
    std::fwrite(data, 1, size, stream);
    // Closing flushes the buffered bytes, so it must come before the bundle is read.
    std::fclose(stream);

    NSBundle::SetMainBundlePath(folder.c_str());
    const char* text = nullptr;
    long long number = 0;
    bool flag = false;
    for (const char* key : {"CFBundleIdentifier", "CFBundleVersion", "UIRequiresFullScreen", "UIBackgroundModes"})
    {
        // Success must come with a non-null text; the three lookups below run with their results
        // ignored.
        if (NSBundle::InfoString(key, &text) && text == nullptr)
            std::abort();
        NSBundle::InfoInteger(key, &number);
        NSBundle::InfoBool(key, &flag);
        NSBundle::InfoArrayContains(key, "audio");
    }
    NSBundle::ResetMainBundle();
    return 0;
}
