#pragma once

#include <cstdint>

#include "Runtime/Core/Modules/IAnimationBinding.h"

// Custom animation types of the renderers' bindings.
constexpr int32_t kRendererMaterialSlotBindingType = 21;
constexpr int32_t kRendererMaterialPropertyBindingType = 22;
constexpr int32_t kSpriteRendererSpriteBindingType = 23;

// Material property attributes: the property (a name hash after parsing, its
// interned index after binding) in the low 28 bits, the component in bits
// 28-29, a colour component in bit 30, a float property in bit 31.
constexpr uint32_t kMaterialAttributePropertyMask = 0x0FFFFFFFu;
constexpr uint32_t kMaterialAttributeComponentMask = 0x30000000u;
constexpr uint32_t kMaterialAttributeColorBit = 0x40000000u;
constexpr uint32_t kMaterialAttributeFloatBit = 0x80000000u;

// Which material sits in a renderer's slot: object-reference curves on
// "m_Materials.Array.data[<slot>]". Slots outside the list read as 0 and
// ignore writes.
class RendererAnimationBinding : public IAnimationBinding
{
public:
    float ReadFloat(const CurveTarget&) const override { return 0.0f; }
    void WriteFloat(const CurveTarget&, float) const override {}
    void WriteObjectReference(const CurveTarget& target, int32_t instanceID) const override;
    int32_t ReadObjectReference(const CurveTarget& target) const override;
    bool ParseAttribute(const char* path, bool isObjectReference, GenericBinding& binding) const override;
    int32_t Bind(Object& component, const GenericBinding& binding, void** bindingData) const override;
};

// Float, vector-component and colour-component values of material properties
// on "material.<name>[.<component>]", written into the renderer's custom
// properties so that no shared material changes.
class RendererMaterialAnimationBinding : public IAnimationBinding
{
public:
    // The custom properties' value, else the first material that has the
    // property, else 0.
    float ReadFloat(const CurveTarget& target) const override;
    // An animated blue component of "_EmissionColor" also reaches real-time
    // GI when the renderer has a real-time lightmap.
    void WriteFloat(const CurveTarget& target, float value) const override;
    void WriteObjectReference(const CurveTarget&, int32_t) const override {}
    int32_t ReadObjectReference(const CurveTarget&) const override { return 0; }
    bool ParseAttribute(const char* path, bool isObjectReference, GenericBinding& binding) const override;
    int32_t Bind(Object& component, const GenericBinding& binding, void** bindingData) const override;
};

// Which sprite a sprite renderer shows: object-reference curves on "m_Sprite".
class SpriteRendererAnimationBinding : public IAnimationBinding
{
public:
    float ReadFloat(const CurveTarget&) const override { return 0.0f; }
    void WriteFloat(const CurveTarget&, float) const override {}
    void WriteObjectReference(const CurveTarget& target, int32_t instanceID) const override;
    int32_t ReadObjectReference(const CurveTarget& target) const override;
    bool ParseAttribute(const char* path, bool isObjectReference, GenericBinding& binding) const override;
    int32_t Bind(Object& component, const GenericBinding& binding, void** bindingData) const override;
};
