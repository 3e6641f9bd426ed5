#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

// The ahead-of-time managed runtime: start-up, the domain and its images,
// class lookup, object creation, boxing and invocation. The scripting seam
// (Runtime/Mono) is its only engine-side caller.

struct ManagedDomain
{
    std::vector<ManagedImage*> images; // load order; entry 0 is the core library
    std::string friendlyName;          // set by ManagedRuntimeInitializeDomain
    std::string runtimeVersion;
};

// Start-up settings, handed over before the runtime starts and kept for the
// process. The unhandled-exception policy: 0 the legacy one (an exception
// that escapes a runtime-owned entry is reported and the thread goes on),
// 1 the default.
struct ManagedRuntimeSettings
{
    int unhandledExceptionPolicy = 1;
    std::vector<std::string> arguments;
    std::string assemblyDirectory;
    std::string configDirectory;
};
void ManagedRuntimeSetUnhandledExceptionPolicy(int policy);
void ManagedRuntimeSetCommandLine(int argumentCount, const char* const* arguments);
void ManagedRuntimeSetDirectories(const char* assemblyDirectory, const char* configDirectory);
const ManagedRuntimeSettings& ManagedRuntimeGetSettings();

// Starts the collector (interior pointers on, thread registration allowed,
// finalizers on demand, the out-of-memory hook) and registers the core
// library. Call on the main thread; repeated calls are no-ops.
void ManagedRuntimeInitialize();
// ManagedRuntimeInitialize with the domain's name and the runtime version it
// reports; the process locale is taken from the environment first, except
// for number formatting, which stays "C" so engine text formats keep their
// decimal point.
void ManagedRuntimeInitializeDomain(const char* friendlyName, const char* runtimeVersion);
bool ManagedRuntimeIsInitialized();
// True once the collector runs; it runs for the rest of the process.
bool ManagedCollectorIsStarted();
// Marks the runtime stopped; the collector and registered metadata stay for the process.
void ManagedRuntimeShutdown();

// The runtime reports what it detects (refused classes, mismatched internal
// calls, a collector started without interior pointers) through this
// callback, which the scripting layer routes to the engine log. Unset: stderr.
using ManagedErrorCallback = void (*)(const char* message);
void SetManagedErrorCallback(ManagedErrorCallback callback);
void ManagedReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Called with the request size when the collector cannot satisfy an
// allocation even after a collection; the allocation then fails (null from
// the allocation functions, System.OutOfMemoryException in managed code).
using ManagedOutOfMemoryCallback = void (*)(size_t size);
void SetManagedOutOfMemoryCallback(ManagedOutOfMemoryCallback callback);

ManagedDomain* ManagedGetDomain();
ManagedImage* ManagedGetCoreLibrary();
// Creates an image and appends it to the domain's load order; an image of the
// same name is returned as it is.
ManagedImage* ManagedImageCreate(const char* name, const char* assemblyName);
ManagedImage* ManagedImageFind(const char* name);
// The image's place in the domain's load order (the core library is 0), -1
// when it is not loaded.
int ManagedImageGetLoadIndex(const ManagedImage* image);
// The first image in load order registered under the assembly file name
// ("DerozEngine.dll"); null when none is.
ManagedImage* ManagedImageFindByAssemblyName(const char* assemblyName);

// Class by namespace and name ("Outer/Inner" for nested classes); null when absent.
ManagedClass* ManagedClassFromName(const ManagedImage* image, const char* nameSpace, const char* name);
// Searches the core library, then every image in load order.
ManagedClass* ManagedFindClass(const char* nameSpace, const char* name);
ManagedClass* ManagedArrayClassOf(ManagedClass* elementClass, int rank);

// True when klass is base, derives from it or (checkInterfaces) implements it.
bool ManagedClassIsSubclassOf(const ManagedClass* klass, const ManagedClass* base, bool checkInterfaces);
// The class's System.Type, made on first request; an exhausted heap raises
// OutOfMemoryException.
System::Type* ManagedClassGetSystemType(ManagedClass* klass);
ManagedClass* ManagedClassFromSystemType(const System::Type* type);
// The object's implementation of a base-class or interface method: the most
// derived method with the same name and parameter count, else the method itself.
const ManagedMethod* ManagedClassGetVirtualMethod(const ManagedClass* klass, const ManagedMethod* method);

inline ManagedClass* ManagedObjectGetClass(const System::Object* object)
{
    return object->GetManagedClass();
}

// New zeroed instance without any managed constructor; a boxed zero for value
// types; null for abstract classes, interfaces, refused classes and when the
// heap is exhausted.
System::Object* ManagedObjectNew(ManagedClass* klass);
// Null when klass is no value type or the heap is exhausted.
System::Object* ManagedValueBox(ManagedClass* klass, const void* value);
// The value inside a box, after the object header.
inline void* ManagedValueUnbox(System::Object* object)
{
    return reinterpret_cast<uint8_t*>(object) + kManagedObjectHeaderSize;
}

// Calls the method; a managed exception is stored in *exception (when given)
// and null returned. With convertArguments (calls driven by names or data),
// the target and every reference argument must be of the method's and the
// parameter's class, value-type arguments arrive boxed in their exact class
// (null stands for the zero value) and are unboxed first; a mismatch raises
// System.ArgumentException instead of calling.
System::Object* ManagedMethodInvoke(const ManagedMethod* method, void* target, void** args, System::Object** exception,
                                    bool convertArguments = false);

// Called with exceptions that escaped a finalizer or another runtime-owned entry.
using ManagedUnhandledExceptionCallback = void (*)(System::Object* exception);
void SetManagedUnhandledExceptionCallback(ManagedUnhandledExceptionCallback callback);
void ManagedReportUnhandledException(System::Object* exception);
