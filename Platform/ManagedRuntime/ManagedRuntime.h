#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

// The ahead-of-time managed runtime: start-up, the domain and its images,
// class lookup, object creation, boxing and invocation. The scripting seam
// (Runtime/Mono) is its only engine-side caller.

struct ManagedDomain
{
    std::vector<ManagedImage*> images; // load order; entry 0 is the core library
};

// Starts the collector (GC_allow_register_threads, finalizers on demand) and
// registers the core library. Call on the main thread; repeated calls are no-ops.
void ManagedRuntimeInitialize();
bool ManagedRuntimeIsInitialized();
// Marks the runtime stopped; the collector and registered metadata stay for the process.
void ManagedRuntimeShutdown();

ManagedDomain* ManagedGetDomain();
ManagedImage* ManagedGetCoreLibrary();
// Creates an image and appends it to the domain's load order; an image of the
// same name is returned as it is.
ManagedImage* ManagedImageCreate(const char* name, const char* assemblyName);
ManagedImage* ManagedImageFind(const char* name);

// Class by namespace and name ("Outer/Inner" for nested classes); null when absent.
ManagedClass* ManagedClassFromName(const ManagedImage* image, const char* nameSpace, const char* name);
// Searches the core library, then every image in load order.
ManagedClass* ManagedFindClass(const char* nameSpace, const char* name);
ManagedClass* ManagedArrayClassOf(ManagedClass* elementClass, int rank);

// True when klass is base, derives from it or (checkInterfaces) implements it.
bool ManagedClassIsSubclassOf(const ManagedClass* klass, const ManagedClass* base, bool checkInterfaces);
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
// types; null for abstract classes and interfaces.
System::Object* ManagedObjectNew(ManagedClass* klass);
System::Object* ManagedValueBox(ManagedClass* klass, const void* value);
void* ManagedValueUnbox(System::Object* object);

// Calls the method; a managed exception is stored in *exception (when given)
// and null returned. With convertArguments, value-type arguments arrive boxed
// and are unboxed first.
System::Object* ManagedMethodInvoke(const ManagedMethod* method, void* target, void** args, System::Object** exception,
                                    bool convertArguments = false);

// Called with exceptions that escaped a finalizer or another runtime-owned entry.
using ManagedUnhandledExceptionCallback = void (*)(System::Object* exception);
void SetManagedUnhandledExceptionCallback(ManagedUnhandledExceptionCallback callback);
void ManagedReportUnhandledException(System::Object* exception);
