#pragma once

#include <cstring>
#include <string>

#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Shaders/ShaderInitCleanup.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Tests/Support/RecordingGfxDevice.h"

// A GPU program that runs unless its source contains "unsupported".
class ShaderTestGpuProgram : public GpuProgram
{
public:
    explicit ShaderTestGpuProgram(const bool supported, const int kind)
    {
        m_NotSupported = !supported;
        m_ProgramKind = kind;
    }
    void ApplyGpuProgram(const GpuProgramParamLayout&, const uint8_t*) override {}
};

// The recording device whose programs are ShaderTestGpuPrograms of kind 6;
// sources containing "unsupported" make programs that do not run.
class ShaderTestDevice : public RecordingGfxDevice
{
public:
    explicit ShaderTestDevice(const GfxDeviceRenderer renderer = kGfxRendererOpenGLES3x) : RecordingGfxDevice(renderer)
    {
    }

    GpuProgram* CreateGpuProgram(const ShaderGpuProgramType type, const char* source,
                                 CreateGpuProgramOutput& output) override
    {
        (void)type;
        ++createdPrograms;
        output.CreateChannelBindings().inputSlotMask = 1;
        return NewWithLabel<ShaderTestGpuProgram>(MemoryLabel::GfxDevice, std::strstr(source, "unsupported") == nullptr,
                                                  6);
    }

    int createdPrograms = 0;

    int CountCalls(const char* prefix) const
    {
        int count = 0;
        for (const std::string& line : Calls())
            if (line.rfind(prefix, 0) == 0)
                ++count;
        return count;
    }
};

// Registries and the sub-program deleter in place, a ShaderTestDevice as the
// main device.
class ShaderDeviceScope
{
public:
    explicit ShaderDeviceScope(const GfxDeviceRenderer renderer = kGfxRendererOpenGLES3x) : device(renderer)
    {
        ShaderKeywordRegistry::Initialize();
        ShaderTagRegistry::Initialize();
        InstallShaderDeviceHooks();
        SetGfxDevice(&device);
    }
    // The registries are process-wide: later tests start from fresh ones.
    ~ShaderDeviceScope()
    {
        SetGfxDevice(nullptr);
        ShaderTagRegistry::Cleanup();
        ShaderKeywordRegistry::Cleanup();
    }
    ShaderDeviceScope(const ShaderDeviceScope&) = delete;
    ShaderDeviceScope& operator=(const ShaderDeviceScope&) = delete;

    ShaderTestDevice device;
};

// The keyword set of a space-separated list of names.
inline ShaderKeywordSet TestKeywords(const char* names)
{
    ShaderKeywordSet set;
    set.FromString(names);
    return set;
}

// A sub-program of the set whose code is the given text.
inline ShaderLab::SubProgram* NewTestSubProgram(const char* keywords, const char* code = "void main() {}")
{
    ShaderLab::SubProgram* const subProgram =
        NewWithLabel<ShaderLab::SubProgram>(MemoryLabel::Shader, kShaderGpuProgramGLES3,
                                            reinterpret_cast<const uint8_t*>(code), std::strlen(code), nullptr);
    subProgram->SetKeywords(TestKeywords(keywords));
    return subProgram;
}

// A program of one variant with the given code, holding one reference.
inline ShaderLab::Program* NewTestProgram(const int slot, const char* keywords = "",
                                          const char* code = "void main() {}")
{
    ShaderLab::Program* const program = NewWithLabel<ShaderLab::Program>(MemoryLabel::Shader, 1, slot);
    program->AddSubProgram(NewTestSubProgram(keywords, code));
    return program;
}

// A normal pass with a vertex and (unless told otherwise) a fragment program
// and the given "LightMode" tag value (none for null).
inline ShaderLab::Pass* NewTestPass(const char* lightMode, const bool withFragment = true, const char* name = "P")
{
    ShaderLab::Pass* const pass = NewWithLabel<ShaderLab::Pass>(MemoryLabel::Shader, ShaderLab::Pass::kNormal);
    pass->name = name;
    if (lightMode != nullptr)
        pass->SetTag(kShaderTagLightMode, ShaderTagRegistry::GetOrCreate(lightMode));
    for (const int slot : {int(kShaderVertex), int(kShaderFragment)})
    {
        if (slot == kShaderFragment && !withFragment)
            continue;
        ShaderLab::Program* const program = NewTestProgram(slot);
        pass->state.SetProgram(slot, program);
        program->Release();
    }
    return pass;
}
