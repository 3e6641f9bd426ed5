#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"

struct VertexChannelBindings;

// Shader stages as the call layer numbers them (GetGLShaderStage).
enum GlslShaderStageGLES : uint32_t
{
    kGlslStageVertex = 0,
    kGlslStageTessControl = 1,
    kGlslStageTessEvaluation = 2,
    kGlslStageGeometry = 3,
    kGlslStageFragment = 4,
};

// Drivers whose texture-LOD extension mishandles cube maps get their
// fragment shaders retried with the cube-LOD rewrite; no device of this
// platform is one.
constexpr bool kGlslDriverHasBuggyCubeLod = false;

// The GLSL texts shaders carry are written once for every GL level and GPU;
// these adapt them to the running device before compiling, and bind the
// vertex attributes they declare before linking. Every search is a plain
// case-sensitive substring search over the whole text, comments included.

// The head of a text is its leading run of white space and of lines that
// begin with "#" (each up to its line break or the end of the text); the body
// is the rest.
struct GlslHeadSplit
{
    std::string_view head;
    std::string_view body;
};
GlslHeadSplit SplitGLSLHead(std::string_view text);

// On an Adreno ES 3.0 device, inserts "#define DEROZ_ADRENO_ES3 1\n" between
// head and body and answers true; otherwise leaves the text alone.
bool AddAdrenoES3Define(TempString& text);

// The ES form of a fragment text: a default float precision after the head
// when the text names none, then the Adreno define. Desktop levels keep the
// text as it is.
TempString PrepareFragmentShaderText(std::string_view text);

// Replaces the cube-map LOD and gradient functions of the texture-LOD
// extension with their core forms, in place and without changing the length
// (the suffix "EXT" becomes three spaces or "ARB").
void RewriteCubeLodFunctions(TempString& text);

// Compiles the prepared fragment text (with rewrite, and on a driver that
// needs it, after the cube-LOD rewrite) as a fragment shader through the
// current call layer; the status is the caller's to check.
uint32_t PrepareAndCompileFragmentShader(std::string_view text, bool rewriteCubeLod);

// Binds the built-in vertex attributes the text names to their fixed
// locations on the program (before it is linked) and records which mesh
// channel feeds which input slot. False, with an error, when an attribute's
// location is not below the device's vertex attribute count; the attributes
// after it are not bound.
bool BindVertexAttributes(std::string_view vertexText, VertexChannelBindings& bindings, uint32_t program);
