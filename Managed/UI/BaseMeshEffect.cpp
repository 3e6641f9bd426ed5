#include "Managed/UI/BaseMeshEffect.h"

#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Graphic.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/VertexHelper.h"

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
