#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Canvas/CanvasBatchData.h"
#include "Runtime/Canvas/CanvasBatchJobs.h"
#include "Runtime/Canvas/CanvasElementList.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Tests/Runtime/Canvas/CanvasTestSupport.h"

// One quad of a batching scene: its rectangle in canvas space, the material
// (an index into the test's materials) and texture, and the element flags.
struct TestQuad
{
    const char* name;
    float minX;
    float minY;
    float maxX;
    float maxY;
    int texture = 1;
    int material = 0;
    bool flat = true;
    bool nested = false;
    bool clip = false;
    Rectf clipRect = Rectf(0.0f, 0.0f, 100.0f, 100.0f);
};

// Canvas elements built by hand and batched through the real job chain.
class CanvasBatchTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        for (int i = 0; i < 2; ++i)
            materials.push_back(Create<Deroz::Material>(Deroz::Material::kClassID)->GetInstanceID());
    }

    void TearDown() override
    {
        if (JobQueueExists())
            CleanupJobSystem();
        CanvasTest::TearDown();
    }

    // A mesh of one quad over the rectangle, corners counter-clockwise from
    // the low one, with the given vertex colour.
    static Mesh& MakeQuadMesh(const TestQuad& quad, const ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255))
    {
        Mesh& mesh = *Create<Mesh>(Mesh::kClassID);
        mesh.Reset();
        const Vector3f positions[] = {Vector3f(quad.minX, quad.minY, 0.0f), Vector3f(quad.maxX, quad.minY, 0.0f),
                                      Vector3f(quad.maxX, quad.maxY, 0.0f), Vector3f(quad.minX, quad.maxY, 0.0f)};
        mesh.SetVertices(positions, 4);
        const ColorRGBA32 colors[] = {color, color, color, color};
        mesh.SetColors32(colors, 4);
        const uint32_t indices[] = {0, 1, 2, 2, 3, 0};
        mesh.SetTriangles(indices, 6, 0, kPrimitiveTriangles);
        return mesh;
    }

    // Fills a default element of the list for the quad; the element holds a
    // reference to its mesh data (the list releases it).
    void AddQuadElement(UI::CanvasElementList& list, const TestQuad& quad)
    {
        UI::CanvasElement& element = list.AddElement();
        element.localBounds = MinMaxAABB(Vector3f(quad.minX, quad.minY, quad.flat ? 0.0f : -1.0f),
                                         Vector3f(quad.maxX, quad.maxY, quad.flat ? 0.0f : 1.0f));
        element.nestedPlaceholder = quad.nested;
        if (!quad.nested)
        {
            Mesh& mesh = MakeQuadMesh(quad);
            element.meshData = mesh.AcquireSharedMeshData();
            element.subMeshes[0] = element.meshData->subMeshes[0];
            element.subMeshCount = 1;
            element.materials[0] = materials[size_t(quad.material)];
            element.texture = quad.texture;
            element.textureParameters[0] = element.textureParameters[1] = 1.0f / 64.0f;
            element.textureParameters[2] = element.textureParameters[3] = 64.0f;
            element.clipEnabled = quad.clip;
            element.clipRect = quad.clipRect;
            list.AddToTotals(4, 6);
        }
        UI::UpdateCanvasElementBounds(element);
        quadOfMinX[quad.minX] = quad.name;
    }

    static UI::CanvasBatchSettings ScreenSettings() { return UI::CanvasBatchSettings{true, 0.1f, 1}; }

    // Batches the list and waits for the geometry.
    static void Batch(UI::CanvasBatchData& data, const UI::CanvasElementList& list, const float alpha = 1.0f)
    {
        data.ScheduleBatchJobs(list.GetElementCount(), list.GetElements(), list.GetVertexTotal(), list.GetIndexTotal(),
                               ScreenSettings(), alpha);
        data.WaitForJobs();
    }

    // The drawing order as quad names: sub-batches split by "|", batches by
    // " / ", a nested-canvas batch as "nested". Quads are told apart by the
    // x of their first vertex in the vertex buffer.
    std::string Describe(const UI::CanvasBatchData& data) const
    {
        const std::vector<uint8_t>& vertices = device.BufferBytes(data.vertexBuffer);
        std::string text;
        for (int32_t b = 0; b < data.GetBatchCount(); ++b)
        {
            const UI::CanvasBatch& batch = data.batches[size_t(b)];
            text += b > 0 ? " / " : "";
            if (batch.nested != 0)
            {
                text += "nested";
                continue;
            }
            for (int32_t s = 0; s < batch.subBatchCount; ++s)
            {
                const DrawBuffersRange& range = data.subBatches[size_t(batch.firstSubBatch + s)].range;
                text += s > 0 ? "|" : "";
                for (uint32_t v = 0; v < range.vertexCount; v += 4)
                {
                    float x;
                    std::memcpy(&x, vertices.data() + size_t(range.baseVertex + v) * UI::kCanvasVertexStride, 4);
                    const auto found = quadOfMinX.find(x);
                    text += (v > 0 ? " " : "") + (found != quadOfMinX.end() ? found->second : std::string("?"));
                }
            }
        }
        return text;
    }

    std::vector<int32_t> materials;
    std::map<float, std::string> quadOfMinX;
};
