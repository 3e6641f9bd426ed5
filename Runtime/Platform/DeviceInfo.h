#pragma once

#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Platform/ProvisioningProfile.h"

// What the engine asks the platform about the device and the application.
// Strings are zero-terminated UTF-8 kept for the rest of the process (the
// caller does not free them); an answer that could not be read is null and is
// asked again next time. Main thread unless noted.

// The advertising identifier (a UUID string), read again at every call; null
// when the system offers none.
const char* GetAdvertisingIdentifier();
bool IsAdvertisingTrackingEnabled();
const char* GetVendorIdentifier();
// The first vendor identifier ever answered, kept even when the device's
// changes.
const char* GetVendorIdentifierCached();
const char* GetSystemName();
const char* GetSystemVersion();
// The hardware model ("iPhone8,1").
const char* GetDeviceModel();

// The generation number of a hardware model (0 for an unknown family), and
// the screen density of a generation (0 when unknown).
int DeviceGenerationForModel(const char* model);
float ScreenDPIForGeneration(int generation);
// The device's generation (kept once non-zero) and density (kept).
int GetDeviceGeneration();
bool IsDeviceIPadPro();
float GetScreenDPI();
// Processor cores, kept once positive.
int GetCPUCount();
// The first preferred language ("pt-BR"), null when there is none.
const char* GetPreferredLanguage();

// The application's folders. The bundle is the application folder; the
// documents and library folders sit under "$XDG_DATA_HOME/<bundle
// identifier>", the caches folder is "$XDG_CACHE_HOME/<bundle identifier>"
// (the usual defaults below $HOME when unset).
const char* GetBundlePath();
const char* GetDocumentsPath();
const char* GetLibraryPath();
const char* GetCachesPath();
// "<data or cache home>/<bundle identifier>", the identifier replaced by
// "Deroz" when it is not a plain folder name.
enum class ApplicationFolderHome
{
    Data,
    Cache,
};
EngineString GetApplicationFolder(ApplicationFolderHome home, std::string_view bundleIdentifier);

// Sets or removes the exclude-from-backup mark of a file or folder (a user
// extended attribute); false, with the reason logged, when the file system
// refuses it. Removing a mark that is not there succeeds. Any thread.
bool SetExcludeFromBackup(const char* path, bool exclude);
bool IsExcludedFromBackup(const char* path);

// Font names to fall back on for characters a font lacks, null-terminated.
const char* const* GetFallbackFontNameList();

// Fill the caller's string when it is empty (the bundle identifier; the
// "CFBundleVersion", else "CFBundleShortVersionString", of the information
// dictionary) and return a copy.
EngineString GetBundleIdentifierCached(EngineString& cache);
EngineString GetApplicationVersionCached(EngineString& cache);

// How the application was installed (InstallModeForProvisioningProfile for
// the bundle's profile). Computed once per process (any thread).
int GetInstallMode();

// Forgets the kept answers (tests; not the install mode).
void ResetDeviceInfoCaches();
