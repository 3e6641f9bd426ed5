#pragma once

#include <cstdint>

#include "Runtime/Graphics/Device/GpuProgram.h"

class MTLDevice;
class MTLFunction;
class MTLLibrary;
struct CreateGpuProgramOutput;

// One shader stage compiled at run time from Metal shading-language source;
// its values go into the stage's block of the device's constant ring.
class GpuProgramMetal : public GpuProgram
{
public:
    static constexpr int32_t kProgramKindMetal = 2;
    static constexpr const char* kEntryPoint = "xlatMtlMain";

    // Compiles at once; a program that fails is kept, not supported.
    GpuProgramMetal(ShaderGpuProgramType type, const char* source, MTLDevice* device);
    ~GpuProgramMetal() override;

    void ApplyGpuProgram(const GpuProgramParamLayout& layout, const uint8_t* parameterBuffer) override;

    ShaderType GetStage() const { return m_Stage; }
    MTLFunction* GetFunction() const { return m_Function; }
    // The debug name (empty until set): the pipeline's label.
    const char* GetName() const { return m_Name; }
    void SetName(const char* name);

private:
    MTLLibrary* m_Library = nullptr;
    MTLFunction* m_Function = nullptr;
    ShaderType m_Stage;
    char m_Name[128] = {};
};

// The program factory of the Metal backend (the output is not used).
GpuProgram* CreateGpuProgramMetalForFactory(ShaderGpuProgramType type, const char* source,
                                            CreateGpuProgramOutput& output);
// Converts with truncated mantissas; exponents below the half range give 0
// or denormals, above it infinity.
void ConvertFloatsToHalves(const float* source, uint16_t* destination, int count);
// Writes the value sections of a parameter buffer into a constant block laid
// out by the layout's first constant buffer; answers the texture section.
const uint8_t* WriteMetalConstantValues(const GpuProgramParamLayout& layout, const uint8_t* parameterBuffer,
                                        uint8_t* block);
