#pragma once

#include <cstddef>
#include <cstdint>

class Object;
class GenericSlowGarbageCollector;

namespace Deroz
{
class Component;
class GameObject;
} // namespace Deroz

// Services of the player layer (component rules, checked destruction, the
// unused-asset collector, script execution order) that game objects, scenes
// and delayed calls call. Installed at start-up; an unset entry does nothing
// and answers null, 0 or an empty list.
struct SceneObjectHooks
{
    // AddComponent under the component rules: the added component, or null when refused.
    Deroz::Component* (*addComponent)(Deroz::GameObject& gameObject, int32_t classID);
    // The class IDs the component rules keep for classID; sets count (0 for none).
    const int32_t* (*componentRuleClasses)(int32_t classID, size_t& count);
    // Validated immediate destruction: a game object goes with its components
    // and children, and its transform leaves its scene's root list.
    void (*destroyObjectWithChecks)(Object* object, int flags);
    // The unused-asset collector's marking step; ignores ID 0.
    void (*markInstanceIDAsReachable)(int32_t instanceID, GenericSlowGarbageCollector& collector);
    // The execution-order key of a script-backed behaviour, which orders them
    // among themselves in the awake queue.
    int32_t (*scriptExecutionOrder)(const Object& behaviour);
};

void SetSceneObjectHooks(const SceneObjectHooks& hooks);
const SceneObjectHooks& GetSceneObjectHooks();
