#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"

class Object;

namespace Deroz
{
class Component;
class GameObject;
} // namespace Deroz

// Which clone belongs to which source, by instance ID; sorted by source once
// every clone is produced. The only record of the pairing.
struct CloneRemapPair
{
    int32_t source;
    int32_t clone;
};
using CloneRemapTable = dynamic_array<CloneRemapPair>;

// Redirects a persistent pointer that names a source to its clone; any other
// identifier passes unchanged. The table must be sorted.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const CloneRemapTable& table) : m_Table(table) {}
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    const CloneRemapTable& m_Table;
};

// Services of higher layers that cloning calls; installed at start-up. An
// unset entry does nothing.
struct CloneHooks
{
    // Binds a fresh clone of a script-backed behaviour to its source's script
    // before the source's data is read into it.
    void (*bindScriptOfClone)(const Object& source, Object& clone);
};

void SetCloneHooks(const CloneHooks& hooks);
const CloneHooks& GetCloneHooks();

// A copy of an object, named "<name>(Clone)" and set up (mode 4). Cloning a
// game object or one of its components copies the game object's whole
// hierarchy; the result is the clone of source. Null when nothing could be
// produced.
Object* Instantiate(Object& source);
// The same with the clone's root transform placed at the world position and
// rotation (normalised) before the set-up; beforeSetUp, when given, sees the
// placed clone right before it.
Object* InstantiateWithPositionAndRotation(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                           void (*beforeSetUp)(Object& clone, void* context) = nullptr,
                                           void* context = nullptr);

// Produces the clones and copies the sources' data into them, redirecting
// every persistent pointer to a source to its clone; nothing is set up. The
// pairs land in table. Returns the clone of source, or null.
Object* CloneObject(Object& source, CloneRemapTable& table);
// Clears the clones' hide flags and runs their set-up (mode 4) in the awake queue's order.
void AwakeAndActivateClonedObjects(const CloneRemapTable& table);

// The live object, else the one loaded through the persistent manager; null for neither.
Object* InstanceIDToObjectOrLoad(int32_t instanceID);
Deroz::GameObject* CastToGameObject(Object* object);
Deroz::Component* CastToComponent(Object* object);
