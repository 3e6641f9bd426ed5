#pragma once

#include "Managed/UI/ObjectPool.h"

namespace DerozEngine::UI
{
// The shared pool of List<T>: lists come out empty (they are cleared when
// released). Every caller releases each list it gets, on every path, and does
// not touch it afterwards. Main thread only.
template <class T>
class ListPool final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    using ListType = System::Collections::Generic::List<T>;

    static ListType* Get() { return Pool()->Get(); }
    static void Release(ListType* list) { Pool()->Release(list); }
    static ObjectPool<ListType>* Pool()
    {
        if (s_ListPool == nullptr)
            CreatePool();
        return s_ListPool;
    }

    // The release action.
    static void ClearList(ListType* list) { NullCheck(list)->Clear(); }

    // Static state: the pool and its cached release action.
    static inline ObjectPool<ListType>* s_ListPool = nullptr;
    static inline System::Action<ListType*>* s_ClearList = nullptr;

private:
    static void CreatePool()
    {
        s_ClearList = static_cast<System::Action<ListType*>*>(System::Delegate::Create(
            System::Action<ListType*>::s_Class, nullptr, NullCheck(UIFindMethod(s_Class, "ClearList"))));
        s_ListPool = ObjectPool<ListType>::New(nullptr, s_ClearList);
    }
};

// Registers ListPool<T> with List<T> and its object pool, once.
template <class T>
ManagedClass* RegisterListPoolInstance()
{
    using PoolType = ListPool<T>;
    if (PoolType::s_Class != nullptr)
        return PoolType::s_Class;
    RegisterUIListInstance<T>();
    RegisterObjectPoolInstance<typename PoolType::ListType>();
    RegisterUIGenericInstance<PoolType>(UIGenericDefinition("DerozEngine.UI", "ListPool`1"), ManagedClassOf<T>(),
                                        System::Object::s_Class)
        .Flags(kTypeAttributeAbstract | kTypeAttributeSealed)
        .StaticField("s_ListPool", &PoolType::s_ListPool, TypeOf<ObjectPool<typename PoolType::ListType>*>(),
                     kFieldAttributePrivate | kFieldAttributeStatic)
        .StaticField("s_ClearList", &PoolType::s_ClearList, TypeOf<System::Action<typename PoolType::ListType*>*>(),
                     kFieldAttributePrivate | kFieldAttributeStatic)
        .template Method<&PoolType::Get>("Get", kMethodAttributePublic)
        .template Method<&PoolType::Release>("Release", kMethodAttributePublic)
        .template Method<&PoolType::ClearList>("ClearList", kMethodAttributePrivate);
    return PoolType::s_Class;
}
} // namespace DerozEngine::UI
