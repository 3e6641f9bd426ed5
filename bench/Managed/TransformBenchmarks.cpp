// A script reading and writing transform.position: the managed property (the
// extern's cached slot, the wrapper's cached pointer, the value crossing by
// address) against the native transform's own GetPosition/SetPosition on the
// same object. Each step flips x between 0 and 1, so every write changes the
// position and the native side does the same work on both paths.
#include <benchmark/benchmark.h>

#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "bench/Managed/ScriptUpdateBench.h"

namespace TransformBench
{
struct BoundTransform
{
    Transform* native;
    DerozEngine::Transform* managed;

    // A game object with a transform in the benchmark scene, and its wrapper.
    BoundTransform()
    {
        ScriptUpdateBench::GetSceneGameObject(); // the engine set up
        auto* const gameObject = static_cast<Deroz::GameObject*>(Object::CreateByClassID(
            Deroz::GameObject::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        gameObject->Reset();
        gameObject->SetName("moved");
        gameObject->PostLoadSetup(4);
        gameObject->Activate();
        native = static_cast<Transform*>(
            Object::CreateByClassID(Transform::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        native->Reset();
        gameObject->AddComponentInternal(native);
        managed =
            static_cast<DerozEngine::Transform*>(BindScriptingWrapper(ManagedNew<DerozEngine::Transform>(), native));
    }
};

const BoundTransform& GetBoundTransform()
{
    static const BoundTransform bound;
    return bound;
}

void BM_ManagedTransformPositionReadWrite(benchmark::State& state)
{
    DerozEngine::Transform* const transform = GetBoundTransform().managed;
    for (auto _ : state)
    {
        DerozEngine::Vector3 position = transform->get_position();
        position.x = 1.0f - position.x;
        transform->set_position(position);
    }
    benchmark::DoNotOptimize(transform->get_position().x);
}
BENCHMARK(BM_ManagedTransformPositionReadWrite);

// Peer: the native transform's own get and set.
void BM_NativeTransformPositionReadWrite(benchmark::State& state)
{
    Transform* const transform = GetBoundTransform().native;
    for (auto _ : state)
    {
        Vector3f position = transform->GetPosition();
        position.x = 1.0f - position.x;
        transform->SetPosition(position);
    }
    benchmark::DoNotOptimize(transform->GetPosition().x);
}
BENCHMARK(BM_NativeTransformPositionReadWrite);
} // namespace TransformBench
