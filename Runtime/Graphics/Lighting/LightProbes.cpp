/*
 * Walks the probe asset's stored state for a transfer object and registers the class with the
 * object system. LightProbes::Transfer visits the base, then the nested probe data, whose structs
 * pass on their own members in turn, then the baked coefficients. A single template body per type
 * serves the different transfer kinds, so a member is listed in one place.
 */
#include "Runtime/Graphics/Lighting/LightProbes.h"

#include <type_traits>

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

namespace
{
constexpr int kLightProbesVersion = 1;
} // namespace

template <class TransferFunction>
void Tetrahedron::Transfer(TransferFunction& transfer)
{
    // Each element is transferred as a field of its own, with its index in the name, rather than
    // as one array.
    static const char* const kIndexNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
    static const char* const kNeighborNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(indices[i], kIndexNames[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(neighbors[i], kNeighborNames[i]);
    transfer.Transfer(matrix, "matrix");
}

template <class TransferFunction>
void ProbeSetIndex::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Hash);
    TRANSFER(m_Offset);
    TRANSFER(m_Size);
}

template <class TransferFunction>
void ProbeSetTetrahedralization::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Tetrahedra);
    TRANSFER(m_HullRays);
}

template <class TransferFunction>
void LightProbeData::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Tetrahedralization);
    TRANSFER(m_ProbeSets);
    TRANSFER(m_Positions);
    TRANSFER(m_NonTetrahedralizedProbeSetIndexMap);
}

LightProbes::LightProbes(const MemoryLabel label) : NamedObject(label)
{
}

LightProbes::~LightProbes() = default;

template <class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    // No persistent pointers below the name.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    // The hash lookup and the attached run-time coefficients are not transferred. After
    // m_ProbeSets changes here, FindProbeSetOffset answers from the old lookup until
    // RebuildProbeSetLookup runs.
    TRANSFER(m_Data);
    TRANSFER(m_BakedCoefficients);
}

IMPLEMENT_OBJECT_TRANSFERS(LightProbes, "LightProbes", kLightProbesVersion)

void LightProbes::RegisterClassInfo()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClassInfo();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "LightProbes", sizeof(LightProbes),
                          &ProduceObject<LightProbes>, false);
}
