#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class Shader;

// One variant of a shader: the light mode of its pass (0-11, as the
// "LIGHTMODE" tag values) and its keywords, separated by spaces.
struct ShaderVariant
{
    int32_t m_PassType = 0;
    EngineString m_Keywords;

    static const char* GetTypeString() { return "ShaderVariant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ShaderVariantList
{
    using Variants = std::vector<ShaderVariant, STLLabelAllocator<ShaderVariant, MemoryLabel::Shader>>;

    PPtr<Shader> m_Shader;
    Variants m_Variants;

    static const char* GetTypeString() { return "ShaderVariantList"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Shader variants to prepare on the device before they are first needed
// (class 200): each listed variant is drawn once, off screen, so its
// programs and states exist. The graphics settings' preloaded collections
// warm up at graphics start-up.
class ShaderVariantCollection : public NamedObject
{
public:
    static constexpr int32_t kClassID = 200;
    // Every warm-up draw: three zero vertices of this many bytes.
    static constexpr uint32_t kWarmUpVertexStride = 60;
    using ShaderLists = std::vector<ShaderVariantList, STLLabelAllocator<ShaderVariantList, MemoryLabel::Shader>>;

    explicit ShaderVariantCollection(MemoryLabel label);

    int GetClassIDVirtual() const override { return kClassID; }
    void Reset() override;
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();
    // Installs the warm-up as the graphics settings' preloading step.
    static void InitializeClass();
    static void CleanupClass();
    static Object* Produce(MemoryLabel label, CreationMode mode);

    // Once per collection: later calls do nothing.
    void WarmUp();
    bool IsWarmedUp() const { return m_WarmedUp; }

    ShaderLists m_Shaders;

private:
    bool m_WarmedUp;
};
