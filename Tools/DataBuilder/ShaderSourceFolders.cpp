/*
 * Returns shader source folders from macros expanded when this source compiles.
 */
#include "Tools/DataBuilder/ShaderSourceFolders.h"

const char* GetBuiltinShaderSourceFolder()
{
    return DEROZ_BUILTIN_SHADER_SOURCE_DIR;
}

const char* GetSampleShaderSourceFolder()
{
    return DEROZ_SAMPLE_SHADER_SOURCE_DIR;
}
