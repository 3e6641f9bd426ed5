/*
 * Turns a text component's settings into a mesh in world units. ApplyToMesh asks the shared cache
 * for a laid-out text, copies that entry's mesh through a scale and offset matrix into a mesh
 * owned by this component, and gives the result to the game object's renderer. The setters only
 * store values, so a change shows after the next ApplyToMesh, which also runs after loading. The
 * own mesh is created on first use and destroyed with the component.
 */
#include "Runtime/Text/TextMesh.h"

#include "Runtime/Core/Handles/UTF16String.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Geometry/AABBUtility.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"

namespace
{
constexpr int kHideAndDontSave = 61;
constexpr int kAlignCenter = 1;
constexpr int kAlignRight = 2;
} // namespace

TextMesh::TextMesh(const MemoryLabel label)
    : Component(label), m_Text(), m_Font(), m_OffsetZ(0.0f), m_Alignment(0), m_Anchor(0), m_CharacterSize(1.0f),
      m_LineSpacing(1.0f), m_TabSize(4.0f), m_FontSize(0), m_FontStyle(0),
      m_RichText(true), m_Color{255, 255, 255, 255}, m_MeshID(0)
{
}

void TextMesh::WillDestroyComponent()
{
    DestroyObjectNow(GetMesh());
    m_MeshID = 0;
}

void TextMesh::RegisterClassInfo()
{
    if (Object::FindClassInfo(Deroz::Component::kClassID) == nullptr)
        Deroz::Component::RegisterClassInfo();
    Object::RegisterClass(kClassID, Deroz::Component::kClassID, "TextMesh", sizeof(TextMesh), &ProduceObject<TextMesh>,
                          false);
}

void TextMesh::PostLoadSetup(const int mode)
{
    Component::PostLoadSetup(mode);
    ApplyToMesh();
}

Mesh* TextMesh::GetMesh() const
{
    // Looking the ID up each time means a mesh that was destroyed elsewhere shows up as null
    // instead of a dangling pointer. The class test guards the cast in case the ID resolves to
    // some other object.
    Object* const object = Object::IDToPointer(m_MeshID);
    return object != nullptr && object->GetClassID() == Mesh::kClassID ? static_cast<Mesh*>(object) : nullptr;
}

Mesh* TextMesh::GetOrCreateMesh()
{
    if (Mesh* const existing = GetMesh())
        return existing;
    Mesh* const mesh = static_cast<Mesh*>(
        Object::CreateByClassID(Mesh::kClassID, 0, MemoryLabel::VertexData, CreationMode::RegisterNow));
    if (mesh == nullptr)
        return nullptr;
    mesh->Reset();
    mesh->PostLoadSetup(4);
    mesh->SetHideFlags(kHideAndDontSave);
    m_MeshID = mesh->GetInstanceID();
    return mesh;
}

void TextMesh::ApplyToMesh()
{
    TextRendering::CachedTextMeshSettings settings;
    settings.anchor = m_Anchor;
    settings.alignment = m_Alignment;
    settings.richText = m_RichText;
    settings.pixelCorrect = false;
    settings.color = m_Color;
    settings.fontSize = m_FontSize;
    settings.wrapWidth = 0.0f;
    settings.tabSize = m_TabSize;
    settings.lineSpacing = m_LineSpacing;
    settings.pixelScale = 1.0f;
    settings.fontStyle = m_FontStyle;
    const UTF16String text(m_Text.c_str());
    TextRendering::Font* const font = m_Font;
    const TextRendering::CachedTextMesh* const entry = TextRendering::CachedTextMesh::Get(text, font, settings);
    // The entry names the font that was really used, which differs from m_Font when none is set.
    // Its pixel scale is needed below. On this early return the own mesh keeps its previous
    // contents.
    const Object* const usedFont = entry != nullptr ? Object::IDToPointer(entry->font) : nullptr;
    if (entry == nullptr || entry->mesh == nullptr || usedFont == nullptr)
        return;

    const float width = entry->extents.width;
    const float height = entry->extents.height;
    const Vector2f offset =
        TextRendering::CachedTextMesh::GetTextOffset(*entry, Rectf(0.0f, 0.0f, -width, 2.0f * height));
    float x = offset.x;
    // TextMeshGenerator centres lines around x 0 and ends right-aligned ones at 0. Adding half or
    // all of the width brings the left edge back to the offset: a width of 40 adds 20 or 40.
    if (entry->alignment == kAlignCenter)
        x += width * 0.5f;
    else if (entry->alignment == kAlignRight)
        x += width;

    // Layout space is in font pixels with y down; the mesh is in world units
    // with y up.
    const float scale = m_CharacterSize * static_cast<const TextRenderingPrivate::Font*>(usedFont)->m_PixelScale;
    Matrix4x4f translation;
    // The offset is multiplied by the scale here because the translation applies after the
    // scaling. With a scale of 0.1 and no offset, the layout point (10, 20) lands at (1, -2).
    translation.SetTranslate(Vector3f(x * scale, offset.y * scale, m_OffsetZ));
    Matrix4x4f scaling;
    scaling.SetScale(Vector3f(scale, -scale, scale));
    Matrix4x4f matrix;
    MultiplyMatrices4x4(translation, scaling, matrix);

    Mesh* const mesh = GetOrCreateMesh();
    if (mesh == nullptr)
        return;
    mesh->CopyTransformed(*entry->mesh, matrix);
    mesh->SetLocalAABB(TransformAABB(entry->mesh->GetLocalAABB(), matrix));

    if (const Deroz::GameObject* const gameObject = GetGameObjectPtr())
    {
        // The mesh is built even when there is no renderer to show it.
        if (MeshRenderer* const renderer =
                static_cast<MeshRenderer*>(gameObject->QueryComponentExactClass(MeshRenderer::kClassID)))
            renderer->SetSharedMesh(PPtr<Mesh>(mesh));
    }
}

void TextMesh::ApplyToAllTextMeshes()
{
    dynamic_array<int32_t> ids(MemoryLabel::TempAlloc);
    Object::FindAllDerivedObjectIDs(kClassID, ids, true);
    // IDs are collected first and resolved one by one, because ApplyToMesh can create mesh objects
    // while the loop runs.
    for (const int32_t instanceID : ids)
    {
        if (Object* const object = Object::IDToPointer(instanceID))
            static_cast<TextMesh*>(object)->ApplyToMesh();
    }
}
