#pragma once

#include <cstdint>

#include "Managed/Engine/Rendering/RenderingStateEnums.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine
{
class Material;
}

namespace DerozEngine::UI
{
// The shared cache of stencil variants of materials, reference counted: a
// holder takes a variant with Add and gives it back with Remove; the last
// Remove destroys it. Main thread only.
class StencilMaterial final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    using StencilOp = Rendering::StencilOp;
    using CompareFunction = Rendering::CompareFunction;
    using ColorWriteMask = Rendering::ColorWriteMask;

    // One cached variant, keyed by the base material and the six values.
    class MatEntry final : public System::Object
    {
        DEROZ_MANAGED_CLASS()

    public:
        // The comparison starts as always.
        void Construct();

        // Registered fields, in declaration order.
        Material* baseMat;
        Material* customMat;
        int32_t count;
        int32_t stencilId;
        StencilOp operation;
        CompareFunction compareFunction;
        int32_t readMask;
        int32_t writeMask;
        bool useAlphaClip;
        ColorWriteMask colorMask;
    };

    // Obsolete: "Use Material.Add instead."; answers null.
    static Material* Add(Material* baseMat, int32_t stencilID);
    // Read and write masks 255.
    static Material* Add(Material* baseMat, int32_t stencilID, StencilOp operation, CompareFunction compareFunction,
                         ColorWriteMask colorWriteMask);
    // The base material itself for a stencil id of 0 or less with all
    // colours written, for a missing base material, or for one whose shader
    // lacks a stencil property (logged as a warning).
    static Material* Add(Material* baseMat, int32_t stencilID, StencilOp operation, CompareFunction compareFunction,
                         ColorWriteMask colorWriteMask, int32_t readMask, int32_t writeMask);
    // Null, destroyed or not cached: nothing. The last holder's Remove
    // destroys the variant at the end of the frame.
    static void Remove(Material* customMat);
    static void ClearAll();

    static System::Collections::Generic::List<MatEntry*>* m_List;

    // The UI shaders' stencil properties and alpha-clip switch.
    static constexpr char kStencilPropertyName[] = "_Stencil";
    static constexpr char kStencilOpPropertyName[] = "_StencilOp";
    static constexpr char kStencilCompPropertyName[] = "_StencilComp";
    static constexpr char kStencilReadMaskPropertyName[] = "_StencilReadMask";
    static constexpr char kStencilWriteMaskPropertyName[] = "_StencilWriteMask";
    static constexpr char kColorMaskPropertyName[] = "_ColorMask";
    static constexpr char kAlphaClipPropertyName[] = "_UseUIAlphaClip";
    static constexpr char kAlphaClipKeyword[] = "UI_ALPHACLIP";
    static constexpr char kObsoleteAddText[] = "Use Material.Add instead.";
};
} // namespace DerozEngine::UI
