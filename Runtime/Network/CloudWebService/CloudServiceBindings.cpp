/*
 * Turns calls from managed code into calls on a native CloudServiceHandler. The managed object
 * keeps the handler in a pointer slot: InternalCreate stores a retained handler there,
 * InternalDestroy empties the slot and gives the reference back, and the other calls reach the
 * handler through Handler(), which raises when the slot is empty. Required arguments are checked
 * first, then the handler, and only then are strings and arrays copied into native ones, so a
 * raise happens before such a copy exists. RegisterCloudServiceBindings ties the functions to
 * their managed names.
 */
#include "Runtime/Network/CloudWebService/CloudServiceBindings.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingLists.h"
#include "Runtime/Network/CloudWebService/CloudEvent.h"
#include "Runtime/Network/CloudWebService/CloudServiceHandler.h"
#include "Runtime/Network/CloudWebService/CloudWebServicesManager.h"

namespace
{
using DerozEngine::CloudWebService::CloudEvent;
using DerozEngine::CloudWebService::CloudServiceHandler;
using DerozEngine::CloudWebService::DispatchConfig;

constexpr int kErrorLogMode = 17;
constexpr int kCreateFailureLine = 37;

// The callers rely on the raise not coming back here: they convert the string without a further
// null check.
void CheckArgument(const ScriptingStringArg& argument, const char* message)
{
    if (argument.IsNull())
        RaiseNullException("%s", message);
}

// The managed object's handler; raises for a null object or a destroyed one.
CloudServiceHandler& Handler(const ScriptingPtrArg self)
{
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr || *slot == nullptr)
        RaiseNullException("%s", "CloudServiceHandler has already been destroyed");
    // No reference is taken for the call; the one that InternalCreate put in the slot keeps the
    // handler alive.
    return *static_cast<CloudServiceHandler*>(*slot);
}

EngineString ToEngineString(const ScriptingString text)
{
    TempString utf8;
    ScriptingStringToTempString(text, utf8);
    // The length is passed along, so the copy does not depend on finding a terminator.
    return EngineString(utf8.c_str(), utf8.size());
}

ScriptingString NewManagedString(const EngineString& text)
{
    return ScriptingStringNewLength(text.data(), text.size());
}

// The strings of a managed string array, a null element as the empty string.
std::vector<EngineString> ToEngineStrings(const ScriptingArray array)
{
    std::vector<EngineString> strings;
    const int length = ScriptingArrayLength(array);
    strings.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
    {
        // Elements are object references, read one at a time and converted to UTF-8 copies, so the
        // result no longer depends on the managed array.
        const ScriptingString element = reinterpret_cast<ScriptingString>(ScriptingArrayGetRef(array, i));
        strings.push_back(element != nullptr ? ToEngineString(element) : EngineString());
    }
    return strings;
}

// The managed CloudServiceConfig's eight fields, in declaration order.
DispatchConfig ToDispatchConfig(const ScriptingObject config)
{
    constexpr int kFieldCount = 8;
    int offsets[kFieldCount] = {};
    // The lookup writes through these pointers, so offsets[i] receives the position of the i-th
    // managed field. The indices given to read below therefore follow the managed declaration: a
    // field inserted there shifts the index of each field after it.
    int* const slots[kFieldCount] = {&offsets[0], &offsets[1], &offsets[2], &offsets[3],
                                     &offsets[4], &offsets[5], &offsets[6], &offsets[7]};
    if (!ScriptingClassReadInstanceFieldOffsets(ScriptingObjectGetClass(config), slots, kFieldCount))
        RaiseNullException("%s", "serviceConfig is null");
    // The offsets count from the start of the object itself, so they are added to the object
    // pointer with nothing skipped.
    const auto* const bytes = reinterpret_cast<const uint8_t*>(config);
    // Copies sizeof(T) raw bytes, so the type of the variable passed in must have the size of the
    // managed field: four bytes for fields 0 to 3, a reference for fields 4 to 7.
    const auto read = [bytes, &offsets]<class T>(const int index, T& value)
    { std::memcpy(&value, bytes + offsets[index], sizeof(T)); };

    DispatchConfig result;
    int32_t number = 0;
    read(0, number);
    // The cast keeps the bits: a managed -1 arrives as 4294967295, here and in the three reads
    // that follow.
    result.eventsPerRequest = static_cast<uint32_t>(number);
    read(1, number);
    result.sessionExpirySeconds = static_cast<uint32_t>(number);
    read(2, number);
    result.continuousRequests = static_cast<uint32_t>(number);
    read(3, number);
    result.continuousDelaySeconds = static_cast<uint32_t>(number);
    ScriptingString text = nullptr;
    read(4, text);
    // The same variable serves three fields; each read overwrites it, null included, so a null
    // field becomes an empty string and does not repeat the previous one.
    result.headerKey = text != nullptr ? ToEngineString(text) : EngineString();
    read(5, text);
    result.eventsKey = text != nullptr ? ToEngineString(text) : EngineString();
    read(6, text);
    result.url = text != nullptr ? ToEngineString(text) : EngineString();
    ScriptingArray intervals = nullptr;
    read(7, intervals);
    // The intervals are value elements, not references: each is read in place with a stride of
    // four bytes and stays signed.
    const int count = ScriptingArrayLength(intervals);
    for (int i = 0; i < count; ++i)
        result.retryIntervals.push_back(
            *static_cast<const int32_t*>(ScriptingArrayElementPtr(intervals, i, sizeof(int32_t))));
    return result;
}

void CloudService_InternalCreate(const ScriptingPtrArg self, const int32_t serviceType)
{
    CloudWebServicesManager* const manager = GetCloudWebServicesManagerPtr();
    CloudServiceHandler* const handler = manager != nullptr ? manager->GetOrCreateHandler(serviceType) : nullptr;
    void** const slot = self.GetPtrSlot();
    // A failed create is logged and not raised, and the slot stays as it was. If it was null, the
    // next call through Handler() raises.
    if (handler == nullptr || slot == nullptr)
    {
        LogMessage("Unable to initialize CloudServiceHandler", 0, "", kCreateFailureLine, kErrorLogMode, 0, 0, 0);
        return;
    }
    // The slot owns one reference from here on, given back by InternalDestroy.
    handler->Retain();
    *slot = handler;
}

void CloudService_InternalDestroy(const ScriptingPtrArg self)
{
    void** const slot = self.GetPtrSlot();
    // A second destroy finds the slot empty and ends here, so the reference is released once.
    if (slot == nullptr || *slot == nullptr)
        return;
    // The slot is emptied before Release, which may delete the handler, so it is not left pointing
    // at freed memory.
    CloudServiceHandler* const handler = static_cast<CloudServiceHandler*>(*slot);
    *slot = nullptr;
    handler->Release();
}

bool CloudService_Initialize(const ScriptingPtrArg self, const ScriptingStringArg projectId)
{
    CheckArgument(projectId, "ProjectId is null");
    CloudServiceHandler& handler = Handler(self);
    // The local string has to outlive the call, since only its character pointer is passed;
    // Initialize makes its own copy of the id.
    const EngineString id = ToEngineString(projectId.string);
    return handler.Initialize(id.c_str());
}

bool CloudService_StartEventHandler(const ScriptingPtrArg self, const ScriptingStringArg sessionInfo,
                                    const int32_t eventsPerBlock, const int32_t flushIntervalSeconds)
{
    CheckArgument(sessionInfo, "sessionInfo is null");
    CloudServiceHandler& handler = Handler(self);
    const EngineString header = ToEngineString(sessionInfo.string);
    return handler.StartEventHandler(header.c_str(), static_cast<uint32_t>(eventsPerBlock),
                                     static_cast<uint32_t>(flushIntervalSeconds));
}

bool CloudService_PauseEventHandler(const ScriptingPtrArg self, const uint8_t flush)
{
    // The managed bool arrives as one byte; a value other than zero counts as true.
    return Handler(self).PauseEventHandler(flush != 0);
}

bool CloudService_StopEventHandler(const ScriptingPtrArg self)
{
    return Handler(self).StopEventHandler();
}

bool CloudService_InternalStartEventDispatcher(const ScriptingPtrArg self, const ScriptingObject serviceConfig,
                                               const ScriptingArray headers)
{
    if (serviceConfig == nullptr)
        RaiseNullException("%s", "serviceConfig is null");
    CloudServiceHandler& handler = Handler(self);
    // The config may live on the stack: the handler copies it into its own member before starting
    // the dispatcher.
    const DispatchConfig config = ToDispatchConfig(serviceConfig);
    // A flat list of name, value, name, value; the handler puts the pairs together.
    const std::vector<EngineString> pairs = ToEngineStrings(headers);
    return handler.StartEventDispatcher(&config, pairs.data(), pairs.size());
}

bool CloudService_PauseEventDispatcher(const ScriptingPtrArg self)
{
    return Handler(self).PauseEventDispatcher();
}

bool CloudService_StopEventDispatcher(const ScriptingPtrArg self)
{
    return Handler(self).StopEventDispatcher();
}

void CloudService_ResetNetworkRetryIndex(const ScriptingPtrArg self)
{
    // The handler's answer, false before Initialize, is dropped because the managed call returns
    // nothing.
    Handler(self).ResetNetworkRetryIndex();
}

bool CloudService_QueueEvent(const ScriptingPtrArg self, const ScriptingStringArg eventData, const int32_t flags)
{
    CheckArgument(eventData, "eventData is null");
    CloudServiceHandler& handler = Handler(self);
    const EngineString text = ToEngineString(eventData.string);
    // Managed events are created with an empty group. The new event carries one reference, which
    // belongs to this function.
    CloudEvent* const event =
        CloudEvent::Create(std::string_view(text.data(), text.size()), {}, static_cast<uint32_t>(flags));
    if (event == nullptr)
        return false;
    // The handler takes its own reference; this one goes whatever it answers.
    struct Drop
    {
        CloudEvent* event;
        ~Drop() { event->Release(); }
    } const drop{event};
    // The result is computed before the destructor of drop runs, so the event stays valid for the
    // whole call.
    return handler.QueueEvent(event);
}

bool CloudService_InternalSaveFileFromServer(const ScriptingPtrArg self, const ScriptingStringArg fileName,
                                             const ScriptingStringArg url, const ScriptingArray headers,
                                             const ScriptingObject target, const ScriptingStringArg methodName)
{
    CheckArgument(fileName, "fileName is null");
    CheckArgument(url, "url is null");
    CloudServiceHandler& handler = Handler(self);
    const EngineString file = ToEngineString(fileName.string);
    const EngineString address = ToEngineString(url.string);
    const std::vector<EngineString> pairs = ToEngineStrings(headers);
    // Unlike the file name and the URL, the method name may be null: it becomes empty, and the
    // handler then skips the managed callback when the download ends.
    const EngineString method = methodName.IsNull() ? EngineString() : ToEngineString(methodName.string);
    return handler.SaveFileFromServer(file.c_str(), address.c_str(), pairs.data(), pairs.size(), target,
                                      method.c_str());
}

bool CloudService_SaveFile(const ScriptingPtrArg self, const ScriptingStringArg fileName, const ScriptingStringArg data)
{
    CheckArgument(fileName, "fileName is null");
    CheckArgument(data, "data is null");
    CloudServiceHandler& handler = Handler(self);
    const EngineString file = ToEngineString(fileName.string);
    const EngineString text = ToEngineString(data.string);
    return handler.SaveFile(file.c_str(), text);
}

ScriptingString CloudService_RestoreFile(const ScriptingPtrArg self, const ScriptingStringArg fileName)
{
    CheckArgument(fileName, "fileName is null");
    CloudServiceHandler& handler = Handler(self);
    const EngineString file = ToEngineString(fileName.string);
    EngineString data;
    // Managed code gets null for a file that is missing, unreadable or empty, since the handler
    // answers false for all three.
    if (!handler.RestoreFile(file.c_str(), data))
        return nullptr;
    return NewManagedString(data);
}

ScriptingString CloudService_get_serviceFolderName(const ScriptingPtrArg self)
{
    return NewManagedString(Handler(self).GetServiceFolder());
}
} // namespace

void RegisterCloudServiceBindings()
{
// Builds both names from one word: QueueEvent registers the managed name ending in "::QueueEvent"
// with the function CloudService_QueueEvent. A function renamed on one side only no longer binds.
#define CLOUD_SERVICE_CALL(name)                                                                                       \
    RegisterInternalCall("DerozEngine.Cloud.Service.CloudService::" #name, &CloudService_##name)
    CLOUD_SERVICE_CALL(InternalCreate);
    CLOUD_SERVICE_CALL(InternalDestroy);
    CLOUD_SERVICE_CALL(Initialize);
    CLOUD_SERVICE_CALL(StartEventHandler);
    CLOUD_SERVICE_CALL(PauseEventHandler);
    CLOUD_SERVICE_CALL(StopEventHandler);
    CLOUD_SERVICE_CALL(InternalStartEventDispatcher);
    CLOUD_SERVICE_CALL(PauseEventDispatcher);
    CLOUD_SERVICE_CALL(StopEventDispatcher);
    CLOUD_SERVICE_CALL(ResetNetworkRetryIndex);
    CLOUD_SERVICE_CALL(QueueEvent);
    CLOUD_SERVICE_CALL(InternalSaveFileFromServer);
    CLOUD_SERVICE_CALL(SaveFile);
    CLOUD_SERVICE_CALL(RestoreFile);
    // The get_ prefix is how .NET names a property getter, so scripts see this as the property
    // serviceFolderName.
    CLOUD_SERVICE_CALL(get_serviceFolderName);
#undef CLOUD_SERVICE_CALL
}
