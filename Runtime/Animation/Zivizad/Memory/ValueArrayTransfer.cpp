/*
 * Defines how the math records, the value constants and the value arrays are serialized. Each
 * Transfer visits its fields in a fixed order, and that order is the data layout, so reordering
 * calls breaks data already written.
 */
#include "Runtime/Animation/Zivizad/Math/Float4.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Serialize/Blob/BlobTransferInstances.h"

namespace zivizad
{
namespace math
{
template <class TransferFunction>
void float4::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
    TRANSFER(w);
}

template <class TransferFunction>
void xform::Transfer(TransferFunction& transfer)
{
    TRANSFER(t);
    TRANSFER(q);
    TRANSFER(s);
}

// The Transfer templates are defined in this source alone, so other sources rely on the
// instantiations made here; a new record needs its own line.
DEROZ_INSTANTIATE_RECORD_TRANSFERS(float4)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(xform)
} // namespace math

template <class TransferFunction>
void ValueConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ID);
    TRANSFER(m_TypeID);
    TRANSFER(m_Type);
    TRANSFER(m_Index);
}

template <class TransferFunction>
void ValueArrayConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, "m_ValueArray", m_Count, m_Values);
}

template <class TransferFunction>
void ValueArray::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, "m_BoolValues", m_BoolCount, m_BoolValues, kNoTransferMetaFlags, true);
    // Bools take one byte each, so five of them are followed by three bytes of padding before the
    // ints begin.
    transfer.Align();
    TransferBlobArray(transfer, "m_IntValues", m_IntCount, m_IntValues);
    TransferBlobArray(transfer, "m_FloatValues", m_FloatCount, m_FloatValues);
    TransferBlobArray(transfer, "m_PositionValues", m_PositionCount, m_PositionValues);
    TransferBlobArray(transfer, "m_QuaternionValues", m_QuaternionCount, m_QuaternionValues);
    TransferBlobArray(transfer, "m_ScaleValues", m_ScaleCount, m_ScaleValues);
}

DEROZ_INSTANTIATE_RECORD_TRANSFERS(ValueConstant)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(ValueArrayConstant)
DEROZ_INSTANTIATE_RECORD_TRANSFERS(ValueArray)
} // namespace zivizad
