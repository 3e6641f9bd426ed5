#include "Platform/ManagedRuntime/ManagedLiveness.h"

#include <unordered_set>
#include <vector>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedGC.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

struct ManagedLivenessState
{
    ManagedClass* filter;
    int capacity;
    ManagedLivenessReportCallback report;
    void* userData;
    ManagedLivenessWorldCallback restartWorld;
    std::unordered_set<const System::Object*> visited;
    std::vector<System::Object*> pending;
    std::vector<void*> batch;
};

namespace
{
void Flush(ManagedLivenessState& state)
{
    if (state.batch.empty())
        return;
    state.report(state.batch.data(), static_cast<int>(state.batch.size()), state.userData);
    state.batch.clear();
}

void PushReference(ManagedLivenessState& state, const ManagedType* type, void* const* slot)
{
    void* const value = *slot;
    if (value == nullptr)
        return;
    const ManagedClass* const klass = type->GetClass();
    System::Object* const object = klass != nullptr && klass->IsInterface()
                                       ? ManagedObjectFromInterface(static_cast<System::Interface*>(value))
                                       : static_cast<System::Object*>(value);
    if (object != nullptr && state.visited.insert(object).second)
        state.pending.push_back(object);
}

// Fields of klass laid out at base (an object, or a value whose fields carry
// boxed offsets: valueBias is then the header size).
void ScanFields(ManagedLivenessState& state, const ManagedClass* klass, uint8_t* base, const uint32_t valueBias)
{
    for (const ManagedClass* current = klass; current != nullptr; current = current->parent)
    {
        for (const ManagedField* field : current->fields)
        {
            if ((field->flags & kFieldAttributeStatic) != 0)
                continue;
            uint8_t* const address = base + field->offset - valueBias;
            if (field->type->IsReference())
                PushReference(state, field->type, reinterpret_cast<void* const*>(address));
            else if (field->type->typeCode == kManagedTypeValueType && !field->type->byRef)
            {
                const ManagedClass* const valueClass = field->type->GetClass();
                if (valueClass != nullptr && valueClass->hasReferences)
                    ScanFields(state, valueClass, address, kManagedObjectHeaderSize);
            }
        }
    }
}

void Visit(ManagedLivenessState& state, System::Object* object)
{
    const ManagedClass* const klass = object->GetManagedClass();
    if (klass == nullptr)
        return;
    if (state.filter != nullptr && ManagedClassIsSubclassOf(klass, state.filter, true))
    {
        state.batch.push_back(object);
        if (static_cast<int>(state.batch.size()) >= state.capacity)
            Flush(state);
    }

    if (klass->IsArray())
    {
        System::Array* const array = static_cast<System::Array*>(object);
        const ManagedClass* const element = klass->elementClass;
        const uintptr_t length = array->GetLength();
        if (!element->isValueType)
        {
            void* const* const slots = reinterpret_cast<void* const*>(array->GetData());
            for (uintptr_t index = 0; index < length; ++index)
                PushReference(state, &element->byValue, slots + index);
        }
        else if (element->hasReferences)
        {
            for (uintptr_t index = 0; index < length; ++index)
                ScanFields(state, element, array->GetData() + index * element->valueSize, kManagedObjectHeaderSize);
        }
        return;
    }
    ScanFields(state, klass, reinterpret_cast<uint8_t*>(object), 0);
}

void Drain(ManagedLivenessState& state)
{
    while (!state.pending.empty())
    {
        System::Object* const object = state.pending.back();
        state.pending.pop_back();
        Visit(state, object);
    }
}
} // namespace

ManagedLivenessState* ManagedLivenessBegin(ManagedClass* filter, const int capacity,
                                           const ManagedLivenessReportCallback report, void* userData,
                                           const ManagedLivenessWorldCallback stopWorld,
                                           const ManagedLivenessWorldCallback restartWorld)
{
    if (stopWorld != nullptr)
        stopWorld();
    GC_disable();
    ManagedLivenessState* const state = new ManagedLivenessState();
    state->filter = filter;
    state->capacity = capacity > 0 ? capacity : 1;
    state->report = report;
    state->userData = userData;
    state->restartWorld = restartWorld;
    return state;
}

void ManagedLivenessFromRoot(System::Object* root, ManagedLivenessState* state)
{
    if (root == nullptr || state == nullptr || !state->visited.insert(root).second)
        return;
    state->pending.push_back(root);
    Drain(*state);
}

void ManagedLivenessFromStatics(ManagedLivenessState* state)
{
    if (state == nullptr)
        return;
    const ManagedDomain* const domain = ManagedGetDomain();
    for (const ManagedImage* image : domain->images)
    {
        for (const ManagedClass* klass : image->classes)
        {
            for (const ManagedField* field : klass->fields)
            {
                if ((field->flags & kFieldAttributeStatic) == 0 || field->staticAddress == nullptr)
                    continue;
                if (field->type->IsReference())
                    PushReference(*state, field->type, static_cast<void* const*>(field->staticAddress));
            }
        }
    }
    Drain(*state);
}

void ManagedLivenessFinish(ManagedLivenessState* state)
{
    if (state == nullptr)
        return;
    Flush(*state);
    const ManagedLivenessWorldCallback restartWorld = state->restartWorld;
    delete state;
    GC_enable();
    if (restartWorld != nullptr)
        restartWorld();
}
