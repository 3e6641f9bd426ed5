#include "Runtime/Graphics/Shaders/ShaderInitCleanup.h"

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Shaders/ShaderValueLookup.h"

namespace
{
void InitializeShaderRegistries(void*)
{
    ShaderTagRegistry::Initialize();
    ShaderKeywordRegistry::Initialize();
}

void DeleteSubProgramForDevice(ShaderSubProgram* const subProgram)
{
    DeleteWithLabel(subProgram, MemoryLabel::Shader);
}

void CleanupShaderRegistries(void*)
{
    CleanupShaders();
    ShaderKeywordRegistry::Cleanup();
    ShaderTagRegistry::Cleanup();
}
} // namespace

void InstallShaderDeviceHooks()
{
    SetShaderSubProgramDeleter(&DeleteSubProgramForDevice);
    InstallShaderPropertyLookup();
}

void RegisterShaderInitCleanup()
{
    InstallShaderDeviceHooks();
    InstallShaderAssetHooks();
    Deroz::Material::InstallCollectorHook();
    RegisterDefaultPassContextInitCleanup();
    RegisterInitCleanupCallbacks(&InitializeShaderRegistries, &CleanupShaderRegistries, 0, nullptr);
}
