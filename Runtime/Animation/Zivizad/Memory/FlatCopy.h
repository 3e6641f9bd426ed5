#pragma once

#include <cstdint>

class BlobWriteTransfer;

// Whole, position-independent copies of the memories an Animator carries from frame to
// frame: each structure keeps its in-memory layout (fields at their natural alignment,
// offset pointers as 64-bit offsets), and every pointee is appended after what is already
// written, depth first. A copy placed at any 16-aligned address is used in place.
namespace zivizad
{
struct AvatarMemory;
struct ControllerMemory;
struct StateMachineMemory;
struct ValueArray;
namespace math
{
struct float4;
struct xform;
} // namespace math

// Each writes its structure into the writer's open block (opened at the structure's size
// and alignment), appending the blocks of its pointees.
void TransferAvatarMemory(BlobWriteTransfer& writer, const AvatarMemory& memory);
void TransferControllerMemory(BlobWriteTransfer& writer, const ControllerMemory& memory);
void TransferStateMachineMemory(BlobWriteTransfer& writer, const StateMachineMemory& memory);
void TransferValueArray(BlobWriteTransfer& writer, const ValueArray& values);
void TransferXform(BlobWriteTransfer& writer, const math::xform& x);
void TransferFloat4(BlobWriteTransfer& writer, const math::float4& v);

// The size of the structure's own block, without its pointees' blocks.
uint64_t AvatarMemoryFlatSize(const AvatarMemory& memory);
uint64_t ControllerMemoryFlatSize(const ControllerMemory& memory);

// Whole copies: the memory's block at its alignment, then its pointees.
void WriteAvatarMemoryCopy(BlobWriteTransfer& writer, const AvatarMemory& memory);
void WriteControllerMemoryCopy(BlobWriteTransfer& writer, const ControllerMemory& memory);

// The field-name changes of the stored avatar and controller constants.
void RegisterAvatarConstantRenames();
void RegisterControllerConstantRenames();
} // namespace zivizad
