/*
 * Lets animation curves read and write material slots, material properties and sprites of
 * renderers. A binding first parses a property path into a 32-bit attribute, Bind turns that into
 * the data kept with the curve target, and the read and write methods unpack it for each sample.
 * Animated material values go into the renderer's own property sheet, so the materials themselves
 * stay unchanged. The bindings exist only if the animation module is present, and the cleanup
 * functions delete them.
 */
#include "Runtime/Graphics/Meshes/Renderers/RendererAnimationBindings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Modules/IAnimation.h"
#include "Runtime/Core/Modules/IEnlighten.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Sprites/Sprite.h"

namespace
{
constexpr const char* kMaterialSlotPrefix = "m_Materials.Array.data[";
constexpr const char* kMaterialPropertyPrefix = "material.";
// Lightmap indices above this are not real-time lightmaps.
constexpr uint16_t kLastRealtimeLightmapIndex = 0xFFFD;

// The attribute kinds of the top two bits.
constexpr uint32_t kKindVectorComponent = 0;
// Bit 30 marks a colour and bit 31 a float; with neither set the attribute is a vector. Bits 28
// and 29 hold the component, and the property fills the bits below.
constexpr uint32_t kKindColorComponent = 1;
constexpr uint32_t kKindFloat = 2;

// These own the bindings; the animation module is handed plain pointers to them.
RendererAnimationBinding* s_MaterialSlotBinding = nullptr;
RendererMaterialAnimationBinding* s_MaterialPropertyBinding = nullptr;
SpriteRendererAnimationBinding* s_SpriteBinding = nullptr;

constexpr const char* kEmissionColorName = "_EmissionColor";

// The number itself travels in the pointer, so nothing is allocated or freed per curve. The result
// must never be dereferenced.
void* PackBindingData(const uint32_t value)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(value));
}

uint32_t UnpackBindingData(const CurveTarget& target)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(target.bindingData));
}

Renderer& TargetRenderer(const CurveTarget& target)
{
    return *static_cast<Renderer*>(target.targetObject);
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Leading white space, an optional sign, then digits up to the first other
// character; 0 without digits.
int32_t ParseSlotNumber(const char* text)
{
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

// The material count can change after a curve was bound, so this is tested at each read and write,
// not once in Bind.
bool IsMaterialSlot(const Renderer& renderer, const int32_t slot)
{
    return slot >= 0 && slot < renderer.GetMaterialCount();
}

// The entry of id in the sheet's range of kind, or -1.
int FindSheetEntry(const ShaderPropertySheet& sheet, const ShaderPropertyKind kind, const int32_t id)
{
    // Entries of one kind lie next to each other, from begin up to but not including end. The
    // result counts from the start of the sheet, as GetFloatAt and GetVectorAt expect.
    for (int i = sheet.GetKindBegin(kind); i < sheet.GetKindEnd(kind); ++i)
    {
        if (sheet.GetName(i).index == id)
            return i;
    }
    return -1;
}

// A bound material attribute taken apart.
struct BoundMaterialAttribute
{
    FastPropertyName name;
    uint32_t kind;
    uint32_t component;
};

// Reverses the packing done by ParseAttribute and Bind. A colour's green component has 5 as its
// top hex digit (binary 0101): the upper two bits give kind 1 and the lower two component 1.
BoundMaterialAttribute DecodeBoundAttribute(const CurveTarget& target)
{
    const uint32_t attribute = UnpackBindingData(target);
    BoundMaterialAttribute bound;
    bound.name.index = static_cast<int32_t>(attribute & kMaterialAttributePropertyMask);
    bound.kind = attribute >> 30;
    bound.component = (attribute & kMaterialAttributeComponentMask) >> 28;
    return bound;
}

float Component(const Vector4f& vector, const uint32_t component)
{
    const float values[4] = {vector.x, vector.y, vector.z, vector.w};
    return values[component];
}

// Red, green, blue and alpha share the numbers 0 to 3 with x, y, z and w, so one component number
// serves both types.
float Component(const ColorRGBAf& color, const uint32_t component)
{
    const float values[4] = {color.r, color.g, color.b, color.a};
    return values[component];
}
} // namespace

// --- RendererAnimationBinding

bool RendererAnimationBinding::ParseAttribute(const char* const path, const bool isObjectReference,
                                              GenericBinding& binding) const
{
    // Accepts paths such as "m_Materials.Array.data[2]", which gives slot 2. The upper bound isn't
    // tested here, because no renderer is known while parsing; IsMaterialSlot does that later.
    if (std::strchr(path, ']') == nullptr || !StartsWith(path, kMaterialSlotPrefix))
        return false;
    const int32_t slot = ParseSlotNumber(path + std::strlen(kMaterialSlotPrefix));
    if (slot == -1 || !isObjectReference)
        return false;
    binding.attribute = static_cast<uint32_t>(slot);
    return true;
}

int32_t RendererAnimationBinding::Bind(Object&, const GenericBinding& binding, void** const bindingData) const
{
    *bindingData = PackBindingData(binding.attribute);
    // Tells the animation system which class of object the curve refers to.
    return Deroz::Material::kClassID;
}

void RendererAnimationBinding::WriteObjectReference(const CurveTarget& target, const int32_t instanceID) const
{
    Renderer& renderer = TargetRenderer(target);
    const int32_t slot = static_cast<int32_t>(UnpackBindingData(target));
    // SetMaterial has no range check of its own, so a slot beyond the current list must be
    // filtered out here. The write is then dropped without growing the list.
    if (IsMaterialSlot(renderer, slot))
        renderer.SetMaterial(instanceID, slot);
}

int32_t RendererAnimationBinding::ReadObjectReference(const CurveTarget& target) const
{
    const Renderer& renderer = TargetRenderer(target);
    const int32_t slot = static_cast<int32_t>(UnpackBindingData(target));
    // A slot outside the list reads as 0, the ID of no object.
    return IsMaterialSlot(renderer, slot) ? renderer.GetMaterial(slot) : 0;
}

// --- RendererMaterialAnimationBinding

bool RendererMaterialAnimationBinding::ParseAttribute(const char* const path, const bool isObjectReference,
                                                      GenericBinding& binding) const
{
    if (isObjectReference || !StartsWith(path, kMaterialPropertyPrefix))
        return false;
    const char* const rest = path + std::strlen(kMaterialPropertyPrefix);
    const char* const dot = std::strchr(rest, '.');
    // The name is interned now so that Bind finds it by its hash.
    const TempString name(rest, dot != nullptr ? static_cast<size_t>(dot - rest) : std::strlen(rest));
    const uint32_t hash = ComputePropertyNameHash(name.c_str());
    FastPropertyName::InternName(name.c_str());
    if (dot == nullptr)
    {
        // Without a component suffix the property is a plain float.
        binding.attribute = kMaterialAttributeFloatBit | hash;
        return true;
    }
    // Exactly one character must follow the dot. Testing dot[1] first keeps dot[2] from being read
    // beyond the end of the string.
    if (dot[1] == '\0' || dot[2] != '\0')
        return false;
    uint32_t component = 0;
    uint32_t colorBit = 0;
    // The colour letters set the colour bit and fall through to the matching vector letter for the
    // component number. For example, 'g' gives the colour bit and component 1, and 'y' only
    // component 1.
    switch (dot[1])
    {
    case 'r':
        colorBit = kMaterialAttributeColorBit;
        [[fallthrough]];
    case 'x':
        component = 0;
        break;
    case 'g':
        colorBit = kMaterialAttributeColorBit;
        [[fallthrough]];
    case 'y':
        component = 1;
        break;
    case 'b':
        colorBit = kMaterialAttributeColorBit;
        [[fallthrough]];
    case 'z':
        component = 2;
        break;
    case 'a':
        colorBit = kMaterialAttributeColorBit;
        [[fallthrough]];
    case 'w':
        component = 3;
        break;
    default:
        return false;
    }
    binding.attribute = hash | colorBit | (component << 28);
    return true;
}

// Replaces the name hash by the property's ID and keeps the kind and component bits, so that
// sampling compares IDs and needs no lookup by hash.
int32_t RendererMaterialAnimationBinding::Bind(Object&, const GenericBinding& binding, void** const bindingData) const
{
    const int32_t id = FindPropertyByNameHash(binding.attribute & kMaterialAttributePropertyMask);
    const uint32_t bound = (static_cast<uint32_t>(id) & kMaterialAttributePropertyMask) |
                           (binding.attribute & ~kMaterialAttributePropertyMask);
    *bindingData = PackBindingData(bound);
    return kAnimationBoundFloat;
}

float RendererMaterialAnimationBinding::ReadFloat(const CurveTarget& target) const
{
    Renderer& renderer = TargetRenderer(target);
    const BoundMaterialAttribute bound = DecodeBoundAttribute(target);
    const FastPropertyName name = bound.name;
    const uint32_t kind = bound.kind;
    const uint32_t component = bound.component;

    // The sheet is asked first because WriteFloat stores there; a curve thus reads back its own
    // animated value before any material's.
    if (const ShaderPropertySheet* const sheet = renderer.GetCustomProperties())
    {
        if (kind == kKindFloat)
        {
            const int entry = FindSheetEntry(*sheet, kShaderPropFloat, name.index);
            if (entry != -1)
                return sheet->GetFloatAt(entry);
        }
        else
        {
            // Vectors and colours are stored in the same range of the sheet, so one search covers
            // both kinds.
            const int entry = FindSheetEntry(*sheet, kShaderPropVector, name.index);
            if (entry != -1)
                return Component(sheet->GetVectorAt(entry), component);
        }
    }

    // Otherwise the first material that has the property supplies the value. Empty slots and
    // materials without it are passed over, and if none has it the result is 0.
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        PPtr<Deroz::Material> slot;
        slot.SetInstanceID(renderer.GetMaterial(i));
        Deroz::Material* const material = slot;
        if (material == nullptr || !material->HasProperty(name))
            continue;
        return kind == kKindFloat ? material->GetFloat(name) : Component(material->GetColor(name), component);
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::WriteFloat(const CurveTarget& target, const float value) const
{
    Renderer& renderer = TargetRenderer(target);
    const BoundMaterialAttribute bound = DecodeBoundAttribute(target);
    const FastPropertyName name = bound.name;
    const uint32_t kind = bound.kind;
    const uint32_t component = bound.component;

    // Returns a sheet that only this renderer holds, copying a shared one first. Render nodes that
    // still use the earlier sheet keep their values.
    ShaderPropertySheet& sheet = renderer.GetOrCreateCustomProperties();
    if (kind == kKindVectorComponent || kind == kKindColorComponent)
        sheet.SetVectorComponent(name, static_cast<int>(component), Vector4f(0, 0, 0, 0), false, value);
    else
        sheet.SetFloat(name, false, value);
    // The hash describes the contents, so it has to be computed again after each write.
    sheet.ComputeHash();

    // Real-time GI learns of an animated emission colour once per sample,
    // after its blue component was written.
    if (component != 2 || renderer.GetLightmapIndexDynamic() > kLastRealtimeLightmapIndex ||
        name.index != FastPropertyName::InternName(kEmissionColorName))
        return;
    IEnlighten* const enlighten = GetIEnlighten();
    // Searched after the write, since the write may have added the entry. All four components are
    // then read back, including those set by earlier curves.
    const int entry = FindSheetEntry(sheet, kShaderPropVector, name.index);
    if (enlighten == nullptr || entry == -1)
        return;
    const Vector4f emission = sheet.GetVectorAt(entry);
    enlighten->UpdateEmissionColor(renderer, ColorRGBAf(emission.x, emission.y, emission.z, emission.w));
}

// --- SpriteRendererAnimationBinding

bool SpriteRendererAnimationBinding::ParseAttribute(const char* const path, const bool isObjectReference,
                                                    GenericBinding& binding) const
{
    // The whole path must match, and there is one sprite per renderer, so the attribute carries no
    // information and is 0.
    if (!isObjectReference || std::strcmp(path, "m_Sprite") != 0)
        return false;
    binding.attribute = 0;
    return true;
}

// The binding data is left untouched, because the read and write methods below need only the
// target object.
int32_t SpriteRendererAnimationBinding::Bind(Object&, const GenericBinding&, void**) const
{
    return Sprite::kClassID;
}

void SpriteRendererAnimationBinding::WriteObjectReference(const CurveTarget& target, const int32_t instanceID) const
{
    static_cast<SpriteRenderer*>(target.targetObject)->SetSprite(instanceID);
}

int32_t SpriteRendererAnimationBinding::ReadObjectReference(const CurveTarget& target) const
{
    return static_cast<const SpriteRenderer*>(target.targetObject)->GetSpriteID();
}

// --- Registration

void Renderer::InitializeAnimationBindings()
{
    IAnimation* const animation = GetIAnimation();
    // Without the module the static pointers stay null and no curve can reach the bindings.
    if (animation == nullptr)
        return;
    s_MaterialSlotBinding = NewWithLabel<RendererAnimationBinding>(MemoryLabel::Animation);
    s_MaterialPropertyBinding = NewWithLabel<RendererMaterialAnimationBinding>(MemoryLabel::Animation);
    // Both are registered for the same class and are told apart by their binding type.
    animation->RegisterAnimationBinding(kRendererMaterialSlotBindingType, Renderer::kClassID, s_MaterialSlotBinding);
    animation->RegisterAnimationBinding(kRendererMaterialPropertyBindingType, Renderer::kClassID,
                                        s_MaterialPropertyBinding);
}

// Called from Renderer::CleanupClass. The pointers are reset so that a later initialisation starts
// from a clean state.
void Renderer::CleanupAnimationBindings()
{
    DeleteWithLabel(s_MaterialSlotBinding, MemoryLabel::Animation);
    DeleteWithLabel(s_MaterialPropertyBinding, MemoryLabel::Animation);
    s_MaterialSlotBinding = nullptr;
    s_MaterialPropertyBinding = nullptr;
}

// Registered under the class ID of SpriteRenderer, so the sprite binding is separate from the two
// that serve Renderer, with its own setup and cleanup.
void SpriteRenderer::InitializeAnimationBinding()
{
    IAnimation* const animation = GetIAnimation();
    if (animation == nullptr)
        return;
    s_SpriteBinding = NewWithLabel<SpriteRendererAnimationBinding>(MemoryLabel::Animation);
    animation->RegisterAnimationBinding(kSpriteRendererSpriteBindingType, SpriteRenderer::kClassID, s_SpriteBinding);
}

void SpriteRenderer::CleanupAnimationBinding()
{
    DeleteWithLabel(s_SpriteBinding, MemoryLabel::Animation);
    s_SpriteBinding = nullptr;
}
