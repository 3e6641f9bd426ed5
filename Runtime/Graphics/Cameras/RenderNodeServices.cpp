/*
 * Gives render nodes two callbacks that reach objects by instance ID: one fills a material slot,
 * the other reads a transform's position. Both look the ID up and check the class before casting,
 * so an ID with no object behind it, or with one of another class, counts as absent.
 * InstallRenderNodeServices hands both over in a single call.
 */
#include "Runtime/Graphics/Cameras/RenderNodeServices.h"

#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// The live material of an instance ID; never loads (nodes are filled in jobs too).
Deroz::Material* FindLoadedMaterial(const int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* const object = Object::IDToPointer(instanceID);
    if (object == nullptr || !object->IsDerivedFromClass(Deroz::Material::kClassID))
        return nullptr;
    return static_cast<Deroz::Material*>(object);
}

// An empty slot draws with the default material and no tag value.
void ResolveRenderNodeMaterial(const int32_t materialInstanceID, const int32_t tag, RenderNodeMaterial& out)
{
    Deroz::Material* material = FindLoadedMaterial(materialInstanceID);
    out.tagValue = -1;
    if (material != nullptr)
        out.tagValue = material->GetTag(tag);
    else
        material = Deroz::Material::GetDefaultMaterial();
    // Null when there is no default material either; otherwise the acquired reference goes to the
    // caller through out.
    out.sharedData = material != nullptr ? material->AcquireSharedMaterialData() : nullptr;
}

bool GetLiveTransformPosition(const int32_t instanceID, Vector3f& outPosition)
{
    Object* const object = Object::IDToPointer(instanceID);
    if (object == nullptr || !object->IsDerivedFromClass(Transform::kClassID))
        return false;
    // Written only on success; on a false return outPosition keeps the caller's value.
    outPosition = static_cast<Transform*>(object)->GetPosition();
    return true;
}
} // namespace

void InstallRenderNodeServices()
{
    SetRenderNodeServices(RenderNodeServices{&ResolveRenderNodeMaterial, &GetLiveTransformPosition});
}
