/*
 * Draws a list of mesh items in order with as few draw calls as their data allows. From each
 * position DrawMeshBatch takes the longest run it can: items with the same static batch key become
 * several ranges of one draw, small compatible meshes are handed to the device as one dynamic
 * batch, and what is left is drawn singly. Each run function reports how many items it used, and
 * the loop goes on behind them. The device's world matrix and property sheets are shared state
 * that these functions set before drawing.
 */
#include "Runtime/Graphics/Device/MeshBatching.h"

#include <bit>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Graphics/Device/DrawableMesh.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceStats.h"
#include "Runtime/Graphics/Device/MeshDraws.h"
#include "Runtime/Graphics/Device/VertexTransform.h"

namespace
{
// The bits widened for batchability (color and the texture coordinates).
constexpr uint32_t kBatchWidenedChannelBits = 0x7C;
constexpr uint32_t kTexCoordChannelBits = 0x78;

// A strip starting a static run counts one extra index, each further strip
// three (its joint); a strip in a dynamic batch counts three.
constexpr uint32_t kStripFirstExtraIndices = 1;
constexpr uint32_t kStripJointIndices = 3;

// What dynamic batching reads of one item, taken once.
struct DynamicBatchCandidate
{
    // Both pointers refer to the mesh's own data and are not owned here.
    const VertexBufferData* vertexData;
    const uint16_t* indices;
    SubMeshDescription subMesh;
    uint32_t channels; // the mesh's channels within the widened mask
};

// Brings any index into range: with 3 sub-meshes, -1 becomes 0 and 5 becomes 2. A mesh without
// sub-meshes also gives 0, so the caller has to test for that before using the result.
uint32_t ClampSubMeshIndex(const DrawableMesh& mesh, const int32_t subMeshIndex)
{
    const uint32_t count = mesh.GetSubMeshCount();
    if (subMeshIndex <= 0 || count == 0)
        return 0;
    return uint32_t(subMeshIndex) < count ? uint32_t(subMeshIndex) : count - 1;
}

// An item that may open or join a dynamic batch: processor-side data that
// covers its sub-mesh, no extra streams, not a line strip, and small enough.
bool GetDynamicBatchCandidate(const MeshBatchItem& item, const MeshBatchPass& pass, const uint32_t widenedMask,
                              DynamicBatchCandidate& out)
{
    if (!pass.allowDynamicBatching || item.mesh == nullptr || item.additionalStreams != nullptr ||
        item.forbidDynamicBatching)
        return false;
    const DrawableMesh& mesh = *item.mesh;
    out.vertexData = mesh.GetVertexBufferData();
    out.indices = mesh.GetIndexData();
    if (out.vertexData == nullptr || out.indices == nullptr || mesh.GetSubMeshCount() == 0)
        return false;

    out.subMesh = mesh.GetSubMesh(ClampSubMeshIndex(mesh, item.subMeshIndex));
    const SubMeshDescription& subMesh = out.subMesh;
    if (subMesh.topology == kPrimitiveLineStrip)
        return false;
    // Counted within the widened mask, so the size limit below depends on the shader's channels as
    // well as on the mesh.
    out.channels = out.vertexData->GetAvailableChannels() & widenedMask;
    const uint32_t channelCount = uint32_t(std::popcount(out.channels));
    const uint32_t stripExtra = subMesh.topology == kPrimitiveTriangleStrip ? kStripJointIndices : 0;
    // The index count, with a strip's 3 extra, must stay below kMaxDynamicBatchIndices. The sum is
    // taken in 64 bits so that a huge count cannot wrap around and pass.
    if (subMesh.vertexCount > kMaxDynamicBatchMeshVertices ||
        subMesh.vertexCount * channelCount > kMaxDynamicBatchMeshChannelVertices ||
        uint64_t(subMesh.indexCount) + stripExtra > kMaxDynamicBatchIndices - 1)
        return false;

    // Only ranges inside the mesh's data are read.
    const uint64_t indexEnd = uint64_t(subMesh.firstByte / 2) + subMesh.indexCount;
    // Indices are 16 bits wide, so the start must be an even byte. A sub-mesh at byte 12 with 6
    // indices begins at index 6 and needs at least 12 indices in the mesh.
    return subMesh.firstByte % 2 == 0 && indexEnd <= mesh.GetIndexCount() &&
           IsVertexRangeInside(*out.vertexData, out.channels, subMesh.firstVertex, subMesh.vertexCount);
}

// Two candidates batch together when the shader sees the same channels with
// the same texture-coordinate formats, and the topology is the same.
bool AreDynamicBatchCompatible(const DynamicBatchCandidate& first, const DynamicBatchCandidate& next,
                               const uint32_t widenedMask)
{
    // The batch is begun with the first item's topology and a layout built from its channels, so
    // later items are compared with the first and not with their neighbor.
    if (next.subMesh.topology != first.subMesh.topology || next.channels != first.channels)
        return false;
    for (int channel = kShaderChannelTexCoord0; channel <= kShaderChannelTexCoord3; ++channel)
    {
        if ((widenedMask & (1u << channel)) == 0)
            continue;
        const ChannelInfo& a = first.vertexData->channels.channels[channel];
        const ChannelInfo& b = next.vertexData->channels.channels[channel];
        if (a.format != b.format || a.dimension != b.dimension)
            return false;
    }
    return true;
}

// A pass without a property sheet leaves the device as it is. The flag chooses between the
// device's two ways of applying one.
void ApplyPassPropertySheet(GfxDevice& device, const MeshBatchPass& pass)
{
    if (pass.propertySheet == nullptr)
        return;
    if (pass.sharedPropertySheet)
        device.ApplySharedPropertySheet(*pass.propertySheet);
    else
        device.ApplyPropertySheet(*pass.propertySheet);
}

// Draws each item with its own buffers and matrix, and passes over items without a mesh or whose
// buffers cannot be had. The pass's bindings are used unchecked; DrawMeshBatch has made sure they
// exist.
void DrawItemsSingly(GfxDevice& device, const MeshBatchItem* const items, const int count, const MeshBatchPass& pass)
{
    const VertexChannelBindings& bindings = *pass.bindings;
    for (int i = 0; i < count; ++i)
    {
        const MeshBatchItem& item = items[i];
        if (item.mesh == nullptr)
            continue;
        MeshBuffers buffers{};
        if (!item.mesh->GetMeshBuffers(buffers, bindings.channelMask, item.additionalStreams))
            continue;
        ApplyPassPropertySheet(device, pass);
        device.SetWorldMatrixAndType(item.worldMatrix, item.transformType);
        DrawMeshBuffers(device, buffers, *item.mesh, bindings, item.subMeshIndex);
    }
}

// Consecutive sub-meshes of one static batch; returns the items consumed.
int DrawStaticBatchRun(GfxDevice& device, const MeshBatchItem* const items, const int count, const MeshBatchPass& pass)
{
    const VertexChannelBindings& bindings = *pass.bindings;
    const bool tessellation = IsTessellationActive(device);
    const MeshBatchItem& first = items[0];

    MeshBuffers buffers{};
    DrawBuffersRange firstRange;
    // A first item that cannot give a range goes to the single path and still counts as used. The
    // result is thus at least 1, without which the caller's loop would not advance.
    if (!first.mesh->GetMeshBuffers(buffers, bindings.channelMask, nullptr) ||
        !GetSubMeshDrawRange(*first.mesh, first.subMeshIndex, tessellation, firstRange))
    {
        DrawItemsSingly(device, items, 1, pass);
        return 1;
    }

    dynamic_array<DrawBuffersRange> ranges(MemoryLabel::TempAlloc);
    ranges.push_back(firstRange);
    // The first item is not held against the limit, so a large sub-mesh is still drawn, alone if
    // need be. For strips of 10 and 20 indices the total is 11 + 23 = 34.
    uint32_t indexTotal =
        firstRange.indexCount + (firstRange.topology == kPrimitiveTriangleStrip ? kStripFirstExtraIndices : 0);
    int runLength = 1;
    while (runLength < count)
    {
        const MeshBatchItem& next = items[runLength];
        // The caller passes a first item with a mesh and a nonzero key, so an item outside static
        // batching ends the run here.
        if (next.mesh == nullptr || next.staticBatchKey != first.staticBatchKey)
            break;
        MeshBuffers nextBuffers{};
        DrawBuffersRange nextRange;
        // An item that fails here is not lost: it ends the run and becomes the first item of the
        // next one, where it is drawn singly.
        if (!next.mesh->GetMeshBuffers(nextBuffers, bindings.channelMask, nullptr) ||
            !GetSubMeshDrawRange(*next.mesh, next.subMeshIndex, tessellation, nextRange))
            break;
        const uint32_t nextIndices =
            nextRange.indexCount + (nextRange.topology == kPrimitiveTriangleStrip ? kStripJointIndices : 0);
        // One DrawBuffers call takes a single index buffer, stream set and declaration for its
        // ranges, so an item that differs in these cannot join. Nothing has been sent to the
        // device yet, so stopping costs nothing.
        if (nextRange.topology != firstRange.topology || nextBuffers.indexBuffer != buffers.indexBuffer ||
            nextBuffers.streams[0].buffer != buffers.streams[0].buffer ||
            nextBuffers.declaration != buffers.declaration || indexTotal + nextIndices > kMaxStaticBatchIndices)
            break;
        indexTotal += nextIndices;
        ranges.push_back(nextRange);
        ++runLength;
    }

    // The sub-meshes of a static batch share their renderers' matrix (the
    // combined mesh is already in world space).
    device.SetWorldMatrixAndType(first.worldMatrix, first.transformType);
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, int(buffers.streamCount), ranges.data(),
                       int(ranges.size()), buffers.declaration, bindings);
    int primitives = 0;
    int vertices = 0;
    // The statistics are summed over the ranges, so they count the sub-meshes' own primitives and
    // vertices without the joint indices allowed for above.
    for (const DrawBuffersRange& range : ranges)
    {
        primitives += GetStatsPrimitiveCount(range.topology, range.indexCount);
        vertices += int(range.vertexCount);
    }
    device.AddBatchingStats(primitives, vertices, int(ranges.size()));
    return runLength;
}

// A dynamic batch from items[0] on; returns the items consumed (one when the
// first item does not batch with the next, which is then drawn alone).
int DrawDynamicBatchRun(GfxDevice& device, const MeshBatchItem* const items, const int count, const MeshBatchPass& pass,
                        const uint32_t widenedMask)
{
    // The work is done in two passes. The first only measures how many items fit and adds up their
    // sizes, since the device is given the totals when the batch begins; the second hands over the
    // meshes.
    DynamicBatchCandidate first;
    if (!GetDynamicBatchCandidate(items[0], pass, widenedMask, first))
        return 0;

    const bool strip = first.subMesh.topology == kPrimitiveTriangleStrip;
    uint32_t vertexTotal = first.subMesh.vertexCount;
    uint32_t indexTotal = first.subMesh.indexCount + (strip ? kStripJointIndices : 0);
    int runLength = 1;
    while (runLength < count)
    {
        const MeshBatchItem& nextItem = items[runLength];
        DynamicBatchCandidate next;
        // Static items end the run even if their data would fit, leaving them to
        // DrawStaticBatchRun.
        if (nextItem.staticBatchKey != 0 || !GetDynamicBatchCandidate(nextItem, pass, widenedMask, next) ||
            !AreDynamicBatchCompatible(first, next, widenedMask))
            break;
        // Each strip counts 3 extra indices, the first included, so strips of 10 and 20 indices
        // need 13 + 23 = 36.
        const uint32_t nextIndices = next.subMesh.indexCount + (strip ? kStripJointIndices : 0);
        if (vertexTotal + next.subMesh.vertexCount > kMaxDynamicBatchVertices ||
            indexTotal + nextIndices > kMaxDynamicBatchIndices)
            break;
        vertexTotal += next.subMesh.vertexCount;
        indexTotal += nextIndices;
        ++runLength;
    }
    // A result of 0 means nothing was drawn, and DrawMeshBatch then draws the first item singly. A
    // lone mesh gains nothing from being copied into a batch.
    if (runLength < 2)
        return 0;

    // The shader's channels that the meshes have go into the batch, packed.
    const uint32_t uploadMask = pass.bindings->channelMask & first.vertexData->GetAvailableChannels();
    ChannelLayout layout;
    const uint32_t stride = BuildPackedChannelLayout(first.vertexData->channels, uploadMask, layout);
    device.BeginDynamicBatching(*pass.bindings, uploadMask, stride, device.GetVertexDeclaration(layout), vertexTotal,
                                indexTotal, first.subMesh.topology);
    const int32_t normalFlags = (uploadMask & (1u << kShaderChannelNormal)) != 0 ? kTransformNormals : 0;
    const int32_t tangentFlags = (uploadMask & (1u << kShaderChannelTangent)) != 0 ? kTransformTangents : 0;
    for (int i = 0; i < runLength; ++i)
    {
        const MeshBatchItem& item = items[i];
        DynamicBatchCandidate candidate;
        // The result needs no test, as the same call with the same arguments succeeded while the
        // run was measured.
        GetDynamicBatchCandidate(item, pass, widenedMask, candidate);
        const SubMeshDescription& subMesh = candidate.subMesh;
        // Mirroring is decided for each item by its own transform type, so mirrored and unmirrored
        // meshes can share a batch.
        const int32_t mirrored =
            (item.transformType & kTransformTypeOddNegativeScale) != 0 ? kTransformOddNegativeScale : 0;
        device.DynamicBatchMesh(item.worldMatrix, *candidate.vertexData, subMesh.firstVertex, subMesh.vertexCount,
                                candidate.indices + subMesh.firstByte / 2, subMesh.indexCount,
                                normalFlags | tangentFlags | mirrored);
        // The device may read the data after this call returns (a render
        // thread): it holds one reference until then.
        device.ReleaseSharedMeshData(item.mesh->AcquireSharedMeshData());
    }
    // Each item's matrix and mirroring went in with its mesh, so the batch as a whole is ended
    // with the no-scale type.
    device.EndDynamicBatching(kTransformTypeNoScale);
    return runLength;
}
} // namespace

// Fills the gaps between the lowest and highest of the color and texture-coordinate bits; other
// bits stay as they are. Mask 0x29 has bits 3 and 5 in that group, so bit 4 is added and the
// result is 0x39.
uint32_t WidenBatchChannelMask(const uint32_t channelMask)
{
    const uint32_t bits = channelMask & kBatchWidenedChannelBits;
    // Without this return the shifts below would be by 32 or more, which is undefined.
    if (bits == 0)
        return channelMask;
    const uint32_t lowest = uint32_t(std::countr_zero(bits));
    const uint32_t highest = 31u - uint32_t(std::countl_zero(bits));
    // All bits up to the highest, less those under the lowest: for 3 and 5 that is 0x3F without
    // 0x07, or 0x38.
    const uint32_t filled = ((2u << highest) - 1u) & ~((1u << lowest) - 1u);
    return channelMask | filled;
}

void DrawMeshBatch(GfxDevice& device, const MeshBatchItem* const items, const int count, const MeshBatchPass& pass)
{
    if (items == nullptr || count <= 0 || pass.bindings == nullptr)
        return;
    const uint32_t widenedMask = WidenBatchChannelMask(pass.bindings->channelMask);

    // Applied once ahead of the loop because the static and dynamic runs do not apply it
    // themselves; only the single path does so again for each item.
    ApplyPassPropertySheet(device, pass);
    int next = 0;
    while (next < count)
    {
        const MeshBatchItem& item = items[next];
        if (item.mesh == nullptr)
        {
            ++next;
            continue;
        }
        // The static key is tested first, so an item that has one is not considered for a dynamic
        // batch. Each branch moves on by at least one item, which is what ends the loop.
        if (item.staticBatchKey != 0)
        {
            next += DrawStaticBatchRun(device, items + next, count - next, pass);
            continue;
        }
        const int batched = DrawDynamicBatchRun(device, items + next, count - next, pass, widenedMask);
        if (batched > 0)
        {
            next += batched;
            continue;
        }
        DrawItemsSingly(device, items + next, 1, pass);
        ++next;
    }
}

// Draws one item outside the batching loop. Everything that can fail is tested before the device's
// matrix or property sheet is touched, so an item without a mesh, buffers, range or indices leaves
// that state unchanged.
void DrawMeshBatchItem(GfxDevice& device, const MeshBatchItem& item, const VertexChannelBindings& bindings,
                       const ShaderPropertySheet* const sharedPropertySheet)
{
    if (item.mesh == nullptr)
        return;
    MeshBuffers buffers{};
    if (!item.mesh->GetMeshBuffers(buffers, bindings.channelMask, item.additionalStreams))
        return;
    DrawBuffersRange range;
    if (!GetSubMeshDrawRange(*item.mesh, item.subMeshIndex, IsTessellationActive(device), range) ||
        range.indexCount == 0)
        return;
    device.SetWorldMatrixAndType(item.worldMatrix, item.transformType);
    if (sharedPropertySheet != nullptr)
        device.ApplySharedPropertySheet(*sharedPropertySheet);
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, int(buffers.streamCount), &range, 1, buffers.declaration,
                       bindings);
}

// Releases each object that is set; empty slots are allowed. The array's pointers are not cleared,
// so the caller must not use them afterwards or pass the same array again.
void ReleaseMeshNodeSharedData(ThreadSharedObject* const sharedData[kMeshNodeSharedDataCount])
{
    for (int i = 0; i < kMeshNodeSharedDataCount; ++i)
    {
        if (sharedData[i] != nullptr)
            sharedData[i]->Release(MemoryLabel::VertexData);
    }
}
