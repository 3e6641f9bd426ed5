/*
 * Expands each particle into a full copy of one of several meshes, in two passes. The first takes
 * references to the meshes, settles one vertex layout for all of them and splits the particles
 * into sections by a vertex limit, recording running vertex and index totals. The second walks the
 * same particles and writes their vertices and 16-bit indices. Both passes pick the mesh from the
 * particle's seed, so the particle buffer must stay unchanged between them. The mesh references
 * are given back last, after writing.
 */
#include "Runtime/Particles/MeshParticles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
const char* const kTooManyVertices = "Mesh particle system has too many vertices - some particles will be ignored";
// A mask with one bit per shader channel: 130 is 128 + 2, so asking for tangents also sets the
// normal bit.
constexpr int32_t kNormalsAndTangents = 130;
constexpr int32_t kNormalsOnly = 2;

uint32_t MeshVertexCount(const MeshParticleMesh& mesh)
{
    return mesh.sharedData->vertexData.GetVertexCount();
}

// Component c of a float channel of vertex v; 0 when the channel is absent,
// shorter or not stored as floats.
float ReadFloat(const VertexData& data, const int channel, const uint32_t v, const int c)
{
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.dimension <= c || info.format != kChannelFormatFloat)
        return 0.0f;
    const VertexStreamInfo& stream = data.GetStream(info.stream);
    float value;
    // Copying the bytes avoids any alignment demand on the stream's offset and stride.
    std::memcpy(&value, data.GetData() + stream.offset + size_t(v) * stream.stride + info.offset + 4 * c, 4);
    return value;
}

Vector3f ReadVector3(const VertexData& data, const int channel, const uint32_t v)
{
    return Vector3f(ReadFloat(data, channel, v, 0), ReadFloat(data, channel, v, 1), ReadFloat(data, channel, v, 2));
}

// A mesh without usable colors reads as white, which leaves the particle's color unchanged in
// Modulate.
ColorRGBA32 ReadColor(const VertexData& data, const uint32_t v)
{
    const ChannelInfo& info = data.GetChannel(kShaderChannelColor);
    if (info.dimension == 0 || info.format != kChannelFormatColor)
        return ColorRGBA32(255, 255, 255, 255);
    const VertexStreamInfo& stream = data.GetStream(info.stream);
    ColorRGBA32 color;
    std::memcpy(&color, data.GetData() + stream.offset + size_t(v) * stream.stride + info.offset, 4);
    return color;
}

// Adding 1 to the mesh value lets a shift stand in for a division by 255 and keeps the ends exact:
// mesh 255 returns the particle value, mesh 0 returns 0, and particle 200 with mesh 127 gives 200
// * 128 >> 8 = 100.
uint8_t Modulate(const uint8_t particle, const uint8_t mesh)
{
    return uint8_t((uint32_t(particle) * (uint32_t(mesh) + 1)) >> 8);
}

// Packs the channels into a single stream in the order of the add calls. With normals, tangents
// and one two-component texture coordinate the offsets are position 0, normal 12, color 24,
// texture coordinate 28 and tangent 36, for a stride of 52. It reads the mask, mesh count and
// texture channel count, so these must be set before the call.
void BuildLayout(MeshParticleSections& sections)
{
    ChannelLayout& layout = sections.layout;
    std::memset(&layout, 0, sizeof(layout));
    uint32_t offset = 0;
    const auto add = [&](const int channel, const uint8_t format, const uint8_t dimension)
    {
        layout.channels[channel] = ChannelInfo{0, uint8_t(offset), format, dimension};
        offset += GetChannelFormatSize(format) * dimension;
    };
    add(kShaderChannelVertex, kChannelFormatFloat, 3);
    if ((sections.normalTangentMask & kNormalsOnly) != 0)
        add(kShaderChannelNormal, kChannelFormatFloat, 3);
    add(kShaderChannelColor, kChannelFormatColor, 4);
    for (int channel = 0; channel < sections.texCoordChannelCount; ++channel)
    {
        // The widest mesh decides the size of the channel; narrower meshes have the rest filled
        // with zeros when written. If one mesh has 2 components and another 4, both write 4.
        uint8_t dimension = 0;
        for (int m = 0; m < sections.meshCount; ++m)
            dimension = std::max(dimension, sections.meshes[m].texCoordDimensions[channel]);
        // A channel can be empty in all meshes while a higher one is used; it still gets two
        // components, since the channels up to the highest are all written.
        add(kShaderChannelTexCoord0 + channel, kChannelFormatFloat, dimension != 0 ? dimension : 2);
    }
    if ((sections.normalTangentMask & (1 << kShaderChannelTangent)) != 0)
        add(kShaderChannelTangent, kChannelFormatFloat, 4);
    sections.stride = uint16_t(offset);
}

// The particle's rotation, unscaled.
Matrix4x4f MeshParticleRotation(const ParticleBuffer& buffer, const size_t i)
{
    Matrix4x4f rotation;
    if (buffer.has3DRotation)
    {
        const float x = buffer.rotationX[i], y = buffer.rotationY[i], z = buffer.rotation[i];
        const Quaternionf qx = AxisAngleToQuaternion(Vector3f(1, 0, 0), x);
        const Quaternionf qy = AxisAngleToQuaternion(Vector3f(0, 1, 0), y);
        const Quaternionf qz = AxisAngleToQuaternion(Vector3f(0, 0, 1), z);
        // The order of the factors matters: by the usual quaternion convention the rightmost turns
        // first, so z is applied, then x, then y.
        QuaternionToMatrix(qy * qx * qz, rotation);
        return rotation;
    }
    Vector3f axis = buffer.hasAxisOfRotation ? buffer.axisOfRotation[i] : Vector3f(0, 1, 0);
    const float length = Magnitude(axis);
    // A missing or nearly zero axis falls back to y, which also avoids dividing by a length near
    // zero.
    axis = length > 1e-5f ? axis / length : Vector3f(0, 1, 0);
    QuaternionToMatrix(AxisAngleToQuaternion(axis, buffer.rotation[i]), rotation);
    return rotation;
}
} // namespace

// Splits the range 0 to 1 into equal parts, one per mesh, and returns the part that holds the
// seed's random value. Both ends of a part are inclusive and the lowest match wins: with two
// meshes, 0.5 gives mesh 0 and 0.75 gives mesh 1. The same seed and mesh count give the same mesh,
// on which the counting and writing passes both rely.
int ChooseParticleMesh(const uint32_t randomSeed, const int meshCount)
{
    if (meshCount <= 1)
        return 0;
    const float x = ParticleRandom01(randomSeed, ParticleRandomOffset::kMeshIndex);
    const float n = float(meshCount);
    for (int m = 0; m < meshCount; ++m)
        if (float(m) / n <= x && x <= float(m + 1) / n)
            return m;
    return 0;
}

void PrepareMeshParticleSections(const ParticleSystemRenderer& renderer, MeshParticleSections& sections,
                                 const ParticleBuffer& buffer)
{
    sections = MeshParticleSections();
    for (int m = 0; m < kMaxParticleMeshes; ++m)
    {
        Mesh* const mesh = renderer.GetUsableMesh(m);
        // Stops at the first unusable or empty mesh, so the entries stay contiguous and later
        // slots are ignored even if they hold a good mesh.
        if (mesh == nullptr || mesh->GetVertexCount() == 0)
            break;
        MeshParticleMesh& entry = sections.meshes[m];
        const VertexData& data = mesh->GetSharedMeshData().vertexData;
        for (int channel = 0; channel < 4; ++channel)
            entry.texCoordDimensions[channel] = data.GetChannel(kShaderChannelTexCoord0 + channel).dimension;
        const dynamic_array<uint16_t>& indices = renderer.GetMeshIndices(m);
        // Only a pointer into the renderer's index array is kept, so that array must not be
        // resized or freed until WriteMeshParticles is done.
        entry.indices = indices.data();
        entry.indexCount = int32_t(indices.size());
        // This reference is the one ReleaseMeshParticleMeshes gives back.
        entry.sharedData = mesh->AcquireSharedMeshData();
        sections.maxMeshVertexCount = std::max(sections.maxMeshVertexCount, int32_t(mesh->GetVertexCount()));
        ++sections.meshCount;
    }
    FinishMeshParticleSections(sections, buffer);
}

// Derives the layout, format and sections from mesh entries that are already filled in. With no
// meshes it returns at once and leaves the other fields as they were.
void FinishMeshParticleSections(MeshParticleSections& sections, const ParticleBuffer& buffer)
{
    if (sections.meshCount == 0)
        return;
    int highestTexCoord = -1;
    for (int m = 0; m < sections.meshCount; ++m)
        for (int channel = 0; channel < 4; ++channel)
            if (sections.meshes[m].texCoordDimensions[channel] != 0)
                highestTexCoord = std::max(highestTexCoord, channel);
    sections.texCoordChannelCount = uint16_t(highestTexCoord + 1);

    const VertexData& first = sections.meshes[0].sharedData->vertexData;
    // The first mesh alone decides whether normals and tangents are written; other meshes that
    // lack them contribute zeros.
    sections.normalTangentMask = first.HasChannel(kShaderChannelTangent)  ? kNormalsAndTangents
                                 : first.HasChannel(kShaderChannelNormal) ? kNormalsOnly
                                                                          : 0;
    // Texture coordinate bits start at bit 3, and 5 sets bits 0 and 2 for position and color. With
    // two texture channels the middle term is 32 - 8 = 24; with normals only, the whole mask is 2
    // + 24 + 5 = 31.
    sections.channelMask = uint32_t(sections.normalTangentMask) | ((8u << sections.texCoordChannelCount) - 8u) | 5u;
    BuildLayout(sections);
    sections.format = GetMeshVertexFormatManager().GetMeshVertexFormat(sections.layout);

    // Walk the particles; a section closes before the particle that would
    // bring it to the vertex limit, but never empty (a mesh at or above the
    // limit gets a section of its own).
    const int32_t particleCount = int32_t(buffer.Count());
    // Vertices and indices are running totals over all sections and are never reset; only the
    // section's start moves.
    int32_t sectionStartVertex = 0;
    int32_t sectionStartParticle = 0;
    int32_t vertices = 0;
    int32_t indices = 0;
    sections.sectionCount = 0;
    for (int32_t i = 0; i < particleCount; ++i)
    {
        const MeshParticleMesh& mesh =
            sections.meshes[ChooseParticleMesh(buffer.randomSeed[size_t(i)], sections.meshCount)];
        const int32_t meshVertices = int32_t(MeshVertexCount(mesh));
        if (i > sectionStartParticle && vertices + meshVertices >= sectionStartVertex + kMeshParticleSectionVertexLimit)
        {
            // Each section stores where it ends, not how much it holds. With a mesh of 24 vertices
            // and a break at particle 10, the first section ends at vertex 240 and the next one
            // starts there.
            sections.sections[sections.sectionCount++] = MeshParticleSection{i, vertices, indices};
            if (sections.sectionCount == kMaxMeshParticleSections)
            {
                WarningString(kTooManyVertices);
                // The section array is full, so this particle and those after it are dropped;
                // WriteMeshParticles stops at the last recorded end.
                return;
            }
            sectionStartVertex = vertices;
            sectionStartParticle = i;
        }
        vertices += meshVertices;
        indices += mesh.indexCount;
    }
    // Closes the last open section. With no particles this still records one section, whose ends
    // are all zero.
    sections.sections[sections.sectionCount++] = MeshParticleSection{particleCount, vertices, indices};
}

// Fills the output in the order in which FinishMeshParticleSections counted it. The buffers must
// hold the last section's end vertex times the stride, and its end index count; nothing is checked
// here. The scratch sizes and colors must cover the particles up to that end.
void WriteMeshParticles(const MeshParticleSections& sections, const ParticleGeometryParams& params,
                        const ParticleRenderScratch& scratch, const ParticleBuffer& buffer, const bool localSpace,
                        const Vector3f& pivot, uint8_t* vertexOut, uint16_t* indexOut)
{
    if (sections.meshCount == 0 || sections.sectionCount == 0)
        return;
    const ChannelLayout& layout = sections.layout;
    const bool frames = params.HasFrames() && scratch.frames != nullptr;
    const Vector3f& s = params.sizeScale;
    const Vector3f axisScale = localSpace ? s : Vector3f(s.x * s.x, s.y * s.y, s.z * s.z);

    int section = 0;
    uint32_t sectionVertices = 0;
    const size_t end = size_t(sections.sections[sections.sectionCount - 1].endParticle);
    for (size_t i = 0; i < end; ++i)
    {
        // A single step is enough, because a section closed inside the counting loop holds at
        // least one particle.
        if (int32_t(i) == sections.sections[section].endParticle)
        {
            ++section;
            sectionVertices = 0;
        }
        const MeshParticleMesh& mesh = sections.meshes[ChooseParticleMesh(buffer.randomSeed[i], sections.meshCount)];
        const VertexData& data = mesh.sharedData->vertexData;
        const uint32_t vertexCount = data.GetVertexCount();

        const float size = scratch.sizes[i];
        const Matrix4x4f rotation = MeshParticleRotation(buffer, i);
        Matrix4x4f transform;
        transform.SetAxesAndPosition(buffer.position[i], rotation.GetAxisX() * (size * axisScale.x),
                                     rotation.GetAxisY() * (size * axisScale.y),
                                     rotation.GetAxisZ() * (size * axisScale.z));
        // Swaps the pivot's axes into the mesh's own space, where the offset is added before the
        // particle's rotation and scale apply.
        const Vector3f offset = Vector3f(pivot.x, -pivot.z, pivot.y) * size;
        const ColorRGBA32 particleColor = scratch.colors[i];
        ParticleSheetCell cell{};
        if (frames)
            cell = ComputeSheetCell(params, scratch.frames[i]);

        for (uint32_t v = 0; v < vertexCount; ++v, vertexOut += sections.stride)
        {
            float* const position = reinterpret_cast<float*>(vertexOut + layout.channels[kShaderChannelVertex].offset);
            const Vector3f p = transform.MultiplyPoint3(ReadVector3(data, kShaderChannelVertex, v) + offset);
            std::memcpy(position, &p, 12);
            if (sections.normalTangentMask != 0)
            {
                // Uses the rotation without the scale, so normals keep the length they had in the
                // mesh whatever the particle's size.
                const Vector3f n = rotation.MultiplyVector3(ReadVector3(data, kShaderChannelNormal, v));
                std::memcpy(vertexOut + layout.channels[kShaderChannelNormal].offset, &n, 12);
            }
            if (sections.normalTangentMask == kNormalsAndTangents)
            {
                const Vector3f t = rotation.MultiplyVector3(ReadVector3(data, kShaderChannelTangent, v));
                // The fourth tangent component is a sign for the bitangent, not part of the
                // direction, so it is copied without rotation.
                const float w = ReadFloat(data, kShaderChannelTangent, v, 3);
                uint8_t* const tangent = vertexOut + layout.channels[kShaderChannelTangent].offset;
                std::memcpy(tangent, &t, 12);
                std::memcpy(tangent + 12, &w, 4);
            }
            const ColorRGBA32 meshColor = ReadColor(data, v);
            const ColorRGBA32 color(Modulate(particleColor.r, meshColor.r), Modulate(particleColor.g, meshColor.g),
                                    Modulate(particleColor.b, meshColor.b), Modulate(particleColor.a, meshColor.a));
            std::memcpy(vertexOut + layout.channels[kShaderChannelColor].offset, &color, 4);

            for (int channel = 0; channel < sections.texCoordChannelCount; ++channel)
            {
                const ChannelInfo& info = layout.channels[kShaderChannelTexCoord0 + channel];
                float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                for (int c = 0; c < info.dimension; ++c)
                    values[c] = ReadFloat(data, kShaderChannelTexCoord0 + channel, v, c);
                if (frames)
                {
                    // Shrinks the mesh's coordinates into one cell of the sheet: with four tiles
                    // across and uMin 0.5, a u of 0.5 becomes 0.5 * 0.25 + 0.5 = 0.625. This
                    // applies to all the texture channels, and a third component, if there is one,
                    // is replaced by the frame blend.
                    values[0] = values[0] * params.invTilesX + cell.uMin;
                    values[1] = values[1] * params.invTilesY + cell.vMin;
                    if (info.dimension >= 3)
                        values[2] = cell.blend;
                }
                std::memcpy(vertexOut + info.offset, values, 4u * info.dimension);
            }
        }
        for (int32_t k = 0; k < mesh.indexCount; ++k)
            *indexOut++ = uint16_t(mesh.indices[k] + sectionVertices);
        sectionVertices += vertexCount;
    }
}

// Gives back the mesh references once writing is finished. Clearing each pointer makes a second
// call harmless, but the mesh count stays, so the sections must not be passed to
// WriteMeshParticles afterwards.
void ReleaseMeshParticleMeshes(MeshParticleSections& sections)
{
    for (int m = 0; m < sections.meshCount; ++m)
    {
        if (sections.meshes[m].sharedData != nullptr)
            sections.meshes[m].sharedData->Release(MemoryLabel::VertexData);
        sections.meshes[m].sharedData = nullptr;
    }
}
