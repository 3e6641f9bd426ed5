#include "Runtime/Mono/AssetBundleRequest.h"

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

AssetBundleRequest::AssetBundleRequest(ScriptingClass requestedClass)
    : m_RequestedClass(requestedClass), m_LoadedObjects(MemoryLabel::File)
{
}

void GetRequestedAssets(const AssetBundleRequest& request, dynamic_array<ScriptingObject>& output, const bool firstOnly)
{
    output.clear();
    if (!request.IsDone())
        return;
    ScriptingClass const requested = request.GetRequestedClass();
    if (requested == nullptr)
        return;
    for (const int32_t instanceID : request.GetLoadedObjects())
    {
        // The engine object holds its wrapper through a strong handle, so the
        // wrappers gathered here stay alive while the caller builds its answer.
        ScriptingObject const wrapper = ScriptingWrapperForInstanceID(instanceID);
        if (wrapper == nullptr || !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), requested))
            continue;
        output.push_back(wrapper);
        if (firstOnly)
            return;
    }
}
