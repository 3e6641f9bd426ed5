// The application's folders for the ThreadSanitizer builds of the web
// connections, which read no file URL: none is set.
#include "Runtime/Platform/DeviceInfo.h"

const char* GetBundlePath()
{
    return nullptr;
}
const char* GetDocumentsPath()
{
    return nullptr;
}
const char* GetCachesPath()
{
    return nullptr;
}
