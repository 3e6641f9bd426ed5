#pragma once

// NSBundle.mainBundle: the application folder (holding "Data") and its
// information dictionary, read from "Info.json" in that folder (a flat JSON
// object of strings, numbers, Booleans and arrays of strings; absent means
// empty).
namespace NSBundle
{
// Sets the folder and reads its information dictionary again; false, with
// the reason logged, when its Info.json is there but cannot be read (a
// folder, more than 1 MiB); the dictionary is empty then.
bool SetMainBundlePath(const char* path);
const char* bundlePath();

// Information-dictionary lookups; false when the key is absent or holds
// another type.
bool InfoString(const char* key, const char** value);
bool InfoInteger(const char* key, long long* value);
bool InfoBool(const char* key, bool* value);
// Whether the array under key holds the string.
bool InfoArrayContains(const char* key, const char* value);

// Opens a framework bundle at a path: true when the folder exists. The
// stand-in system has no frameworks, so nothing it asks for is there.
bool LoadFramework(const char* path);
// Unloads a framework bundle that was opened (counted, nothing else happens).
void UnloadFramework(const char* path);
int GetFrameworkUnloads();
// Frameworks that a fake of the stand-in system provides: LoadFramework
// answers true for them. The path must outlive its registration.
void AddSystemFramework(const char* path);
void RemoveSystemFramework(const char* path);
bool IsSystemFramework(const char* path);
// How many framework loads were attempted since start (tests).
int GetFrameworkLoadAttempts();
// Drops the information dictionary (before the memory check at shutdown).
void ResetMainBundle();
} // namespace NSBundle
