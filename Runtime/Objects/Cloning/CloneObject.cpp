/*
 * Copies an object, or the whole game object hierarchy it belongs to, in three stages. The first
 * creates an empty clone for each source and records the pair of instance IDs in a table,
 * rebuilding component lists and the transform tree directly. The second streams the remaining
 * objects' data from source to clone, then redirects pointers inside the copied set through the
 * table, which has to be sorted by then. The third puts the clones in an awake queue and runs it,
 * after naming and any placement are done. The table carries the work from stage to stage, so a
 * caller of CloneObject passes the same one on to AwakeAndActivateClonedObjects.
 */
#include "Runtime/Objects/Cloning/CloneObject.h"

#include <algorithm>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Files/Streams/BlockMemoryCacheWriter.h"
#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"

namespace
{

// Value-initialised, so the entry is null and cloning skips script binding until SetCloneHooks has
// run.
CloneHooks gCloneHooks{};

constexpr size_t kInitialRemapReservation = 64;
constexpr const char* kCloneSuffix = "(Clone)";

// Shared by the sort and the binary search, which must agree on the order. Clone IDs are ignored,
// so a search key can carry 0 there.
bool SourceLess(const CloneRemapPair& a, const CloneRemapPair& b)
{
    return a.source < b.source;
}

// The clone paired with the source ID, 0 when it is not a source.
int32_t FindCloneID(const CloneRemapTable& table, const int32_t source)
{
    // With pairs (10, -4) and (20, -6), source 20 gives -6. Source 15 also lands on the second
    // pair, but its source differs, so the result is 0; source 30 reaches the end and gives 0 too.
    const CloneRemapPair key{source, 0};
    const CloneRemapPair* found = std::lower_bound(table.begin(), table.end(), key, &SourceLess);
    return found != table.end() && found->source == source ? found->clone : 0;
}

// A new object of the source's class under a fresh runtime ID; the caller
// holds the instance-ID map's lock.
Object* ProduceClone(const Object& source, CloneRemapTable& table)
{
    Object* clone =
        Object::CreateByClassID(source.GetClassID(), 0, MemoryLabel::BaseObject, CreationMode::RegisterNowLocked);
    if (clone == nullptr)
        return nullptr;
    // Binding comes before the pair is recorded and long before CloneObject reads data into the
    // clone.
    if (source.IsScriptBacked() && GetCloneHooks().bindScriptOfClone != nullptr)
        GetCloneHooks().bindScriptOfClone(source, *clone);
    table.push_back(CloneRemapPair{source.GetInstanceID(), clone->GetInstanceID()});
    return clone;
}

// Rebuilds the structure of a game object hierarchy: the game objects, their
// component lists and the transform tree. The data follows in CloneObject.
Deroz::GameObject* CloneGameObjectHierarchy(const Deroz::GameObject& source, const Transform* sourceTransform,
                                            CloneRemapTable& table)
{
    // Recorded before its components and children, so the table is in traversal order, not ID
    // order, until CollectAndProduceClones sorts it.
    Deroz::GameObject* copy = static_cast<Deroz::GameObject*>(ProduceClone(source, table));
    if (copy == nullptr)
        return nullptr;
    source.CopyStateForClone(*copy);

    Transform* copyTransform = nullptr;
    for (int i = 0; i < source.GetComponentCount(); ++i)
    {
        const Deroz::Component* component = source.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        Deroz::Component* clone = static_cast<Deroz::Component*>(ProduceClone(*component, table));
        // A component that could not be produced has no pair, so pointers to it keep naming the
        // source.
        if (clone == nullptr)
            continue;
        copy->AppendComponentRaw(clone);
        // Matched by address: sourceTransform has to be one of this game object's own components,
        // otherwise the children are not visited.
        if (component == sourceTransform)
            copyTransform = static_cast<Transform*>(clone);
    }

    if (sourceTransform != nullptr && copyTransform != nullptr)
    {
        copyTransform->CopyLocalTRS(*sourceTransform);
        for (size_t i = 0; i < sourceTransform->GetChildrenCount(); ++i)
        {
            const Transform* child = sourceTransform->GetChild(i);
            const Deroz::GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
            if (childObject == nullptr)
                continue;
            // Recursion goes one level deeper per generation and shares the one table, so the
            // pairs of the whole tree end up together.
            Deroz::GameObject* childCopy = CloneGameObjectHierarchy(*childObject, child, table);
            Transform* childCopyTransform =
                childCopy != nullptr ? static_cast<Transform*>(childCopy->QueryTransform()) : nullptr;
            if (childCopyTransform != nullptr)
                copyTransform->AppendChildRaw(*childCopyTransform);
        }
    }
    return copy;
}

void CollectAndProduceClones(Object& source, CloneRemapTable& table)
{
    // Held across the whole recursion because ProduceClone registers each object in the locked
    // mode. Any return added before the unlock would leave the map locked.
    LockObjectIDMap();
    Deroz::GameObject* root = CastToGameObject(&source);
    if (root == nullptr)
    {
        // A component clones its whole game object.
        if (Deroz::Component* component = CastToComponent(&source))
            root = component->GetGameObjectPtr();
    }
    // A component without a game object, or an object that is neither, is cloned alone and yields
    // at most one pair.
    if (root != nullptr)
        CloneGameObjectHierarchy(*root, static_cast<const Transform*>(root->QueryTransform()), table);
    else
        ProduceClone(source, table);
    UnlockObjectIDMap();

    // FindCloneID searches by halves, so no lookup may happen before this. Sources 30, 10, 20
    // become 10, 20, 30, each keeping its clone.
    std::sort(table.begin(), table.end(), &SourceLess);
}

void AppendCloneSuffix(Object& clone)
{
    // The name is built in a separate string: "Rock" becomes "Rock(Clone)", and cloning that
    // result gives "Rock(Clone)(Clone)".
    TempString name(clone.GetName());
    name.append(kCloneSuffix);
    clone.SetName(name.c_str());
}

} // namespace

void SetCloneHooks(const CloneHooks& hooks)
{
    gCloneHooks = hooks;
}

const CloneHooks& GetCloneHooks()
{
    return gCloneHooks;
}

int32_t RemapFunctorTempRemapTable::GenerateInstanceID(const int32_t instanceID, uint32_t)
{
    const int32_t clone = FindCloneID(m_Table, instanceID);
    // An ID outside the copied set is returned as it is, so a clone goes on sharing whatever its
    // source referenced externally.
    return clone != 0 ? clone : instanceID;
}

Object* InstanceIDToObjectOrLoad(const int32_t instanceID)
{
    if (Object* object = Object::IDToPointer(instanceID))
        return object;
    return instanceID != 0 ? LoadPersistentObject(instanceID) : nullptr;
}

Deroz::GameObject* CastToGameObject(Object* object)
{
    return object != nullptr && object->IsDerivedFromClass(Deroz::GameObject::kClassID)
               ? static_cast<Deroz::GameObject*>(object)
               : nullptr;
}

Deroz::Component* CastToComponent(Object* object)
{
    return object != nullptr && object->IsDerivedFromClass(Deroz::Component::kClassID)
               ? static_cast<Deroz::Component*>(object)
               : nullptr;
}

Object* CloneObject(Object& source, CloneRemapTable& table)
{
    table.reserve(kInitialRemapReservation);
    CollectAndProduceClones(source, table);

    // One block stream carries every object in turn; the links between game
    // objects and components were rebuilt above and stay out of it.
    BlockMemoryCacheWriter blocks(MemoryLabel::TempAlloc);
    // Keeps a reference to the table, which must not be reordered while remapping runs.
    RemapFunctorTempRemapTable functor(table);
    PPtrRemapTransfer remap(kTransferOptionCloneObject, &functor, true);
    // The clones read below, by instance ID, remapped once all are read.
    dynamic_array<int32_t> readClones(MemoryLabel::TempAlloc);
    readClones.reserve(table.size());
    for (const CloneRemapPair& pair : table)
    {
        Object* original = InstanceIDToObjectOrLoad(pair.source);
        Object* clone = Object::IDToPointer(pair.clone);
        if (original == nullptr || clone == nullptr)
            continue;
        const int32_t classID = original->GetClassID();
        // The comparison is for these exact classes, already copied while the hierarchy was built.
        // A class derived from Transform with its own ID still goes through the stream.
        if (classID == Deroz::GameObject::kClassID || classID == Transform::kClassID)
            continue;

        BinaryWriteTransfer write(kTransferOptionCloneObject);
        write.GetCachedWriter().Init(&blocks);
        original->TransferBinaryWrite(write);
        write.GetCachedWriter().End();

        MemoryCacherReadBlocks reader(blocks.GetBlocks(), blocks.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
        BinaryReadTransfer read(kTransferOptionCloneObject | kTransferOptionCloneReadBack, clone->GetMemoryLabel());
        read.GetCachedReader().Init(&reader, 0, blocks.GetFileLength());
        clone->TransferBinaryRead(read);
        read.GetCachedReader().End();
        readClones.push_back(pair.clone);
    }
    // Remapped once every clone is read: a script's reference to another script of the
    // hierarchy finds that clone's managed object, made as the clone was read.
    for (const int32_t cloneID : readClones)
    {
        // Looked up again by ID instead of keeping pointers across the reads; an ID that no longer
        // resolves is skipped.
        if (Object* const clone = Object::IDToPointer(cloneID))
            clone->TransferPPtrRemap(remap);
    }
    // When source is a component, this is the matching component, not the root game object's
    // clone.
    return Object::IDToPointer(FindCloneID(table, source.GetInstanceID()));
}

void AwakeAndActivateClonedObjects(const CloneRemapTable& table)
{
    AwakeFromLoadQueue queue;
    for (const CloneRemapPair& pair : table)
    {
        Object* clone = Object::IDToPointer(pair.clone);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queue.Add(*clone);
    }
    // Run once, after every clone has been queued with its hide flags cleared.
    queue.Run(4, false);
}

Object* Instantiate(Object& source)
{
    CloneRemapTable table(MemoryLabel::TempAlloc);
    Object* clone = CloneObject(source, table);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    // Done even when clone is null, since the table may still hold other objects that were
    // produced.
    AwakeAndActivateClonedObjects(table);
    return clone;
}

Object* InstantiateWithPositionAndRotation(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                           void (*const beforeSetUp)(Object& clone, void* context), void* const context)
{
    CloneRemapTable table(MemoryLabel::TempAlloc);
    Object* clone = CloneObject(source, table);
    if (clone != nullptr)
    {
        // The position and rotation go to the game object's transform even when a component was
        // cloned. An object without a game object is not placed, but beforeSetUp still sees it.
        Deroz::GameObject* root = CastToGameObject(clone);
        if (root == nullptr)
        {
            if (Deroz::Component* component = CastToComponent(clone))
                root = component->GetGameObjectPtr();
        }
        Transform* transform = root != nullptr ? static_cast<Transform*>(root->QueryTransform()) : nullptr;
        AppendCloneSuffix(*clone);
        if (transform != nullptr)
        {
            // Goes ahead of the placement, so the requested position and rotation are the last
            // values written before beforeSetUp.
            if (UI::RectTransform* rectTransform = CastToRectTransform(transform))
                rectTransform->PostLoadSetup(0);
            transform->SetPosition(position);
            transform->SetRotationSafe(rotation);
        }
        if (beforeSetUp != nullptr)
            beforeSetUp(*clone, context);
    }
    AwakeAndActivateClonedObjects(table);
    return clone;
}
