/*
 * Defines how the benchmark component's fields are transferred and sets up, once per process, the
 * classes that the benchmarks create objects from. The set-up runs in a fixed order: static
 * initialisation, one registration callback per class, then the initialisation of all classes.
 */
#include "bench/Objects/BenchmarkObjectModel.h"

#include "Runtime/Objects/BaseObject/EditorExtension.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Transform/Transform.h"

template <class TransferFunction>
void BenchmarkComponent::Transfer(TransferFunction& transfer)
{
    // The base class's data goes first, then the three fields under their own names.
    Component::Transfer(transfer);
    transfer.Transfer(m_Health, "m_Health");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Target, "m_Target");
}

IMPLEMENT_OBJECT_TRANSFERS(BenchmarkComponent, "BenchmarkComponent", 1)

namespace
{

void RegisterBenchmarkComponent()
{
    Object::RegisterClass(BenchmarkComponent::kClassID, Deroz::Component::kClassID, "BenchmarkComponent",
                          sizeof(BenchmarkComponent), &ProduceObject<BenchmarkComponent>, false);
}

} // namespace

void EnsureBenchmarkObjectModel()
{
    // The lambda runs during the static's initialisation: the first caller does the work,
    // concurrent callers wait for it, and later calls only pass the check.
    static const bool initialized = []
    {
        Object::StaticInitialize(nullptr);
        RegisterClassCallbacks(EditorExtension::kClassID, &EditorExtension::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
        RegisterClassCallbacks(Deroz::GameObject::kClassID, &Deroz::GameObject::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
        RegisterClassCallbacks(Transform::kClassID, &Transform::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(BenchmarkComponent::kClassID, &RegisterBenchmarkComponent, nullptr, nullptr, nullptr);
        Object::InitializeAllClasses();
        return true;
    }();
    (void)initialized;
}
