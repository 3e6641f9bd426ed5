/*
 * Connects a mesh effect to the graphic beside it: each change of the effect's state marks that
 * graphic's vertices dirty, and the mesh overload wraps the vertex helper one that derived effects
 * implement.
 */
#include "Managed/UI/Graphics/BaseMeshEffect.h"

#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/Graphics/VertexHelper.h"
#include "Managed/UI/UIObjectChecks.h"

namespace DerozEngine::UI
{
Graphic* BaseMeshEffect::get_graphic()
{
    if (IsNone(m_Graphic))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void BaseMeshEffect::ModifyMesh(Mesh* mesh)
{
    VertexHelper* const vh = VertexHelper::New(mesh);
    try
    {
        ModifyMesh(vh);
        // Skipped when the effect raises, so a half-modified helper is not written to the mesh.
        vh->FillMesh(mesh);
    }
    catch (const AotExceptionWrapper&)
    {
        vh->Dispose();
        throw;
    }
    vh->Dispose();
}

void BaseMeshEffect::SetGraphicVerticesDirty()
{
    Graphic* const target = get_graphic();
    // An effect may sit on an object without a graphic; then nothing is marked.
    if (!IsNone(target))
        target->SetVerticesDirty();
}

void BaseMeshEffect::OnEnable()
{
    UIBehaviour::OnEnable();
    SetGraphicVerticesDirty();
}

void BaseMeshEffect::OnDisable()
{
    UIBehaviour::OnDisable();
    SetGraphicVerticesDirty();
}

void BaseMeshEffect::OnDidApplyAnimationProperties()
{
    UIBehaviour::OnDidApplyAnimationProperties();
    SetGraphicVerticesDirty();
}
} // namespace DerozEngine::UI
