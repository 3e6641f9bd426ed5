#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/PPtr/PPtr.h"

// The project's directory of shaders by name (class 94, manager context slot
// 4): every shader lookup by name goes through FindShader. Filled by its read
// transfer; nothing adds or removes names at run time. Main thread only.
class ScriptMapper : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 94;
    // Transfer flag: leave the shader map out unless m_PreloadShaders is set.
    static constexpr uint32_t kTransferSkipShaderMap = 0x02000000;

    explicit ScriptMapper(MemoryLabel label);
    ~ScriptMapper() override;

    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // The shader of that name, else the shader of its current name when the
    // name is a legacy one; null when none is found.
    Shader* FindShader(const char* name) const;
    // The preferred live shader of exactly that name: the last one not
    // carrying every hide flag of 61, else the first; null when none.
    Shader* FindShaderInNameMap(const char* name) const;
    void RebuildNameToObject();

    // Adds a shader under a name; a shader already present keeps its first
    // name (false). For building data.
    bool AddShader(PPtr<Shader> shader, const char* name);
    size_t GetShaderCount() const { return m_ObjectToName.size(); }
    bool GetPreloadShaders() const { return m_PreloadShaders; }
    void SetPreloadShaders(const bool preload) { m_PreloadShaders = preload; }

    static void RegisterClassInfo();

private:
    struct InstanceIDLess
    {
        bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const
        {
            return a.GetInstanceID() < b.GetInstanceID();
        }
    };
    // Byte-wise, a shorter prefix first.
    struct NameLess
    {
        bool operator()(const EngineString& a, const EngineString& b) const;
    };
    using ObjectToNameMap =
        std::map<PPtr<Shader>, EngineString, InstanceIDLess,
                 STLLabelAllocator<std::pair<const PPtr<Shader>, EngineString>, MemoryLabel::Manager>>;
    using NameToObjectMap =
        std::multimap<EngineString, PPtr<Shader>, NameLess,
                      STLLabelAllocator<std::pair<const EngineString, PPtr<Shader>>, MemoryLabel::Manager>>;

    bool m_PreloadShaders;
    ObjectToNameMap m_ObjectToName;
    // Equal names keep the object-to-name order.
    NameToObjectMap m_NameToObject;
};

ScriptMapper& GetScriptMapper();
// Null while no manager is loaded.
ScriptMapper* GetScriptMapperPtr();

// The current name of a shader name of an earlier engine generation, or null.
const char* GetRenamedLegacyShaderName(const char* name);
