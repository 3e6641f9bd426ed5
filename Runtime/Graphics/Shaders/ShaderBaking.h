#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class ShaderMessageList;

// A shader text made ready for a shader asset: its sub-programs moved into
// the binary shader data.
struct BakedShader
{
    EngineString text;
    dynamic_array<uint8_t> binaryData{MemoryLabel::Shader};
    // The name the text gives its Shader block.
    EngineString name;
    // Sub-program blocks moved into the data (equal ones share an entry).
    int32_t bakedSubPrograms = 0;
};

// Bakes a shader text whose sub-programs carry their code: every SubProgram
// block whose platform text is exactly "gles ", "gles3 " or "glcore " becomes
// an entry of the binary data, typed for that platform, and the block keeps
// only "GpuProgramIndex n" and its keywords (and its line ends, so that line
// numbers after it stay). Other blocks stay as they are. The result must
// parse; false, with the messages saying why, when a block or the baked text
// does not.
bool BakeShaderText(const char* text, size_t length, BakedShader& baked, ShaderMessageList& messages);
