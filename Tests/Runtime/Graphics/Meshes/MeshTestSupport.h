/*
 * Gives the mesh tests a common starting state and ways to make and compare mesh data. MeshFixture
 * installs a recording device and builds the mesh class's tables before each test, then undoes
 * both, so tests may change the capabilities freely. MeshTestPositions yields predictable
 * vertices, and MeshSnapshot copies a mesh's data so that it can be compared after an edit.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Support/RecordingGfxDevice.h"

// A recording device as the current device, the mesh class's tables made,
// and the capabilities restored afterwards.
class MeshFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved first, since GetGraphicsCaps returns a reference that tests write through.
        m_SavedCaps = GetGraphicsCaps();
        SetGfxDevice(&device);
        Mesh::InitializeClass();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, so the class is cleaned up while the device is still current.
        // Meshes local to a test body are already destroyed by then.
        Mesh::CleanupClass();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    RecordingGfxDevice device;

private:
    GraphicsCaps m_SavedCaps;
};

// Positions (i, 2i, 0) for every vertex.
inline std::vector<Vector3f> MeshTestPositions(const uint32_t count)
{
    // Three vertices give (0,0,0), (1,2,0) and (2,4,0), hence a box with centre (1,2,0) and extent
    // (1,2,0).
    std::vector<Vector3f> positions;
    for (uint32_t i = 0; i < count; ++i)
        positions.push_back(Vector3f(float(i), float(2 * i), 0.0f));
    return positions;
}

// Everything a refused edit must leave as it was.
struct MeshSnapshot
{
    explicit MeshSnapshot(const Mesh& mesh)
    {
        const VertexData& data = mesh.GetVertexData();
        layout = data.GetChannelLayout();
        vertexCount = data.GetVertexCount();
        // A mesh without vertex memory leaves vertexBytes empty.
        if (data.GetData() != nullptr)
            vertexBytes.assign(data.GetData(), data.GetData() + data.GetDataSize());
        const SharedMeshData& shared = mesh.GetSharedMeshData();
        indexBytes.assign(shared.indexBuffer.begin(), shared.indexBuffer.end());
        for (const SubMesh& subMesh : shared.subMeshes)
        {
            // Copies the whole record, including the triangle list fields that an upload fills in.
            const uint8_t* const raw = reinterpret_cast<const uint8_t*>(&subMesh);
            subMeshBytes.insert(subMeshBytes.end(), raw, raw + sizeof(SubMesh));
        }
        const uint8_t* const box = reinterpret_cast<const uint8_t*>(&mesh.GetLocalAABB());
        bounds.assign(box, box + sizeof(AABB));
    }
    // The copied arrays compare bit by bit: 0.0 and -0.0 count as different. Skin weights, bind
    // poses and blend shapes are not compared.
    bool operator==(const MeshSnapshot& other) const
    {
        return layout == other.layout && vertexCount == other.vertexCount && vertexBytes == other.vertexBytes &&
               indexBytes == other.indexBytes && subMeshBytes == other.subMeshBytes && bounds == other.bounds;
    }

    ChannelLayout layout;
    uint32_t vertexCount;
    std::vector<uint8_t> vertexBytes;
    std::vector<uint8_t> indexBytes;
    std::vector<uint8_t> subMeshBytes;
    std::vector<uint8_t> bounds;
};
