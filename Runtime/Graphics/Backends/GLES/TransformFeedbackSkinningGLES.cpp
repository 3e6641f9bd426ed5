/*
 * Skins vertices on the GPU by drawing them as points through a generated vertex shader and
 * capturing its outputs with transform feedback. A request becomes a key, the key finds or builds
 * a program, and the resulting job waits in a queue until a request asks for the queue to run.
 * Shader text, captured varyings and vertex layout must agree on channels and bones per vertex, so
 * a change to one needs the matching change in the others. Programs and the fragment shader they
 * share live until the release call, which also drops waiting jobs.
 */
#include "Runtime/Graphics/Backends/GLES/TransformFeedbackSkinningGLES.h"

#include <map>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Graphics/Backends/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Backends/GLES/GlslPatchingGLES.h"
#include "Runtime/Graphics/Backends/GLES/SkinPoseBufferGLES.h"
#include "Runtime/Graphics/Backends/GLES/VertexInputGLES.h"
#include "Runtime/Graphics/Device/ChannelLayout.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
struct SkinProgramGLES
{
    uint32_t program;
    uint32_t vertexShader;
    // The index of MtxBlock for the uniform buffer kind, otherwise the location of the uniform
    // named bones. RunJobs hands it to the pose's method.
    int32_t bones;
};

// The source is held by value, but skin data, destination and pose are plain pointers that must
// stay alive until the queue runs, possibly in a later call.
struct SkinJobGLES
{
    // Points into gSkinPrograms. Nodes of a std::map don't move when others are added, so it holds
    // until the cache is cleared.
    const SkinProgramGLES* entry;
    VertexStreamSource source;
    GfxBuffer* skinData;
    VertexBuffer* destination;
    TransformFeedbackSkinPoseBuffer* pose;
    uint32_t vertexCount;
    uint32_t bonesPerVertex;
    uint32_t channels;
};

// GL thread only.
std::map<uint64_t, SkinProgramGLES> gSkinPrograms;
// Keyed by GL program name, so jobs sharing a program run back to back. Jobs of different programs
// run in order of those names, not of the requests; equal keys keep request order.
std::multimap<uint32_t, SkinJobGLES> gSkinJobs;
uint32_t gSkinFragmentShader = 0;

bool IsES()
{
    return IsESLevel(GetGraphicsCaps().gles.level);
}

const SkinProgramGLES* BuildProgram(GfxDeviceGLES& device, const uint64_t key, const uint32_t boneCount,
                                    const uint32_t bonesPerVertex, const uint32_t channels, const uint32_t kind)
{
    GLCallLayerGLES& callLayer = device.GetCallLayer();
    const bool es = IsES();
    // Rasterisation is off during the draws, but OpenGL ES won't link a program without a fragment
    // shader. After a failed compile the global stays 0, so the next build tries again.
    if (gSkinFragmentShader == 0)
    {
        std::string text = std::string("#version ") + (es ? "300 es" : "150") + "\n\n";
        // ES fragment shaders have no default float precision, so the vec4 output wouldn't compile
        // without this.
        if (es)
            text += "precision lowp float;\n";
        text += "out vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";
        uint32_t shader = callLayer.CreateShader(kGlslStageFragment, text.c_str());
        if (!callLayer.CheckShader(shader))
        {
            ConsolePrintf("ERROR: Unable to compile Transform Feedback fragment shader!\n");
            return nullptr;
        }
        gSkinFragmentShader = shader;
    }
    const std::string text = TransformFeedbackSkinVertexShaderGLES(es, boneCount, bonesPerVertex, channels, kind);
    uint32_t vertex = callLayer.CreateShader(kGlslStageVertex, text.c_str());
    if (!callLayer.CheckShader(vertex))
    {
        ConsolePrintf("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        return nullptr;
    }
    uint32_t program = callLayer.CreateGraphicsProgram(vertex, 0, 0, 0, gSkinFragmentShader);
    const char* varyings[3];
    int count = 0;
    if ((channels & kSkinChannelPosition) != 0)
        varyings[count++] = "out_pos";
    if ((channels & kSkinChannelNormal) != 0)
        varyings[count++] = "out_normal";
    if ((channels & kSkinChannelTangent) != 0)
        varyings[count++] = "out_tangent";
    // Varyings take effect at link time, so this must precede LinkProgram. Capture follows array
    // order: position, normal and tangent take 12 + 12 + 16 = 40 bytes a vertex, and without the
    // normal the tangent moves to byte 12.
    callLayer.gl.glTransformFeedbackVaryings(program, count, varyings, GL_INTERLEAVED_ATTRIBS);
    callLayer.LinkProgram(program);
    if (!callLayer.CheckProgram(program))
    {
        ConsolePrintf("ERROR: Unable to link Transform Feedback shader!\n");
        callLayer.DeleteShader(vertex);
        return nullptr;
    }
    int32_t bones = -1;
    if (kind == TFMethod::kUniformBuffer)
    {
        bones = static_cast<int32_t>(callLayer.gl.glGetUniformBlockIndex(program, "MtxBlock"));
        callLayer.gl.glUniformBlockBinding(program, static_cast<GLuint>(bones), 0);
    }
    else
    {
        bones = callLayer.gl.glGetUniformLocation(program, "bones");
        if (kind == TFMethod::kTexture)
        {
            // glUniform1i writes to the program in use, so this one must be current first. The
            // value stays with the program, so unit 0 is set just once.
            device.GetDeviceState().SetProgram(callLayer, program, false, 0);
            callLayer.gl.glUniform1i(bones, 0);
        }
    }
    return &gSkinPrograms.emplace(key, SkinProgramGLES{program, vertex, bones}).first->second;
}

void RunJobs(GfxDeviceGLES& device)
{
    GLCallLayerGLES& callLayer = device.GetCallLayer();
    callLayer.Enable(kGLCapRasterizerDiscard);
    for (auto& item : gSkinJobs)
    {
        SkinJobGLES& job = item.second;
        DrawBufferDataGLES* const destination = GetDrawBufferDataGLES(job.destination);
        // The method was non-null when the job was queued, but the pose can change before the
        // queue runs. Skipped jobs are still dropped by the clear after the loop.
        if (destination == nullptr || job.pose->method == nullptr)
            continue;
        destination->EnsureBuffer(destination->size);
        callLayer.BindTransformFeedbackBuffer(0, destination->GetGLBuffer());
        device.GetDeviceState().SetProgram(callLayer, job.entry->program, false, 0);
        job.pose->method->Bind(job.entry->bones);

        const bool normal = (job.channels & kSkinChannelNormal) != 0;
        const bool tangent = (job.channels & kSkinChannelTangent) != 0;
        VertexChannelBindings bindings;
        // Slots are not attribute locations: BindVertexInputsGLES maps slots 0, 2, 4, 5 and 6 to
        // locations 0, 2, 3, 4 and 5, the ones the generated shader declares.
        bindings.Bind(kShaderChannelVertex, 0);
        if (normal)
            bindings.Bind(kShaderChannelNormal, 2);
        if (tangent)
            bindings.Bind(kShaderChannelTangent, 4);
        bindings.Bind(kShaderChannelTexCoord1, 5);
        if (job.bonesPerVertex > 1)
            bindings.Bind(kShaderChannelTexCoord2, 6);
        ChannelLayout layout = {};
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        if (normal)
            layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
        if (tangent)
            layout.channels[kShaderChannelTangent] =
                ChannelInfo{0, static_cast<uint8_t>(normal ? 24 : 12), kChannelFormatFloat, 4};
        // Weights come first in the skin stream, so indices start at byte 16 for four bones, byte
        // 8 for two and byte 0 for one, which has no weights. Other counts read a single index, as
        // the shader does.
        const uint32_t bones = job.bonesPerVertex == 2 || job.bonesPerVertex == 4 ? job.bonesPerVertex : 1;
        layout.channels[kShaderChannelTexCoord1] = ChannelInfo{1, static_cast<uint8_t>(bones == 1 ? 0 : bones * 4),
                                                               kChannelFormatUInt32, static_cast<uint8_t>(bones)};
        if (bones > 1)
            layout.channels[kShaderChannelTexCoord2] =
                ChannelInfo{1, 0, kChannelFormatFloat, static_cast<uint8_t>(bones)};
        const VertexStreamSource streams[2] = {
            job.source, VertexStreamSource{job.skinData, TransformFeedbackSkinStrideGLES(job.bonesPerVertex)}};
        BindVertexInputsGLES(device, callLayer, bindings, layout, streams, 0, 2, job.vertexCount);
        // Points capture exactly one record per input vertex, in order, so the destination keeps
        // the source's vertex numbering.
        callLayer.DrawTransformFeedbackCapture(kPrimitivePoints, job.vertexCount);
        job.pose->method->AfterDraw();
        if (destination->buffer != nullptr)
            destination->buffer->MarkWritten();
    }
    gSkinJobs.clear();
    callLayer.Disable(kGLCapRasterizerDiscard);
    if (GetGraphicsCaps().maxUniformBufferBindings > 0)
        callLayer.BindUniformBuffer(0, 0);
    callLayer.BindTransformFeedbackBuffer(0, 0);
}
} // namespace

uint64_t TransformFeedbackSkinKeyGLES(const uint32_t bonesPerVertex, const uint32_t channels, const uint32_t boneCount,
                                      const uint32_t kind)
{
    // Packs the fields side by side: channels from bit 0, bones per vertex from bit 16, kind from
    // bit 19, bone count from bit 25. They stay distinct while bones per vertex is below 8 and
    // kind below 64. Four bones with channels 3 give 4 * 65536 + 3 = 262147 before the other two
    // are added.
    return uint64_t(bonesPerVertex) * 65536u + channels + uint64_t(boneCount) * 33554432u + uint64_t(kind) * 524288u;
}

uint32_t TransformFeedbackSkinStrideGLES(const uint32_t bonesPerVertex)
{
    // One bone is a lone 4-byte index. Two or four bones store a float weight and a 4-byte index
    // each, so 2 * 8 = 16 and 4 * 8 = 32.
    switch (bonesPerVertex)
    {
    case 1:
        return 4;
    case 2:
        return 16;
    case 4:
        return 32;
    default:
        return 1;
    }
}

std::string TransformFeedbackSkinVertexShaderGLES(const bool es, const uint32_t boneCount,
                                                  const uint32_t bonesPerVertex, const uint32_t channels,
                                                  const uint32_t kind)
{
    const bool normal = (channels & kSkinChannelNormal) != 0;
    const bool tangent = (channels & kSkinChannelTangent) != 0;
    const char* const precision = es ? " highp " : " ";
    std::string s = std::string("#version ") + (es ? "300 es\n" : "150\n") + "\n";
    // Desktop GLSL 1.50 has no layout(location) on vertex inputs without this extension; ES 3.00
    // has it built in.
    if (!es)
        s += "#extension GL_ARB_explicit_attrib_location : enable\n";
    // The texture kind keeps one bone per row and samples at row centres. With 4 bones, bone 2
    // reads at 2 * 0.25 + 0.125 = 0.625; without the half texel it would land on the edge between
    // two rows.
    s += "const int max_bone_count = " + std::to_string(boneCount) + ";\nconst" + precision +
         "float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst" + precision +
         "float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=0) in vec3 in_vertex;\n";
    if (normal)
        s += "layout(location=2) in vec3 in_normal;\n";
    if (tangent)
        s += "layout(location=3) in vec4 in_tangent;\n";
    if (bonesPerVertex == 2)
        s += "layout(location=4) in ivec2 in_boneIndices;\nlayout(location=5) in vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        s += "layout(location=4) in ivec4 in_boneIndices;\nlayout(location=5) in vec4  in_boneWeights;\n";
    else
        s += "layout(location=4) in int in_boneIndices;\n";
    s += "out vec3 out_pos;\n";
    if (normal)
        s += "out vec3 out_normal;\n";
    if (tangent)
        s += "out vec4 out_tangent;\n";
    s += "\n";
    if (kind == TFMethod::kUniformBuffer)
        s += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else if (kind == TFMethod::kTexture)
        s += "uniform sampler2D bones;\n";
    else
        s += "uniform vec4 bones[max_bone_count*3];\n";
    s += "#define GET_MATRIX(idx) ";
    // Each bone is three vec4s, so bone 5 uses elements 15 to 17. They become matrix columns, and
    // since the shader multiplies with the vector on the left, each acts as a row of an affine
    // transform with its translation in w.
    if (kind == TFMethod::kUniformBuffer)
        s += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    else if (kind == TFMethod::kTexture)
        s += "mat4(textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    else
        s += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    s += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        // The first influence is applied unconditionally; the later ones are looked up only when
        // their weight is above zero, so unused index entries are not read.
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n"
             "\tif(in_boneWeights[1] > 0.0)\n"
             "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
            s += "\tif(in_boneWeights[2] > 0.0)\n"
                 "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n "
                 "\tif(in_boneWeights[3] > 0.0)\n"
                 "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
    }
    else
    {
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    }
    s += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // Directions use w = 0, which drops the bone translation. The tangent's own w is passed
    // through unchanged.
    if (normal)
        s += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    if (tangent)
        s += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, "
             "in_tangent.w);\n";
    s += "}\n";
    return s;
}

void SkinOnGPUGLES(GfxDeviceGLES& device, const VertexStreamSource& source, GfxBuffer* const skinData,
                   TransformFeedbackSkinPoseBuffer& pose, VertexBuffer* const destination, const uint32_t vertexCount,
                   const uint32_t bonesPerVertex, const uint32_t channels, const bool runNow)
{
    // Without a method nothing is queued, yet runNow still runs the jobs left by earlier requests.
    if (pose.method != nullptr)
    {
        const uint32_t kind = static_cast<uint32_t>(pose.method->GetKind());
        const uint64_t key = TransformFeedbackSkinKeyGLES(bonesPerVertex, channels, pose.boneCount, kind);
        const auto found = gSkinPrograms.find(key);
        const SkinProgramGLES* const entry =
            found != gSkinPrograms.end() ? &found->second
                                         : BuildProgram(device, key, pose.boneCount, bonesPerVertex, channels, kind);
        if (entry != nullptr)
            gSkinJobs.emplace(entry->program, SkinJobGLES{entry, source, skinData, destination, &pose, vertexCount,
                                                          bonesPerVertex, channels});
    }
    if (runNow && !gSkinJobs.empty())
        RunJobs(device);
}

size_t GetTransformFeedbackProgramCountGLES()
{
    return gSkinPrograms.size();
}

void ReleaseTransformFeedbackShaders(GfxDeviceGLES& device)
{
    GLCallLayerGLES& callLayer = device.GetCallLayer();
    if (gSkinFragmentShader != 0)
        callLayer.DeleteShader(gSkinFragmentShader);
    gSkinFragmentShader = 0;
    for (auto& item : gSkinPrograms)
    {
        callLayer.DeleteProgram(item.second.program);
        callLayer.DeleteShader(item.second.vertexShader);
    }
    gSkinPrograms.clear();
    // Waiting jobs hold pointers into the cache just cleared, so they are dropped without running.
    gSkinJobs.clear();
}
