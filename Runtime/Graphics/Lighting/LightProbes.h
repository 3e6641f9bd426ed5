#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/Matrix3x4f.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Serialize/Transfer/SerializedPair.h"

// One cell of the probes' tetrahedralization. An inner cell has four probes;
// an outer cell (indices[3] < 0) is a hull triangle extruded outwards along
// the probes' hull rays, and neighbors[3] is the inner cell behind it.
// neighbors[k] is the cell across the face opposite vertex k.
//
// The matrix of an inner cell maps (position - fourth probe) to the first
// three barycentric weights. The matrix of an outer cell applied to
// (position, 1) gives the coefficients of the polynomial whose root is the
// extrusion parameter: t^3 + a t^2 + b t + c for indices[3] == -1, and
// a t^2 + b t + c for any other negative value.
struct Tetrahedron
{
    int32_t indices[4];
    int32_t neighbors[4];
    Matrix3x4f matrix;

    static const char* GetTypeString() { return "Tetrahedron"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A group of probes: the run m_Offset .. m_Offset + m_Size - 1 of the positions.
struct ProbeSetIndex
{
    Hash128 m_Hash;
    int32_t m_Offset = 0;
    int32_t m_Size = 0;

    static const char* GetTypeString() { return "ProbeSetIndex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ProbeSetTetrahedralization
{
    dynamic_array<Tetrahedron> m_Tetrahedra{MemoryLabel::DynamicArray};
    // One ray per probe, indexed by probe index.
    dynamic_array<Vector3f> m_HullRays{MemoryLabel::DynamicArray};

    static const char* GetTypeString() { return "ProbeSetTetrahedralization"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

using ProbeSetIndexMap = SerializedMap<SerializedPair<Hash128, int32_t>, MemoryLabel::GI>;

struct LightProbeData
{
    ProbeSetTetrahedralization m_Tetrahedralization;
    dynamic_array<ProbeSetIndex> m_ProbeSets{MemoryLabel::GI};
    dynamic_array<Vector3f> m_Positions{MemoryLabel::GI};
    // Sorted by hash when built; a read keeps the stored order.
    ProbeSetIndexMap m_NonTetrahedralizedProbeSetIndexMap;

    static const char* GetTypeString() { return "LightProbeData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A scene's baked light probes (class 258): their positions, the cells that
// cover all of space around them, one set of spherical-harmonics
// coefficients per probe and the probe sets by hash. A position's lighting
// is the blend of the probes of the cell that holds it.
class LightProbes : public NamedObject
{
public:
    static constexpr int32_t kClassID = 258;

    explicit LightProbes(MemoryLabel label);
    ~LightProbes() override;

    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // Registers NamedObject first when it is missing.
    static void RegisterClassInfo();

    LightProbeData& GetData() { return m_Data; }
    const LightProbeData& GetData() const { return m_Data; }
    dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() { return m_BakedCoefficients; }
    const dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() const { return m_BakedCoefficients; }

    uint32_t GetProbeCount() const { return static_cast<uint32_t>(m_Data.m_Positions.size()); }
    uint32_t GetTetrahedronCount() const
    {
        return static_cast<uint32_t>(m_Data.m_Tetrahedralization.m_Tetrahedra.size());
    }

    // The lighting at position: the probes of the cell holding it blended by
    // its weights, each probe's run-time part scaled by runtimeWeight. The
    // search starts at hint (the cell found last time) and leaves the cell
    // found there, -1 with zero weights and a zero result when the asset has
    // no cells or no probes, or when the cells name probes or cells that do
    // not exist.
    void InterpolateAt(const Vector3f& position, int32_t& hint, Vector4f& weights, float& outerParameter,
                       SphericalHarmonicsL2& result, float runtimeWeight) const;
    // Walks from the hint across the faces towards the position until a cell
    // holds it, the walk goes back to the cell it came from, or it has taken
    // as many steps as there are cells.
    static void WalkToCell(const LightProbeData& data, const Vector3f& position, int32_t& hint, Vector4f& weights,
                           float& outerParameter, int32_t& steps);
    // The weights of an outer cell: (0, 0, 0, -1) on the inner side of its
    // hull triangle, else the position's weights in the triangle extruded to
    // it (w3 = 0); outerParameter is the extrusion parameter.
    static void OuterCellWeights(const Vector3f& v0, const Vector3f& v1, const Vector3f& v2,
                                 const dynamic_array<Vector3f>& hullRays, const Vector3f& position,
                                 const Tetrahedron& cell, Vector4f& weights, float& outerParameter);
    // Adds the cell's probes scaled by their weights to result.
    void AccumulateCellProbes(uint32_t cellIndex, const Vector4f& weights, SphericalHarmonicsL2& result,
                              float runtimeWeight) const;
    // The baked coefficients of the probe (zero past them) plus its run-time
    // ones scaled by runtimeWeight.
    bool GetProbeCoefficients(uint32_t probeIndex, SphericalHarmonicsL2& result, float runtimeWeight) const;

    // Attaches the GI run time's coefficients (not owned) when there is one
    // per probe; null detaches. Any other count changes nothing.
    void SetRuntimeCoefficients(const dynamic_array<SphericalHarmonicsL2>* coefficients);
    const dynamic_array<SphericalHarmonicsL2>* GetRuntimeCoefficients() const { return runtimeCoefficients; }

    // Rebuilds the hash-sorted lookup of m_ProbeSets.
    void RebuildProbeSetLookup();
    // The first probe of the set with that hash, -1 when there is none.
    int32_t FindProbeSetOffset(const Hash128& hash) const;

private:
    using ProbeSetLookup = dynamic_array<SerializedPair<Hash128, ProbeSetIndex>>;

    LightProbeData m_Data;
    ProbeSetLookup probeSetLookup{MemoryLabel::Default};
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients{MemoryLabel::DynamicArray};
    const dynamic_array<SphericalHarmonicsL2>* runtimeCoefficients = nullptr;
};
