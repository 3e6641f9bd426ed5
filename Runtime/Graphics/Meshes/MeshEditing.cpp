/*
 * Reads and edits a mesh's CPU data: vertex channels, the 16-bit index buffer and the sub-mesh
 * records that divide it. The array readers wrap the caller's memory as a one-channel vertex block
 * and let the vertex data convert into it. The array setters check their input first, then unshare
 * the mesh data, bring the channel into the wanted format, and only then take a pointer and copy.
 * That order matters, because unsharing and reformatting can both replace the storage. Edits end
 * by setting dirty bits, which the upload code later reads to refresh the device buffers.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"

namespace
{
constexpr uint32_t kPositionBit = 1u << kShaderChannelVertex;

// Logs the count mismatch shared by the per-vertex setters. The names passed in are short
// literals, so the text fits the buffer, and snprintf would cut a longer one.
void LogOutOfBounds(const char* name, const int instanceID)
{
    char message[192];
    std::snprintf(message, sizeof(message),
                  "Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                  name);
    ErrorStringObject(message, instanceID);
}

// A wrapper of caller memory holding one tightly packed channel.
class PackedChannel
{
public:
    // The memory at data must hold count elements of the given format, with no gaps between them,
    // and must outlive the wrapper.
    PackedChannel(void* data, const uint32_t count, const int channel, const ChannelFormat format)
    {
        m_Data.InitSingleChannel(data, count, channel, format);
    }
    // The memory stays the caller's, so the wrapper lets go of it without freeing it.
    ~PackedChannel() { m_Data.ReleaseWithoutFree(); }
    // A copy would be a second wrapper of the same caller memory, so copying is ruled out.
    PackedChannel(const PackedChannel&) = delete;
    PackedChannel& operator=(const PackedChannel&) = delete;
    VertexData& Get() { return m_Data; }

private:
    VertexData m_Data;
};

// Reads elements 0-2, 4-6 and 8-10 only. The translation in 12-14 is left out, so a caller moving
// points adds it afterwards. A 3x3 matrix must be padded to four floats per column first, as
// CopyTransformed does. With m[0] = 2 and m[5] = m[10] = 1, (1, 2, 3) becomes (2, 2, 3).
Vector3f TransformDirection(const float* m, const Vector3f& v)
{
    // Column-major 3x3 (stride 4 for a 4x4, 3 for a 3x3 given as columns).
    return Vector3f(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                    m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

// Scales to length one: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A zero vector comes back
// unchanged, which avoids a division by zero.
Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? v * (1.0f / length) : v;
}
} // namespace

// --- Reading

// Colour bytes of four components go through fromBytes value by value; any
// other format is converted to the packed format.
template <class Color, class FromBytes>
void Mesh::ExtractColors(Color* out, const ChannelFormat packed, FromBytes fromBytes) const
{
    // Without a colour channel the method returns with out untouched, so a caller that needs
    // defined values fills the array beforehand. Otherwise out must have room for one colour per
    // vertex.
    const VertexData& data = m_SharedData->vertexData;
    if (!data.HasChannel(kShaderChannelColor) || data.GetData() == nullptr)
        return;
    const ChannelInfo& info = data.GetChannel(kShaderChannelColor);
    if (info.format == kChannelFormatColor && info.dimension == 4)
    {
        // Colours sit among other channels of their stream, so the step between two of them is the
        // stride and not the four bytes of one colour.
        const StrideIterator colors = data.MakeStrideIterator(kShaderChannelColor);
        for (uint32_t i = 0; i < GetVertexCount(); ++i)
            fromBytes(colors.pointer + size_t(i) * colors.stride, out[i]);
        return;
    }
    PackedChannel destination(out, GetVertexCount(), kShaderChannelColor, packed);
    data.CopyChannelsTo(GetVertexCount(), 1u << kShaderChannelColor, destination.Get());
}

// Widens the stored 16-bit indices of one sub-mesh to 32 bits. They come out as stored, so a strip
// or quad sub-mesh is not expanded to triangles. The output is cleared first and stays empty on a
// refusal.
void Mesh::GetIndices(dynamic_array<int32_t>& out, const uint32_t subMesh) const
{
    out.clear();
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting indices. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const SubMesh& record = m_SharedData->subMeshes[subMesh];
    const uint16_t* const indices = GetSubMeshIndexData(subMesh);
    if (indices == nullptr)
        return;
    // The record may claim more indices than the buffer holds, so the count is cut to what is
    // there. With a 12-byte buffer and a range starting at byte 6, three indices are available
    // even if the record says six.
    const uint32_t available = (static_cast<uint32_t>(m_SharedData->indexBuffer.size()) - record.firstByte) / 2;
    const uint32_t count = std::min(record.indexCount, available);
    out.resize_uninitialized(count);
    for (uint32_t i = 0; i < count; ++i)
        out[i] = indices[i];
}

void Mesh::ExtractVertexArray(Vector3f* out) const
{
    const VertexData& data = m_SharedData->vertexData;
    if (!data.HasChannel(kShaderChannelVertex) || data.GetData() == nullptr)
        return;
    // Positions stored in another format are converted here, so out receives three floats per
    // vertex whatever the mesh holds. The caller provides room for GetVertexCount() vectors.
    PackedChannel destination(out, GetVertexCount(), kShaderChannelVertex, {kChannelFormatFloat, 3});
    data.CopyChannelsTo(GetVertexCount(), kPositionBit, destination.Get());
}

void Mesh::ExtractColorArray(ColorRGBA32* out) const
{
    // Device order equals the stored order here: colour bytes are copied as they are.
    ExtractColors(out, {kChannelFormatColor, 4},
                  [](const uint8_t* bytes, ColorRGBA32& color) { std::memcpy(&color, bytes, sizeof(ColorRGBA32)); });
}

void Mesh::ExtractColorArrayFloat(ColorRGBAf* out) const
{
    // Stored bytes map from 0-255 to 0-1, so 255 gives 1.0 and 51 gives 0.2.
    ExtractColors(out, {kChannelFormatFloat, 4},
                  [](const uint8_t* bytes, ColorRGBAf& color)
                  { color = ColorRGBAf(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f); });
}

void Mesh::ExtractUVArray(const int set, float* out, const int dimension) const
{
    if (set >= 0 && set <= 3)
        ExtractChannelArray(kShaderChannelTexCoord0 + set, out, dimension);
}

void Mesh::ExtractChannelArray(const int channel, float* out, const int dimension) const
{
    const VertexData& data = m_SharedData->vertexData;
    // The range tests come before HasChannel, so a bad channel number is never used for a lookup.
    // As in the other readers, a return here leaves out as it was.
    if (channel < 0 || channel >= kShaderChannelCount || dimension < 1 || dimension > 4 || !data.HasChannel(channel) ||
        data.GetData() == nullptr)
        return;
    // The output is packed by the requested dimension, not the stored one: 100 vertices read with
    // dimension 2 fill 200 floats.
    PackedChannel destination(out, GetVertexCount(), channel, {kChannelFormatFloat, static_cast<uint8_t>(dimension)});
    data.CopyChannelsTo(GetVertexCount(), 1u << channel, destination.Get());
}

// --- Writing

void Mesh::FormatChannel(const int channel, const ChannelFormat format)
{
    // Makes sure the channel exists in exactly the given format and does nothing if it already
    // does. The setters call it after unsharing, since it changes the shared vertex data, and
    // before making a stride iterator, since the resize may move the storage.
    const ChannelInfo& info = m_SharedData->vertexData.GetChannel(channel);
    if (GetVertexData().HasChannel(channel) && info.format == format.format && info.dimension == format.dimension)
        return;
    ChannelFormat formats[kShaderChannelCount];
    // The table starts from the defaults with just this channel's entry replaced. The separate
    // mask handed to the resize names this channel alone, while the first mask lists the existing
    // channels plus this one.
    std::memcpy(formats, kDefaultChannelFormats, sizeof(formats));
    formats[channel] = format;
    ResizeVertices(GetVertexCount(), GetChannelMask() | (1u << channel), 1u << channel, formats);
}

// Replaces the positions and, with them, the vertex count of the mesh. The other setters compare
// their count with this one, so positions have to be set before normals, colours or texture
// coordinates of a new size.
void Mesh::SetVertices(const Vector3f* positions, const uint32_t count)
{
    if (count > kMaxVertexCount)
    {
        ErrorStringObject("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", GetInstanceID());
        return;
    }
    const uint32_t oldCount = GetVertexCount();
    // Shrinking must not leave an index pointing past the last vertex, so the whole index buffer
    // is searched, across all sub-meshes. With triangles 0 1 2 0 2 3, setting three positions
    // finds index 3 and is refused.
    if (count < oldCount)
    {
        const uint16_t* const indices = m_SharedData->GetIndices();
        for (uint32_t i = 0; i < m_SharedData->GetIndexCount(); ++i)
        {
            if (indices[i] >= count)
            {
                ErrorStringObject("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                                  "referenced by the triangles array.",
                                  GetInstanceID());
                return;
            }
        }
    }

    // Unsharing waits until the checks have passed, so a refused call leaves the mesh as it was.
    UnshareMeshData();
    if (count != oldCount)
    {
        ResizeVertices(count, GetChannelMask() | kPositionBit);
        const uint32_t others = GetChannelMask() & ~kPositionBit;
        // Growing adds vertices whose other channels have no values yet. Going from 4 to 6
        // vertices initialises two entries from index 4 on, and the position channel is left out
        // because the loop below fills it.
        if (count > oldCount && oldCount != 0 && others != 0)
            m_SharedData->vertexData.InitChannelRange(oldCount, count - oldCount, others);
    }
    // The loop copies whole Vector3f values, so a position channel held in another format has to
    // be changed to the default one first.
    FormatChannel(kShaderChannelVertex, kDefaultChannelFormats[kShaderChannelVertex]);
    const StrideIterator destination = m_SharedData->vertexData.MakeStrideIterator(kShaderChannelVertex);
    if (destination.pointer != nullptr && positions != nullptr)
    {
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(destination.pointer + size_t(i) * destination.stride, &positions[i], sizeof(Vector3f));
    }
    SetChannelsDirty(kPositionBit, false);
    // Only a changed vertex count recomputes the bounds here. Moving the same number of vertices
    // does not, and a script calls RecalculateBounds for that.
    if (count != oldCount)
    {
        ComputeBounds();
        NotifyBoundsChanged();
    }
}

// Common path for normals, tangents and colours. The values are packed elements of the given
// format, one per vertex. Returns false, with the mesh unchanged, when the count differs from the
// vertex count, and true after a write or a removal.
bool Mesh::SetVectorChannel(const int channel, const char* name, const void* values, const uint32_t count,
                            const ChannelFormat format)
{
    const uint32_t bit = 1u << channel;
    if (values == nullptr || count == 0)
    {
        UnshareMeshData();
        uint32_t streams[kMaxVertexStreams];
        GetStreamsLayout(streams);
        // An empty first mask with this channel's bit in the second takes the channel away and
        // keeps the others, the same call RemoveVertexChannel makes.
        m_SharedData->vertexData.Resize(GetVertexCount(), 0, bit, streams, kDefaultChannelFormats);
        // The flag describes the byte order of stored colours, so it goes when the colours do.
        if (channel == kShaderChannelColor)
            m_State &= ~kColorsInDeviceOrder;
    }
    else
    {
        if (count != GetVertexCount())
        {
            LogOutOfBounds(name, GetInstanceID());
            return false;
        }
        UnshareMeshData();
        FormatChannel(channel, format);
        if (channel == kShaderChannelColor)
        {
            // Values are written in the device's order, which is the stored order here.
            if (GetGraphicsCaps().vertexColorsSwizzled)
                m_State |= kColorsInDeviceOrder;
            else
                m_State &= ~kColorsInDeviceOrder;
        }
        const StrideIterator destination = m_SharedData->vertexData.MakeStrideIterator(channel);
        // Bytes per packed source element. Three floats make 12, so vertex 2 is read from byte 24
        // of the source, while its destination advances by the stream's stride.
        const size_t size = GetChannelFormatSize(format.format) * format.dimension;
        const uint8_t* const source = static_cast<const uint8_t*>(values);
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(destination.pointer + size_t(i) * destination.stride, source + i * size, size);
    }
    // The dirty bit makes the next GetMeshBuffers of a mesh with CPU data upload the vertices
    // again, and the message tells the mesh's users that its content changed.
    m_State |= kVerticesDirty;
    NotifyUsers(kOnDidModifyMesh);
    return true;
}

void Mesh::SetNormals(const Vector3f* normals, const uint32_t count)
{
    SetVectorChannel(kShaderChannelNormal, "normals", normals, count, kDefaultChannelFormats[kShaderChannelNormal]);
}

void Mesh::SetTangents(const Vector4f* tangents, const uint32_t count)
{
    SetVectorChannel(kShaderChannelTangent, "tangents", tangents, count, kDefaultChannelFormats[kShaderChannelTangent]);
}

void Mesh::SetColors32(const ColorRGBA32* colors, const uint32_t count)
{
    SetVectorChannel(kShaderChannelColor, "colors", colors, count, kDefaultChannelFormats[kShaderChannelColor]);
}

// Unlike the normals and tangents, the stored dimension follows the call, so a set can change from
// two to four floats per vertex. The values are packed: with dimension 2, vertex 3 is read from
// values[6] and values[7]. A null array or a zero count removes the set.
void Mesh::SetUV(const int set, const float* values, const int dimension, const uint32_t count)
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    static const char* const kNames[4] = {"uv", "uv2", "uv3", "uv4"};
    const int channel = kShaderChannelTexCoord0 + set;
    const uint32_t bit = 1u << channel;
    if (values == nullptr || count == 0)
    {
        UnshareMeshData();
        // The removal itself sets no dirty bits, so they are set right after it.
        RemoveVertexChannel(channel);
        SetChannelsDirty(bit, false);
        return;
    }
    if (count != GetVertexCount())
    {
        LogOutOfBounds(kNames[set], GetInstanceID());
        return;
    }
    UnshareMeshData();
    FormatChannel(channel, {kChannelFormatFloat, static_cast<uint8_t>(dimension)});
    const StrideIterator destination = m_SharedData->vertexData.MakeStrideIterator(channel);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(destination.pointer + size_t(i) * destination.stride, values + size_t(i) * dimension,
                    sizeof(float) * dimension);
    SetChannelsDirty(bit, false);
}

// Replaces the indices of one sub-mesh. Bit 0 of flags says that the input is 16-bit, otherwise it
// is read as 32-bit. The checks run before the first change, so a false return leaves the mesh
// untouched. A null pointer with count 0 is accepted and empties the sub-mesh.
bool Mesh::SetIndices(const void* indices, const uint32_t count, const uint32_t subMesh,
                      const GfxPrimitiveType topology, const uint32_t flags)
{
    const int instanceID = GetInstanceID();
    if (indices == nullptr && count != 0)
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", instanceID);
        return false;
    }
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.", instanceID);
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
                          instanceID);
        return false;
    }
    const uint32_t vertexCount = GetVertexCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t index =
            (flags & 1) != 0 ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
        // Besides keeping draws inside the vertex data, this bound lets SetIndicesData narrow
        // 32-bit indices without loss on a mesh within the vertex limit.
        if (index >= vertexCount)
        {
            char message[160];
            std::snprintf(message, sizeof(message),
                          "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: "
                          "%d, VertexCount: %d",
                          static_cast<int>(count), static_cast<int>(vertexCount));
            ErrorStringObject(message, instanceID);
            return false;
        }
    }

    UnshareMeshData();
    // The vertex range and bounds are derived from the stored indices, so the new indices go in
    // first. The last step passes no vertex channels and marks only the indices.
    SetIndicesData(indices, count, subMesh, topology, flags);
    ComputeSubMeshVertexRange(subMesh);
    ComputeSubMeshBounds(subMesh);
    NotifyBoundsChanged();
    SetChannelsDirty(0, true);
    return true;
}

// Splices the new indices into the buffer in place of the sub-mesh's old range. The caller has
// checked the input and unshared the data. For two sub-meshes of six indices each, giving the
// first one three makes oldBytes 12 and newBytes 6: the buffer shrinks from 24 to 18 bytes and the
// second range moves from byte 12 to byte 6.
void Mesh::SetIndicesData(const void* indices, const uint32_t count, const uint32_t subMesh,
                          const GfxPrimitiveType topology, const uint32_t flags)
{
    dynamic_array<uint8_t>& buffer = m_SharedData->indexBuffer;
    dynamic_array<SubMesh>& subMeshes = m_SharedData->subMeshes;
    SubMesh& record = subMeshes[subMesh];
    // Loaded ranges may lie outside the buffer: the range is clamped to it.
    const size_t size = buffer.size();
    // For a 10-byte buffer and a record of four indices at byte 8, start is 8 and oldBytes is 2,
    // not 8, so the size arithmetic below cannot wrap.
    const size_t start = std::min<size_t>(record.firstByte, size);
    const size_t oldBytes = std::min<size_t>(size_t(2) * record.indexCount, size - start);
    const size_t newBytes = size_t(2) * count;

    // The result is built aside because the old head and tail are still read from the current
    // buffer. The swap then hands the old bytes to the local array, which frees them.
    dynamic_array<uint8_t> rebuilt(buffer.get_memory_label());
    rebuilt.resize_uninitialized(size - oldBytes + newBytes);
    if (start != 0)
        std::memcpy(rebuilt.data(), buffer.data(), start);
    uint16_t* const written = reinterpret_cast<uint16_t*>(rebuilt.data() + start);
    for (uint32_t i = 0; i < count; ++i)
        written[i] = (flags & 1) != 0 ? static_cast<const uint16_t*>(indices)[i]
                                      : static_cast<uint16_t>(static_cast<const uint32_t*>(indices)[i]);
    if (size > start + oldBytes)
        std::memcpy(rebuilt.data() + start + newBytes, buffer.data() + start + oldBytes, size - start - oldBytes);
    buffer.swap(rebuilt);

    record.firstByte = static_cast<uint32_t>(start);
    record.indexCount = count;
    record.topology = topology;
    // The later ranges are laid end to end after this one, in order, so their start follows from
    // the record before. Their index counts do not change.
    for (size_t i = subMesh + 1; i < subMeshes.size(); ++i)
        subMeshes[i].firstByte = subMeshes[i - 1].firstByte + 2 * subMeshes[i - 1].indexCount;
}

// Shrinking drops the trailing sub-meshes with their indices, and growing appends empty ones. The
// same count changes nothing beyond unsharing.
void Mesh::SetSubMeshCount(const uint32_t count, const bool recalculateBounds)
{
    UnshareMeshData();
    dynamic_array<SubMesh>& subMeshes = m_SharedData->subMeshes;
    dynamic_array<uint8_t>& buffer = m_SharedData->indexBuffer;
    if (count == 0)
    {
        buffer.clear_dealloc();
        subMeshes.clear_dealloc();
        return;
    }
    if (count < subMeshes.size())
    {
        // The buffer is cut where the first dropped sub-mesh begins, which has to be read before
        // its record goes. With starts 0, 12 and 24 and a count of 1, 12 bytes remain.
        buffer.resize_uninitialized(std::min<size_t>(subMeshes[count].firstByte, buffer.size()));
        subMeshes.resize_uninitialized(count);
        return;
    }
    if (count > subMeshes.size())
    {
        SubMesh appended{};
        // New records start at the end of the buffer with no indices, so a later SetIndices
        // inserts their data there.
        appended.firstByte = static_cast<uint32_t>(buffer.size());
        subMeshes.resize_initialized(count, appended);
        if (recalculateBounds)
        {
            ComputeBounds();
            NotifyBoundsChanged();
        }
    }
}

void Mesh::Clear(const bool keepVertexLayout)
{
    UnshareMeshData();
    // Remembered before the layout may be dropped, so that the final dirty call still names the
    // channels the mesh had.
    const uint32_t channelsBefore = GetChannelMask();
    m_SharedData->subMeshes.clear();
    // One empty sub-mesh remains, so indices can be set for sub-mesh 0 without setting the
    // sub-mesh count first.
    m_SharedData->subMeshes.push_back(SubMesh{});
    m_Shapes.Clear();
    m_SharedData->indexBuffer.clear_dealloc();
    if (GetVertexCount() != 0)
    {
        if (keepVertexLayout)
        {
            ResizeVertices(0, channelsBefore);
        }
        else
        {
            VertexData empty;
            // The old vertex data moves into the local and is released with it at the end of the
            // block, leaving the mesh with neither vertices nor channels.
            m_SharedData->vertexData.Swap(empty);
            m_State |= kVerticesDirty;
        }
    }
    m_SharedData->skin.clear_dealloc();
    m_State &= ~kColorsInDeviceOrder;
    ClearSkinCaches();
    SetChannelsDirty(channelsBefore, true);
}

void Mesh::RemoveVertexChannel(const int channel)
{
    UnshareMeshData();
    uint32_t streams[kMaxVertexStreams];
    GetStreamsLayout(streams);
    m_SharedData->vertexData.Resize(GetVertexCount(), 0, 1u << channel, streams, kDefaultChannelFormats);
}

// Makes this mesh a copy of source with positions, normals and tangents transformed by matrix.
void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    UnshareMeshData();
    // Taken after the unshare, because unsharing may replace the very data being read when source
    // is this mesh.
    const VertexData& from = source.GetVertexData();
    const uint32_t count = from.GetVertexCount();
    uint32_t streams[kMaxVertexStreams];
    ChannelFormat formats[kShaderChannelCount];
    from.GetStreamChannelMasks(streams);
    from.GetChannelFormats(formats);
    VertexData& to = m_SharedData->vertexData;
    to.Resize(count, from.GetChannelMask(), kAllShaderChannels, streams, formats);

    const StrideIterator sourcePositions = source.GetStrideIterator(kShaderChannelVertex, kChannelFormatFloat, 3);
    const StrideIterator sourceNormals = source.GetStrideIterator(kShaderChannelNormal, kChannelFormatFloat, 3);
    const StrideIterator sourceTangents = source.GetStrideIterator(kShaderChannelTangent, kChannelFormatFloat, 4);
    // Channels still to be copied unchanged. Those transformed below drop out of the mask,
    // otherwise the plain copy at the end would overwrite their results.
    uint32_t copied = from.GetChannelMask();

    if (from.GetData() != nullptr && to.GetData() != nullptr)
    {
        if (sourcePositions.pointer != nullptr)
        {
            const StrideIterator out = to.MakeStrideIterator(kShaderChannelVertex);
            for (uint32_t i = 0; i < count; ++i)
            {
                Vector3f p;
                std::memcpy(&p, sourcePositions.pointer + size_t(i) * sourcePositions.stride, sizeof(p));
                // Positions need the translation as well: with a pure move by (5, 0, 0), (1, 2, 3)
                // becomes (6, 2, 3).
                const Vector3f moved = TransformDirection(&matrix[0], p) + matrix.GetPosition();
                std::memcpy(out.pointer + size_t(i) * out.stride, &moved, sizeof(moved));
            }
            copied &= ~kPositionBit;
        }
        if (sourceNormals.pointer != nullptr)
        {
            // Normals turn by the inverse transpose of the upper 3x3.
            Matrix3x3f normalMatrix(matrix);
            // This keeps normals perpendicular under uneven scale. Scaling x by 2 turns the
            // direction (1, -1, 0) into (2, -1, 0), and the normal (1, 1, 0) into (0.5, 1, 0),
            // whose dot product with it is still 0. The length changes, hence the normalising
            // below.
            normalMatrix.InvertTranspose();
            float columns[12] = {normalMatrix.Get(0, 0), normalMatrix.Get(1, 0), normalMatrix.Get(2, 0), 0.0f,
                                 normalMatrix.Get(0, 1), normalMatrix.Get(1, 1), normalMatrix.Get(2, 1), 0.0f,
                                 normalMatrix.Get(0, 2), normalMatrix.Get(1, 2), normalMatrix.Get(2, 2), 0.0f};
            const StrideIterator out = to.MakeStrideIterator(kShaderChannelNormal);
            for (uint32_t i = 0; i < count; ++i)
            {
                Vector3f n;
                std::memcpy(&n, sourceNormals.pointer + size_t(i) * sourceNormals.stride, sizeof(n));
                const Vector3f turned = NormalizedOrZero(TransformDirection(columns, n));
                std::memcpy(out.pointer + size_t(i) * out.stride, &turned, sizeof(turned));
            }
            copied &= ~(1u << kShaderChannelNormal);
        }
        if (sourceTangents.pointer != nullptr)
        {
            const StrideIterator out = to.MakeStrideIterator(kShaderChannelTangent);
            for (uint32_t i = 0; i < count; ++i)
            {
                float t[4];
                std::memcpy(t, sourceTangents.pointer + size_t(i) * sourceTangents.stride, sizeof(t));
                // Tangents lie in the surface, so they turn by the matrix itself and not by the
                // inverse transpose. The fourth component is carried over unchanged.
                const Vector3f turned = NormalizedOrZero(TransformDirection(&matrix[0], Vector3f(t[0], t[1], t[2])));
                const float result[4] = {turned.x, turned.y, turned.z, t[3]};
                std::memcpy(out.pointer + size_t(i) * out.stride, result, sizeof(result));
            }
            copied &= ~(1u << kShaderChannelTangent);
        }
        // Colours, texture coordinates and channels of other formats as they are.
        from.CopyChannelsTo(count, copied, to);
    }

    // When both meshes use the same data, as when source is this mesh, the indices, sub-meshes and
    // skin are already in place.
    if (source.m_SharedData != m_SharedData)
    {
        m_SharedData->indexBuffer = source.m_SharedData->indexBuffer;
        m_SharedData->subMeshes = source.m_SharedData->subMeshes;
        m_SharedData->skin = source.m_SharedData->skin;
    }
    // The colour bytes were copied as stored, so the flag for their order has to come from the
    // source too.
    m_State = static_cast<uint8_t>((m_State & ~kColorsInDeviceOrder) | (source.m_State & kColorsInDeviceOrder));
    m_LocalAABB = source.m_LocalAABB;
    m_CollisionData.MarkChanged();
    SetChannelsDirty(from.GetChannelMask(), true);
    ClearSkinCaches();
}
