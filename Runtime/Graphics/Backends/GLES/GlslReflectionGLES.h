#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

class GpuProgramParamLayout;
class SortedIntVector;

// Reads what a linked GLSL program consumes (uniform blocks, uniforms,
// samplers, images, atomic counters, storage blocks) into its parameter
// layout, with the GL locations (or block offsets) to send each value to.
// Samplers get texture units in the order they are met; the program must be
// current. Array uniforms longer than 99 elements are cut to 99 with an error.
// names (may be null) receives the non-built-in property names.
void ReflectGLSLProgram(uint32_t program, GpuProgramParamLayout& layout, SortedIntVector* names);

// The engine property name of a GL built-in uniform (the fixed-function light
// table) or of a cross-compiled shadow-compare sampler ("hlslcc_zcmp" and the
// texture name); null for any other name.
const char* MapBuiltinUniformName(const char* name);

// The parameters of a reflected uniform. name holds the GLSL name with a
// trailing "[0]" already turned into "0"; bracketAt is where an element's
// "[e]" goes (the name's length when the name had none).
struct GlslUniformRecord
{
    int32_t location;
    int32_t arraySize;
    int32_t blockIndex; // -1 outside uniform blocks
    const char* propertyName;
    TempString* name;
    size_t bracketAt;
};

// One vector parameter, or for an array one for the base name (0 columns)
// and one per element named base name and index ("color3").
void AddVectorUniform(GpuProgramParamLayout& layout, int32_t baseType, uint32_t program, int32_t columns,
                      const GlslUniformRecord& uniform, SortedIntVector* names);
// One matrix parameter, or one per element of an array.
void AddMatrixUniform(GpuProgramParamLayout& layout, uint32_t program, int32_t rows, int32_t columns,
                      const GlslUniformRecord& uniform, SortedIntVector* names);
