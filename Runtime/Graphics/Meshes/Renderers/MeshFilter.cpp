/*
 * Passes a mesh reference from a game object's filter to the MeshRenderer beside it. Loading,
 * SetSharedMesh and the component-added message all end in AssignMeshToRenderer, so either
 * component may appear first. The push goes one way: the renderer's mesh is compared with the
 * filter's but never copied back.
 */
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"

#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"

namespace
{
constexpr uint32_t kMeshMetaFlags = 0x800;

void OnMeshFilterComponentAdded(Object* receiver, int32_t, const MessageArgument&)
{
    // The cast relies on InitializeClass registering this handler under MeshFilter's own class ID.
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}
} // namespace

MeshFilter::MeshFilter(const MemoryLabel label) : Component(label), m_Mesh()
{
}

template <class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", kMeshMetaFlags);
}

IMPLEMENT_OBJECT_TRANSFERS(MeshFilter, "MeshFilter", 1)

void MeshFilter::RegisterClassInfo()
{
    if (Object::FindClassInfo(Deroz::Component::kClassID) == nullptr)
        Deroz::Component::RegisterClassInfo();
    Object::RegisterClass(kClassID, Deroz::Component::kClassID, "MeshFilter", sizeof(MeshFilter),
                          &ProduceObject<MeshFilter>, false);
}

void MeshFilter::InitializeClass()
{
    RegisterRenamedField("MeshFilter", "m_LodMesh", "m_Mesh");
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnDidAddComponent, &OnMeshFilterComponentAdded,
                                              Deroz::Component::kClassID);
}

void MeshFilter::PostLoadSetup(const int mode)
{
    Component::PostLoadSetup(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(const PPtr<Mesh>& mesh)
{
    m_Mesh = mesh;
    AssignMeshToRenderer();
}

void MeshFilter::AssignMeshToRenderer()
{
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    // A filter without a game object keeps its mesh, and a later call can still deliver it.
    if (gameObject == nullptr)
        return;
    // The exact-class query is what makes the static_cast valid.
    MeshRenderer* const renderer =
        static_cast<MeshRenderer*>(gameObject->QueryComponentExactClass(MeshRenderer::kClassID));
    // Skipping an equal mesh keeps repeated calls from resolving the pointer again through
    // SetSharedMesh.
    if (renderer != nullptr && !(renderer->GetSharedMesh() == m_Mesh))
        renderer->SetSharedMesh(m_Mesh);
}
