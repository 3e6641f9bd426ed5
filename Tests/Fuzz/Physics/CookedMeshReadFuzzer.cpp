/*
 * Feeds the input to the physics library as a cooked triangle mesh and then as a cooked convex
 * mesh, releasing whatever it accepts. The library reads through BytesStream, allocates through
 * FuzzAllocator and reports to QuietErrors, which drops the message. For a triangle mesh the
 * vertex behind every index is read too, so an index outside the vertices shows up as a bad memory
 * access.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace
{
class FuzzAllocator final : public PhysicsKit::AllocatorCallback
{
public:
    void* Allocate(const size_t size, const char*, const char*, int) override
    {
        // aligned_alloc wants a size that is a multiple of the alignment, so a request for 20
        // bytes becomes 32.
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void Deallocate(void* pointer) override { std::free(pointer); }
};

class QuietErrors final : public PhysicsKit::ErrorCallback
{
public:
    void ReportError(PhysicsKit::ErrorCode, const char*, const char*, int) override {}
};

class BytesStream final : public PhysicsKit::InputStream
{
public:
    BytesStream(const uint8_t* data, const size_t size) : m_Data(data), m_Size(size) {}
    uint32_t Read(void* destination, const uint32_t count) override
    {
        // A request past the end is cut short: with 3 bytes left, asking for 8 copies 3 and
        // returns 3.
        const size_t left = m_Size - m_Position;
        const size_t taken = count < left ? count : left;
        if (taken > 0)
            std::memcpy(destination, m_Data + m_Position, taken);
        m_Position += taken;
        return static_cast<uint32_t>(taken);
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

FuzzAllocator gAllocator;
QuietErrors gErrors;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    static PhysicsKit::Foundation* const foundation =
        PhysicsKit::CreateFoundation(PhysicsKit::kVersion, gAllocator, gErrors);
    static PhysicsKit::Physics* const physics =
        PhysicsKit::CreatePhysics(PhysicsKit::kVersion, *foundation, PhysicsKit::TolerancesScale(), false);

    BytesStream triangleStream(data, size);
    if (PhysicsKit::TriangleMesh* const mesh = physics->CreateTriangleMesh(triangleStream))
    {
        // Every kept index names a vertex.
        uint32_t sum = 0;
        for (uint32_t index = 0; index < mesh->GetNbTriangles() * 3; ++index)
            sum += mesh->GetVertices()[mesh->GetTriangles()[index]].x > 0.0f ? 1u : 0u;
        (void)sum;
        mesh->Release();
    }
    // The first stream may have moved on, so the convex read gets its own, starting at byte 0.
    BytesStream convexStream(data, size);
    if (PhysicsKit::ConvexMesh* const mesh = physics->CreateConvexMesh(convexStream))
        mesh->Release();
    return 0;
}
