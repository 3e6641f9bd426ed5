#pragma once

#include <cstdint>

#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Procedural/SubstanceData.h"

class ProceduralTexture;
class SubstanceArchive;

// A material whose textures the procedural-texture kit generates from a
// package graph and named inputs (class 185). It exists only while the
// procedural system does. Main thread.
class ProceduralMaterial : public Deroz::Material
{
public:
    static constexpr int32_t kClassID = 185;

    explicit ProceduralMaterial(MemoryLabel label);
    ~ProceduralMaterial() override;

    int GetClassIDVirtual() const override { return kClassID; }
    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();
    // Null, with an error, when the procedural system does not exist.
    static ProceduralMaterial* CreateObject(int mode, MemoryLabel label);
    static ProceduralMaterial* Clone(const ProceduralMaterial& source);

    // --- Inputs
    // By name, else by label; null when none matches.
    SubstanceInput* FindInput(const char* name);
    void SetInput(const char* name, float x, float y, float z, float w);
    void SetInputValue(SubstanceInput& input, const float value[4], int32_t textureID);
    bool CheckInputsSettable() const;

    // --- Generation
    void RebuildTextures();
    void InstantiateTextures();
    void UpdateAnimation(float time);
    void ApplySnapshot(ProceduralMaterialData& snapshot);
    void ReleaseLinkedData();
    SubstanceHandle* GetSubstanceHandle() const;
    // False, with the managed exception raised, when frozen.
    void CheckFrozen(const char* operation) const;
    static void ReloadAll(bool unload, bool reload);

    void SetupOutputs();
    void ResolveAlphaSources();

    // --- State
    ProceduralMaterialData& GetData() { return m_Data; }
    const ProceduralMaterialData& GetData() const { return m_Data; }
    uint32_t GetFlags() const { return m_Data.flags; }
    void SetFlags(uint32_t flags) { m_Data.flags = flags; }
    LoadingBehavior GetLoadingBehavior() const { return m_Data.GetBehavior(); }
    void SetLoadingBehavior(LoadingBehavior behavior) { m_Data.loadingBehavior = int32_t(behavior); }
    bool IsUnusable() const { return m_Data.IsUnusable(); }
    bool IsReadable() const { return m_Data.IsReadable(); }
    bool IsFrozen() const { return (m_Data.flags & ProceduralFlags::kFrozen) != 0; }
    int32_t GetPendingCount() const { return m_PendingGenerations; }
    void AddPending(int32_t delta) { m_PendingGenerations += delta; }
    bool IsProcessing() const { return m_PendingGenerations > 0; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    int32_t GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int32_t milliseconds) { m_AnimationUpdateRate = milliseconds; }
    int32_t GetLoadGeneration() const { return m_LoadGeneration; }
    SubstanceVector<PPtr<ProceduralTexture>>& GetTextures() { return m_Textures; }
    const SubstanceVector<PPtr<ProceduralTexture>>& GetTextures() const { return m_Textures; }
    void SetPackage(SubstanceArchive* package);
    int32_t GetPackageInstanceID() const { return m_SubstancePackage.GetInstanceID(); }

    // Lets a shared-data copy of the base class be made before a property
    // redirection.
    void UnshareForRedirection();

private:
    template <class TransferFunction>
    void TransferMaterialFlags(TransferFunction& transfer);
    SubstancePackageData* ResolvePackageData();

    int32_t m_PendingGenerations;
    PPtr<SubstanceArchive> m_SubstancePackage;
    int32_t m_Width;
    int32_t m_Height;
    bool m_GenerateMipmaps;
    SubstanceVector<PPtr<ProceduralTexture>> m_Textures;
    ProceduralMaterialData m_Data;
    int32_t m_AnimationUpdateRate;
    float m_LastAnimationTime;
    int32_t m_LoadGeneration;
};

// The package asset a procedural material generates from (class 184): a
// named object holding the package's shared data.
class SubstanceArchive : public NamedObject
{
public:
    static constexpr int32_t kClassID = 184;

    explicit SubstanceArchive(MemoryLabel label);
    ~SubstanceArchive() override;
    int GetClassIDVirtual() const override { return kClassID; }
    static void RegisterClassInfo();

    // The shared data (made on first use).
    SubstancePackageData* GetPackageData();

private:
    SubstancePackageData* m_Data;
};

// Registers the classes of procedural materials and installs the renderer
// copy hook of materials (tests; the product registers neither class).
void RegisterProceduralMaterialClasses();
