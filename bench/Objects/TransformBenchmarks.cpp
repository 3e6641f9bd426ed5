// World positions of every node of a 10,000-node hierarchy after 100 random
// local moves: through the cached local-to-world matrices, through the
// uncached parent walk, and (peer) by multiplying each node's matrix chain
// from the root without any cache. Compare time per pass.
//
// Instantiate of a 100-game-object hierarchy (a transform and a data
// component on each), against building the same objects directly (produce,
// link, assign) without the serialization round trip. Compare objects/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "bench/Objects/BenchmarkObjectModel.h"

namespace
{

constexpr int kNodeCount = 10000;
constexpr int kMovesPerPass = 100;
constexpr int kHierarchySize = 100;

// The position replaces the node's local position and is not an offset; node indexes the vectors
// of TransformTree.
struct Move
{
    int node;
    Vector3f position;
};

// The same random tree twice: as transforms, and as plain arrays for the peer.
struct TransformTree
{
    // Index i means the same node in all five vectors, and a parent's index is always lower than
    // its child's.
    std::vector<Transform*> transforms;
    std::vector<int> parents;
    std::vector<Vector3f> positions;
    std::vector<Quaternionf> rotations;
    std::vector<Vector3f> scales;
    // Two rounds of moves, so every pass changes what it moves.
    std::vector<Move> moves[2];

    TransformTree()
    {
        // The fixed seed gives every run of one build the same tree and the same moves.
        std::mt19937 random(10000);
        std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
        std::uniform_real_distribution<float> scale(0.5f, 2.0f);
        for (int i = 0; i < kNodeCount; ++i)
        {
            // Drawing from the nodes already made rules out cycles and leaves node 0 as the only
            // root, marked by -1. Node 1 always hangs under node 0; node 3 may get parent 0, 1 or
            // 2.
            const int parent = i == 0 ? -1 : std::uniform_int_distribution<int>(0, i - 1)(random);
            Transform* transform =
                static_cast<Transform*>(Transform::Produce(MemoryLabel::BaseObject, CreationMode::RegisterLater));
            if (parent >= 0)
                transform->SetParent(transforms[parent], kSetParentWithoutMessages);
            const Vector3f position(coordinate(random), coordinate(random), coordinate(random));
            // The fixed fourth component keeps the length at 5 or more before normalising, so no
            // draw comes near a zero quaternion.
            const Quaternionf rotation =
                NormalizeSafe(Quaternionf(coordinate(random), coordinate(random), coordinate(random), 5.0f));
            const Vector3f size(scale(random), scale(random), scale(random));
            // Set after linking, so the local values end up as drawn whatever SetParent did to
            // them.
            transform->SetLocalTRS(position, rotation, size);
            transforms.push_back(transform);
            parents.push_back(parent);
            // Read back from the transform, so the peer starts from the values the engine holds,
            // not from the ones passed in.
            positions.push_back(transform->GetLocalPosition());
            rotations.push_back(transform->GetLocalRotation());
            scales.push_back(transform->GetLocalScale());
        }
        for (std::vector<Move>& round : moves)
        {
            for (int i = 0; i < kMovesPerPass; ++i)
            {
                // A node may be drawn twice in a round; both sides apply the moves in order, so
                // the later one wins on both.
                round.push_back(Move{std::uniform_int_distribution<int>(0, kNodeCount - 1)(random),
                                     Vector3f(coordinate(random), coordinate(random), coordinate(random))});
            }
        }
    }
};

// Not const, because the naive benchmark writes the moved positions into the tree's arrays.
TransformTree& GetTransformTree()
{
    static TransformTree tree;
    return tree;
}

// Shared loop of the two engine benchmarks. The query is a template parameter, so the compiler can
// inline the lambda instead of calling through a pointer 10,000 times per pass.
template <class Query>
void RunEnginePasses(benchmark::State& state, Query query)
{
    TransformTree& tree = GetTransformTree();
    size_t round = 0;
    for (auto _ : state)
    {
        // The moves are inside the timing, so whatever SetLocalPosition does to keep cached data
        // right is charged to the pass.
        for (const Move& move : tree.moves[round])
            tree.transforms[move.node]->SetLocalPosition(move.position);
        // Alternates 0, 1, 0, 1: the first pass applies moves[0], the second moves[1], the third
        // moves[0] again.
        round ^= 1;
        Vector3f sum(0.0f, 0.0f, 0.0f);
        // Every position goes into the sum handed to DoNotOptimize, so no query can be dropped as
        // unused.
        for (const Transform* transform : tree.transforms)
            sum += query(*transform);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}

void BM_WorldPositionsCachedMatrices(benchmark::State& state)
{
    // Gets the whole matrix and takes only its position, which is the cost a caller of the matrix
    // pays.
    RunEnginePasses(state, [](const Transform& transform) { return transform.GetLocalToWorldMatrix().GetPosition(); });
}
BENCHMARK(BM_WorldPositionsCachedMatrices);

void BM_WorldPositionsParentWalk(benchmark::State& state)
{
    // Moves, order of visits and sum are those of the cached benchmark, so a difference in time
    // comes from this query alone.
    RunEnginePasses(state, [](const Transform& transform) { return transform.GetPosition(); });
}
BENCHMARK(BM_WorldPositionsParentWalk);

// Peer: every node's matrix recomputed from the root down, with the same
// matrix primitives and no cache.
void BM_WorldPositionsNaiveFromRoot(benchmark::State& state)
{
    // Moves go to the plain positions array only; the transforms are left as the engine benchmarks
    // put them.
    TransformTree& tree = GetTransformTree();
    // Lives outside the loops because clear() keeps the capacity: allocation stops once the
    // deepest chain has been seen.
    std::vector<int> chain;
    size_t round = 0;
    for (auto _ : state)
    {
        for (const Move& move : tree.moves[round])
            tree.positions[move.node] = move.position;
        round ^= 1;
        Vector3f sum(0.0f, 0.0f, 0.0f);
        for (int node = 0; node < kNodeCount; ++node)
        {
            // Collects the path from the node up to the root, ending at the root's parent of -1.
            // With node 7 under 3 and 3 under 0, the chain is 7, 3, 0.
            chain.clear();
            for (int at = node; at >= 0; at = tree.parents[at])
                chain.push_back(at);
            Matrix4x4f matrix;
            matrix.SetIdentity();
            // Walks the chain backwards so the root comes first. The test happens before the
            // decrement, which keeps the unsigned index from wrapping: three entries give 2, 1, 0.
            for (size_t i = chain.size(); i-- > 0;)
            {
                const int at = chain[i];
                Matrix4x4f local;
                local.SetTRS(tree.positions[at], tree.rotations[at], tree.scales[at]);
                // The result goes to its own matrix and is copied back, so no operand is
                // overwritten while it is being read.
                Matrix4x4f product;
                MultiplyMatrices3x4(matrix, local, product);
                matrix = product;
            }
            sum += matrix.GetPosition();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_WorldPositionsNaiveFromRoot);

// Instantiate

Deroz::GameObject* MakeBenchmarkGameObject(const char* name)
{
    Deroz::GameObject* gameObject = static_cast<Deroz::GameObject*>(
        Object::CreateByClassID(Deroz::GameObject::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    gameObject->SetName(name);
    // Gives each object exactly one transform and one data component, which the two lookup
    // functions below rely on.
    for (const int32_t classID : {Transform::kClassID, BenchmarkComponent::kClassID})
    {
        Object* component = Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
        component->Reset();
        gameObject->AppendComponentRaw(static_cast<Deroz::Component*>(component));
    }
    return gameObject;
}

// Neither checks for null nor checks the type, so it is meant for objects from
// MakeBenchmarkGameObject and their clones.
Transform& TransformOfBenchmarkObject(const Deroz::GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.QueryTransform());
}

// Has the same precondition as the transform lookup: the data component must be there, since the
// result is dereferenced unchecked.
BenchmarkComponent& DataOf(const Deroz::GameObject& gameObject)
{
    return *static_cast<BenchmarkComponent*>(gameObject.QueryComponentExactClass(BenchmarkComponent::kClassID));
}

// Destroys bottom up: the children's subtrees, then the object's components, then the object
// itself. The transform is one of those components, so it must not be used after the second loop
// has started.
void DestroyHierarchy(Deroz::GameObject& gameObject)
{
    const Transform& transform = TransformOfBenchmarkObject(gameObject);
    // Counts down from the last child, so the remaining indices stay valid if a destroyed child
    // leaves the list.
    for (size_t i = transform.GetChildrenCount(); i-- > 0;)
        DestroyHierarchy(transform.GetChild(i)->GetGameObject());
    for (int i = gameObject.GetComponentCount(); i-- > 0;)
        DestroyObjectNow(gameObject.GetComponentPtrAtIndex(i));
    DestroyObjectNow(&gameObject);
}

// 100 game objects in a random tree; each data component targets another game object of it.
struct SourceHierarchy
{
    // The three vectors share one index: parents[i] and targets[i] are themselves indices into
    // gameObjects, which lets the direct build repeat the links among its copies.
    std::vector<Deroz::GameObject*> gameObjects;
    std::vector<int> parents;
    std::vector<int> targets;

    SourceHierarchy()
    {
        EnsureBenchmarkObjectModel();
        std::mt19937 random(100);
        for (int i = 0; i < kHierarchySize; ++i)
        {
            Deroz::GameObject* gameObject = MakeBenchmarkGameObject("Enemy");
            const int parent = i == 0 ? -1 : std::uniform_int_distribution<int>(0, i - 1)(random);
            if (parent >= 0)
                TransformOfBenchmarkObject(*gameObject)
                    .SetParent(&TransformOfBenchmarkObject(*gameObjects[parent]), kSetParentWithoutMessages);
            // Gives each object its own values: object 4 gets position (4, 1, 2), health 4 and
            // speed 2.
            TransformOfBenchmarkObject(*gameObject).SetLocalPosition(Vector3f(static_cast<float>(i), 1.0f, 2.0f));
            DataOf(*gameObject).m_Health = i;
            DataOf(*gameObject).m_Speed = 0.5f * static_cast<float>(i);
            gameObjects.push_back(gameObject);
            parents.push_back(parent);
        }
        // A second loop, because a target may have any index, also a later one, and so all objects
        // must exist first.
        for (int i = 0; i < kHierarchySize; ++i)
        {
            targets.push_back(std::uniform_int_distribution<int>(0, kHierarchySize - 1)(random));
            DataOf(*gameObjects[i]).m_Target = gameObjects[targets.back()];
        }
    }
};

const SourceHierarchy& GetSourceHierarchy()
{
    // Made once and never destroyed here; the benchmarks destroy only their copies, so both work
    // from the same source.
    static const SourceHierarchy hierarchy;
    return hierarchy;
}

void BM_Instantiate100GameObjects(benchmark::State& state)
{
    const SourceHierarchy& source = GetSourceHierarchy();
    for (auto _ : state)
    {
        // Object 0 is the root and every other object descends from it, so cloning it covers all
        // 100.
        Deroz::GameObject* clone = CastToGameObject(Instantiate(*source.gameObjects[0]));
        // Clean-up is kept out of the timing, but done in each iteration so that copies do not
        // pile up.
        state.PauseTiming();
        DestroyHierarchy(*clone);
        state.ResumeTiming();
    }
    // kIsRate divides the total by the elapsed time: 50 iterations count as 5,000 objects. The key
    // is the one main asks the reporter for.
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kHierarchySize, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Instantiate100GameObjects);

// Bare loop: the same objects produced, linked and assigned directly.
void BM_Build100GameObjectsDirectly(benchmark::State& state)
{
    const SourceHierarchy& source = GetSourceHierarchy();
    // Allocated once; every iteration overwrites the slots, whose old pointers are dead after
    // DestroyHierarchy.
    std::vector<Deroz::GameObject*> copies(kHierarchySize);
    for (auto _ : state)
    {
        for (int i = 0; i < kHierarchySize; ++i)
        {
            const Deroz::GameObject& original = *source.gameObjects[i];
            Deroz::GameObject* copy = MakeBenchmarkGameObject(original.GetName());
            original.CopyStateForClone(*copy);
            TransformOfBenchmarkObject(*copy).CopyLocalTRS(TransformOfBenchmarkObject(original));
            // A parent's index is lower than i, so its slot already holds the copy made in this
            // iteration.
            if (source.parents[i] >= 0)
                TransformOfBenchmarkObject(*copies[source.parents[i]])
                    .AppendChildRaw(TransformOfBenchmarkObject(*copy));
            DataOf(*copy).m_Health = DataOf(original).m_Health;
            DataOf(*copy).m_Speed = DataOf(original).m_Speed;
            copies[i] = copy;
        }
        // Waits until all copies exist, since a target may come later than its owner, and points
        // at the copy instead of the source object.
        for (int i = 0; i < kHierarchySize; ++i)
            DataOf(*copies[i]).m_Target = copies[source.targets[i]];
        state.PauseTiming();
        // Slot 0 is the root of the copied tree, so one call destroys all the copies.
        DestroyHierarchy(*copies[0]);
        state.ResumeTiming();
    }
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kHierarchySize, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Build100GameObjectsDirectly);

} // namespace
