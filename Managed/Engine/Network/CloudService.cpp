/*
 * Wraps an engine-side handler in a managed object and forwards calls to it. New allocates the
 * object and creates the handler, which Dispose or, failing that, the finalizer releases. Most
 * methods pass their arguments straight through; the two that take a header dictionary first
 * flatten it into a string array, which is the form the internal calls accept. The results of the
 * forwarded calls come back to the caller unchanged.
 */
#include "Managed/Engine/Network/CloudService.h"

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::Cloud::Service
{
using System::ArrayOf;
using System::String;

void CloudService::Construct(const CloudServiceType serviceType)
{
    InternalCreate(serviceType);
}

CloudService* CloudService::New(const CloudServiceType serviceType)
{
    // Allocation and construction are separate steps: the object has no engine handler until
    // Construct has run, so it is not handed out before then.
    CloudService* const service = ManagedNew<CloudService>();
    service->Construct(serviceType);
    return service;
}

void CloudService::InternalCreate(const CloudServiceType serviceType)
{
    // The object itself is the first argument, as in every instance call here; the engine finds or
    // stores its handler through it.
    DEROZ_EXTERN(void (*)(CloudService*, CloudServiceType),
                 "DerozEngine.Cloud.Service.CloudService::InternalCreate(DerozEngine.Cloud.Service.CloudServiceType)")
    (this, serviceType);
}

void CloudService::InternalDestroy()
{
    DEROZ_EXTERN(void (*)(CloudService*), "DerozEngine.Cloud.Service.CloudService::InternalDestroy()")(this);
}

void CloudService::Finalize()
{
    // The base finalizer call appears twice because C++ has no finally block. The one in the
    // handler runs when the release raises, the one after the block when it does not. The latter
    // stays outside the try, so an exception from the base finalizer itself cannot make it run a
    // second time.
    try
    {
        InternalDestroy();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

void CloudService::Dispose()
{
    // The release comes before the finalizer is suppressed. If it raises, the next line is not
    // reached and the finalizer remains registered to try again.
    InternalDestroy();
    // Without this the collector would later run Finalize and ask the engine to destroy the
    // handler a second time.
    ManagedSuppressFinalize(this);
}

bool CloudService::Initialize(String* projectId)
{
    return DEROZ_EXTERN(bool (*)(CloudService*, String*),
                        "DerozEngine.Cloud.Service.CloudService::Initialize(System.String)")(this, projectId);
}

bool CloudService::StartEventHandler(String* sessionInfo, const int32_t eventsPerBlock,
                                     const int32_t flushIntervalSeconds)
{
    return DEROZ_EXTERN(bool (*)(CloudService*, String*, int32_t, int32_t),
                        "DerozEngine.Cloud.Service.CloudService::StartEventHandler(System.String,System.Int32,"
                        "System.Int32)")(this, sessionInfo, eventsPerBlock, flushIntervalSeconds);
}

bool CloudService::PauseEventHandler(const bool flush)
{
    return DEROZ_EXTERN(bool (*)(CloudService*, bool),
                        "DerozEngine.Cloud.Service.CloudService::PauseEventHandler(System.Boolean)")(this, flush);
}

bool CloudService::StopEventHandler()
{
    return DEROZ_EXTERN(bool (*)(CloudService*), "DerozEngine.Cloud.Service.CloudService::StopEventHandler()")(this);
}

bool CloudService::StartEventDispatcher(CloudServiceConfig* serviceConfig, HeaderDictionary* headers)
{
    // Null headers stay null through the flattening, so the engine can tell no dictionary from an
    // empty one, which arrives as an array of length 0.
    return InternalStartEventDispatcher(serviceConfig, FlattenHeaders(headers));
}

bool CloudService::InternalStartEventDispatcher(CloudServiceConfig* serviceConfig, ArrayOf<String*>* headers)
{
    return DEROZ_EXTERN(bool (*)(CloudService*, CloudServiceConfig*, ArrayOf<String*>*),
                        "DerozEngine.Cloud.Service.CloudService::InternalStartEventDispatcher(DerozEngine.Cloud."
                        "Service.CloudServiceConfig,System.String[])")(this, serviceConfig, headers);
}

bool CloudService::PauseEventDispatcher()
{
    return DEROZ_EXTERN(bool (*)(CloudService*),
                        "DerozEngine.Cloud.Service.CloudService::PauseEventDispatcher()")(this);
}

bool CloudService::StopEventDispatcher()
{
    return DEROZ_EXTERN(bool (*)(CloudService*), "DerozEngine.Cloud.Service.CloudService::StopEventDispatcher()")(this);
}

void CloudService::ResetNetworkRetryIndex()
{
    DEROZ_EXTERN(void (*)(CloudService*), "DerozEngine.Cloud.Service.CloudService::ResetNetworkRetryIndex()")(this);
}

bool CloudService::QueueEvent(String* eventData, const CloudEventFlags flags)
{
    return DEROZ_EXTERN(bool (*)(CloudService*, String*, CloudEventFlags),
                        "DerozEngine.Cloud.Service.CloudService::QueueEvent(System.String,DerozEngine.Cloud.Service."
                        "CloudEventFlags)")(this, eventData, flags);
}

bool CloudService::SaveFileFromServer(String* fileName, String* url, HeaderDictionary* headers, System::Object* target,
                                      String* methodName)
{
    // Only the method name is normalised, so the internal call receives an empty string in place
    // of null. The file name, address and target go on as given, null included.
    if (methodName == nullptr)
        methodName = String::Empty();
    // The dictionary is flattened on each call, so later changes to it do not affect the array
    // already passed.
    return InternalSaveFileFromServer(fileName, url, FlattenHeaders(headers), target, methodName);
}

bool CloudService::InternalSaveFileFromServer(String* fileName, String* url, ArrayOf<String*>* headers,
                                              System::Object* target, String* methodName)
{
    return DEROZ_EXTERN(bool (*)(CloudService*, String*, String*, ArrayOf<String*>*, System::Object*, String*),
                        "DerozEngine.Cloud.Service.CloudService::InternalSaveFileFromServer(System.String,System."
                        "String,System.String[],System.Object,System.String)")(this, fileName, url, headers, target,
                                                                               methodName);
}

bool CloudService::SaveFile(String* fileName, String* data)
{
    return DEROZ_EXTERN(bool (*)(CloudService*, String*, String*),
                        "DerozEngine.Cloud.Service.CloudService::SaveFile(System.String,System.String)")(this, fileName,
                                                                                                         data);
}

String* CloudService::RestoreFile(String* fileName)
{
    return DEROZ_EXTERN(String * (*)(CloudService*, String*),
                        "DerozEngine.Cloud.Service.CloudService::RestoreFile(System.String)")(this, fileName);
}

String* CloudService::get_serviceFolderName()
{
    return DEROZ_EXTERN(String * (*)(CloudService*),
                        "DerozEngine.Cloud.Service.CloudService::get_serviceFolderName()")(this);
}

ArrayOf<String*>* CloudService::FlattenHeaders(HeaderDictionary* headers)
{
    // Null is checked before the count is read, since a null dictionary has no count to ask for.
    if (headers == nullptr)
        return nullptr;
    const int32_t count = headers->get_Count();
    // Two slots are reserved per entry, so 3 headers give an array of 6. The count is widened
    // before doubling, so the multiplication is not done in 32-bit signed arithmetic.
    ArrayOf<String*>* const flat =
        ArrayOf<String*>::From(System::Array::New(String::s_Class, static_cast<uintptr_t>(count) * 2));
    // Entry i fills slots 2i and 2i + 1: entry 0 goes to 0 and 1, entry 2 to 4 and 5. The key and
    // value are fetched with the same index, which keeps each pair together; a reader of the array
    // must step by two.
    for (int32_t i = 0; i < count; ++i)
    {
        (*flat)[2 * i] = headers->KeyAt(i);
        (*flat)[2 * i + 1] = headers->ValueAt(i);
    }
    return flat;
}
} // namespace DerozEngine::Cloud::Service
