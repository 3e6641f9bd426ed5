/*
 * Connects the script API of renderers, sprite, line and trail renderers and sorting layers to the
 * native objects behind them. RegisterRendererBindings ties managed method names to the functions
 * here and has to run before a script calls one of them. An instance call resolves its managed
 * self to the native object, converts the arguments and forwards to that object; a self without a
 * native object raises a managed exception, so the code after it needs no null check. Boxes and
 * colours travel through pointers to the caller's structs, which are checked before use. The
 * sorting-layer calls have no self and ask the tag manager instead. No state is kept between
 * calls.
 */
#include "Runtime/Graphics/Meshes/Renderers/RendererBindings.h"

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/TrailRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Names/TagManager.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
// The Renderer entry points use the result without a null check, because a self with no native
// object raises here instead of giving null.
Renderer* NativeRenderer(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<Renderer>();
}

// Looks the class up by name at each call and keeps no copy. Gives null while the scripting
// manager, its common classes or the engine image is absent, and Renderer_get_materials passes
// that null on to the script.
ScriptingClass ManagedMaterialClass()
{
    const ScriptingManager* const manager = GetScriptingManager();
    const CommonScriptingClasses* const common = manager != nullptr ? manager->GetCommonScriptingClasses() : nullptr;
    if (common == nullptr || common->engineImage == nullptr)
        return nullptr;
    return ScriptingClassFromName(common->engineImage, "DerozEngine", "Material");
}
} // namespace

bool Renderer_get_enabled(const ScriptingObjectArg self)
{
    return NativeRenderer(self)->GetEnabled();
}

void Renderer_set_enabled(const ScriptingObjectArg self, const bool value)
{
    NativeRenderer(self)->SetEnabled(value);
}

// Goes through the same GetMaterialInstance call as Renderer_get_materials, here for slot 0 only.
ScriptingObject Renderer_get_material(const ScriptingObjectArg self)
{
    return GetOrCreateScriptingWrapper(NativeRenderer(self)->GetMaterialInstance(0, false));
}

ScriptingArray Renderer_get_materials(const ScriptingObjectArg self)
{
    Renderer* const renderer = NativeRenderer(self);
    // Resolved before any material instance is requested, so a failure here or in the array
    // allocation leaves the renderer's slots untouched.
    const ScriptingClass materialClass = ManagedMaterialClass();
    if (materialClass == nullptr)
        return nullptr;
    // Read once, so the array length and the loop bound agree: a count of 3 allocates three
    // elements and fills indices 0 to 2.
    const int count = renderer->GetMaterialCount();
    const ScriptingArray array =
        ScriptingArrayNew(materialClass, sizeof(ScriptingObject), static_cast<uintptr_t>(count));
    if (array == nullptr)
        return nullptr;
    for (int i = 0; i < count; ++i)
        ScriptingArraySetRef(array, i, GetOrCreateScriptingWrapper(renderer->GetMaterialInstance(i, false)));
    return array;
}

// The box comes from the first renderer found on self's game object, which need not be self: two
// renderers on one object report the same box.
void Renderer_INTERNAL_get_bounds(const ScriptingObjectArg self, AABB* const value)
{
    // Resolved before the output pointer is checked, so a bad self is reported first. The zero box
    // is then stored ahead of the lookups, which lets the early returns below leave a defined
    // value.
    Renderer* const self_renderer = NativeRenderer(self);
    AABB* const out = ScriptingArgumentCheckNotNull(value);
    *out = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    const Deroz::GameObject* const gameObject = self_renderer->GetGameObjectPtr();
    Renderer* const first =
        gameObject != nullptr ? static_cast<Renderer*>(gameObject->QueryComponent(Renderer::kClassID)) : nullptr;
    if (first == nullptr)
        return;
    // Filled as a local so that a rejected box leaves no trace: a centre of (5, 0, 0) with zero
    // extents still reads as all zero in the script.
    AABB bounds;
    first->GetTransformInfo(bounds);
    const Vector3f& extent = bounds.m_Extent;
    // Only a box that is zero on all three axes is rejected. A flat one with extents (1, 0, 1) is
    // returned as it is.
    if (extent.x == 0.0f && extent.y == 0.0f && extent.z == 0.0f)
        return;
    *out = bounds;
}

ScriptingString Renderer_get_sortingLayerName(const ScriptingObjectArg self)
{
    return ScriptingStringNew(NativeRenderer(self)->GetSortingLayerName());
}

void Renderer_set_sortingLayerName(const ScriptingObjectArg self, const ScriptingStringArg value)
{
    Renderer* const renderer = NativeRenderer(self);
    // A null managed string is not converted. The converted text is a temporary that lives until
    // the end of this statement, so its c_str() pointer is valid during the call and dangles
    // afterwards.
    renderer->SetSortingLayerName(value.string != nullptr ? value.ToCpp().c_str() : "");
}

int32_t Renderer_get_sortingLayerID(const ScriptingObjectArg self)
{
    return NativeRenderer(self)->GetSortingLayerID();
}

void Renderer_set_sortingLayerID(const ScriptingObjectArg self, const int32_t value)
{
    NativeRenderer(self)->SetSortingLayerID(value);
}

int32_t Renderer_get_sortingOrder(const ScriptingObjectArg self)
{
    return NativeRenderer(self)->GetSortingOrder();
}

void Renderer_set_sortingOrder(const ScriptingObjectArg self, const int32_t value)
{
    // Wraps instead of clamping: 40000 becomes -25536 and 65536 becomes 0, while -1 masks to
    // 0xFFFF and comes back as -1.
    NativeRenderer(self)->SetSortingOrder(static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)));
}

void SpriteRenderer_SetSprite_INTERNAL(const ScriptingObjectArg self, const ScriptingObjectArg sprite)
{
    // The sprite is handed over by instance ID, not by pointer, so its native object is not
    // resolved here and a null sprite does not raise.
    self.GetNativeOrThrow<SpriteRenderer>()->SetSprite(sprite.GetInstanceID());
}

void SpriteRenderer_INTERNAL_get_color(const ScriptingObjectArg self, ColorRGBAf* const value)
{
    *ScriptingArgumentCheckNotNull(value) = self.GetNativeOrThrow<SpriteRenderer>()->GetColor();
}

void SpriteRenderer_INTERNAL_set_color(const ScriptingObjectArg self, const ColorRGBAf* const value)
{
    self.GetNativeOrThrow<SpriteRenderer>()->SetColor(*ScriptingArgumentCheckNotNull(value));
}

void LineRenderer_INTERNAL_CALL_SetWidth(const ScriptingObjectArg self, const float start, const float end)
{
    self.GetNativeOrThrow<LineRenderer>()->SetWidth(start, end);
}

void LineRenderer_INTERNAL_CALL_SetColors(const ScriptingObjectArg self, const ColorRGBAf* const start,
                                          const ColorRGBAf* const end)
{
    LineRenderer* const line = self.GetNativeOrThrow<LineRenderer>();
    // Both pointers are checked before SetColors runs, so a null end colour raises without the
    // start colour having been stored.
    line->SetColors(ColorRGBA32(*ScriptingArgumentCheckNotNull(start)),
                    ColorRGBA32(*ScriptingArgumentCheckNotNull(end)));
}

void LineRenderer_INTERNAL_CALL_SetVertexCount(const ScriptingObjectArg self, const int32_t count)
{
    self.GetNativeOrThrow<LineRenderer>()->SetVertexCount(count);
}

void LineRenderer_INTERNAL_CALL_SetPosition(const ScriptingObjectArg self, const int32_t index,
                                            const Vector3f* const position)
{
    // The index is forwarded unchanged; range handling is left to LineRenderer::SetPosition.
    self.GetNativeOrThrow<LineRenderer>()->SetPosition(index, *ScriptingArgumentCheckNotNull(position));
}

void LineRenderer_SetPositions(const ScriptingObjectArg self, const ScriptingArray positions)
{
    LineRenderer* const line = self.GetNativeOrThrow<LineRenderer>();
    // The raise must not return, since the length and element calls below use the array without
    // another check. A bad self has already raised above, so it takes precedence over a null
    // array.
    if (positions == nullptr)
        RaiseArgumentException("positions is null");
    const int32_t count = static_cast<int32_t>(ScriptingArrayLength(positions));
    // The elements are read in place as consecutive native Vector3f values, so the managed vector
    // must keep the same layout and size. The pointer leads into the managed array and is meant
    // for this call only.
    line->SetPositions(static_cast<const Vector3f*>(ScriptingArrayElementPtr(positions, 0, sizeof(Vector3f))), count);
}

float TrailRenderer_get_time(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<TrailRenderer>()->GetTime();
}

void TrailRenderer_set_time(const ScriptingObjectArg self, const float value)
{
    self.GetNativeOrThrow<TrailRenderer>()->SetTime(value);
}

// Sorting layers by unique identifier; without a tag manager every
// identifier is the Default layer's.
int32_t SortingLayer_GetLayerValueFromID(const int32_t uniqueID)
{
    const TagManager* const tags = GetTagManager();
    // Identifiers are unsigned in the tag manager and signed in scripts. The casts here and in
    // SortingLayer_NameToID keep the 32 bits, so 3000000000 shows up as -1294967296 and converts
    // back to the same layer.
    return tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(uniqueID)) : 0;
}

int32_t SortingLayer_NameToID(const ScriptingStringArg name)
{
    const TagManager* const tags = GetTagManager();
    // A null name and a missing tag manager both give 0. A name that is present but unknown is
    // left to the tag manager's lookup.
    if (tags == nullptr || name.IsNull())
        return 0;
    return static_cast<int32_t>(tags->GetSortingLayerUniqueIDFromName(name.ToCpp().c_str()));
}

// Each string has the form namespace.class::method and must equal the managed declaration. The
// native parameter list has to agree with that declaration too, so a renamed method or a changed
// parameter needs the same edit on the managed side.
void RegisterRendererBindings()
{
    RegisterInternalCall("DerozEngine.Renderer::get_enabled", &Renderer_get_enabled);
    RegisterInternalCall("DerozEngine.Renderer::set_enabled", &Renderer_set_enabled);
    RegisterInternalCall("DerozEngine.Renderer::get_material", &Renderer_get_material);
    RegisterInternalCall("DerozEngine.Renderer::get_materials", &Renderer_get_materials);
    RegisterInternalCall("DerozEngine.Renderer::INTERNAL_get_bounds", &Renderer_INTERNAL_get_bounds);
    RegisterInternalCall("DerozEngine.Renderer::get_sortingLayerName", &Renderer_get_sortingLayerName);
    RegisterInternalCall("DerozEngine.Renderer::set_sortingLayerName", &Renderer_set_sortingLayerName);
    RegisterInternalCall("DerozEngine.Renderer::get_sortingLayerID", &Renderer_get_sortingLayerID);
    RegisterInternalCall("DerozEngine.Renderer::set_sortingLayerID", &Renderer_set_sortingLayerID);
    RegisterInternalCall("DerozEngine.Renderer::get_sortingOrder", &Renderer_get_sortingOrder);
    RegisterInternalCall("DerozEngine.Renderer::set_sortingOrder", &Renderer_set_sortingOrder);
    RegisterInternalCall("DerozEngine.LineRenderer::INTERNAL_CALL_SetWidth", &LineRenderer_INTERNAL_CALL_SetWidth);
    RegisterInternalCall("DerozEngine.LineRenderer::INTERNAL_CALL_SetColors", &LineRenderer_INTERNAL_CALL_SetColors);
    RegisterInternalCall("DerozEngine.LineRenderer::INTERNAL_CALL_SetVertexCount",
                         &LineRenderer_INTERNAL_CALL_SetVertexCount);
    RegisterInternalCall("DerozEngine.LineRenderer::INTERNAL_CALL_SetPosition",
                         &LineRenderer_INTERNAL_CALL_SetPosition);
    RegisterInternalCall("DerozEngine.LineRenderer::SetPositions", &LineRenderer_SetPositions);
    RegisterInternalCall("DerozEngine.SpriteRenderer::SetSprite_INTERNAL", &SpriteRenderer_SetSprite_INTERNAL);
    RegisterInternalCall("DerozEngine.SpriteRenderer::INTERNAL_get_color", &SpriteRenderer_INTERNAL_get_color);
    RegisterInternalCall("DerozEngine.SpriteRenderer::INTERNAL_set_color", &SpriteRenderer_INTERNAL_set_color);
    RegisterInternalCall("DerozEngine.SortingLayer::GetLayerValueFromID", &SortingLayer_GetLayerValueFromID);
    RegisterInternalCall("DerozEngine.SortingLayer::NameToID", &SortingLayer_NameToID);
    RegisterInternalCall("DerozEngine.TrailRenderer::get_time", &TrailRenderer_get_time);
    RegisterInternalCall("DerozEngine.TrailRenderer::set_time", &TrailRenderer_set_time);
}
