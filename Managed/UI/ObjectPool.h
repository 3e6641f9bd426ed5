#pragma once

#include <cstdint>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/SystemAction.h"
#include "Platform/ManagedRuntime/SystemCollectionsStack.h"

namespace DerozEngine::UI
{
// Texts of the pools' messages.
inline constexpr char kPoolReleaseTwiceText[] =
    "Internal error. Trying to destroy object that is already released to pool.";

// Recycles objects of class T (a managed class with a parameterless managed
// constructor, Construct()): Get pops a pooled one or makes a new one,
// Release stacks it again. Main thread only.
template <class T>
class ObjectPool final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    using Callback = System::Action<T*>;

    // Either action may be null.
    void Construct(Callback* actionOnGet, Callback* actionOnRelease)
    {
        m_Stack = ManagedNew<System::Collections::Stack>();
        m_Stack->Construct();
        m_ActionOnGet = actionOnGet;
        m_ActionOnRelease = actionOnRelease;
    }

    static ObjectPool* New(Callback* actionOnGet, Callback* actionOnRelease)
    {
        ObjectPool* const pool = ManagedNew<ObjectPool>();
        pool->Construct(actionOnGet, actionOnRelease);
        return pool;
    }

    int32_t get_countAll() const { return countAll; }
    int32_t get_countInactive() const { return m_Stack->get_Count(); }
    int32_t get_countActive() const { return countAll - get_countInactive(); }

    T* Get()
    {
        T* element = nullptr;
        if (m_Stack->get_Count() == 0)
        {
            element = ManagedNew<T>();
            element->Construct();
            ++countAll;
        }
        else
            element = static_cast<T*>(m_Stack->Pop());
        if (m_ActionOnGet != nullptr)
            m_ActionOnGet->Invoke(element);
        return element;
    }

    // An element that is already pooled is logged and not stacked again: two
    // later Gets must never hand one object to two users.
    void Release(T* element)
    {
        for (int32_t index = 0; index < m_Stack->_size; ++index)
        {
            if (m_Stack->_array->Data()[index] == element)
            {
                Debug::LogError(System::String::NewUtf8(kPoolReleaseTwiceText));
                return;
            }
        }
        if (m_ActionOnRelease != nullptr)
            m_ActionOnRelease->Invoke(element);
        m_Stack->Push(element);
    }

    // Registered fields, in declaration order.
    System::Collections::Stack* m_Stack;
    Callback* m_ActionOnGet;
    Callback* m_ActionOnRelease;
    int32_t countAll;
};

// Registers ObjectPool<T> (and Action<T>) once; T is registered already.
template <class T>
ManagedClass* RegisterObjectPoolInstance()
{
    using PoolType = ObjectPool<T>;
    if (PoolType::s_Class != nullptr)
        return PoolType::s_Class;
    RegisterManagedActionInstance<T*>();
    RegisterUIGenericInstance<PoolType>(UIGenericDefinition("DerozEngine.UI", "ObjectPool`1"), T::s_Class,
                                        System::Object::s_Class)
        .Field(DEROZ_FIELD(PoolType, m_Stack), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(PoolType, m_ActionOnGet), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(PoolType, m_ActionOnRelease), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(PoolType, countAll), kFieldAttributePrivate)
        .template Method<&PoolType::Construct>(".ctor")
        .template Method<&PoolType::Get>("Get")
        .template Method<&PoolType::Release>("Release")
        .template Method<&PoolType::get_countAll>("get_countAll")
        .template Method<&PoolType::get_countActive>("get_countActive")
        .template Method<&PoolType::get_countInactive>("get_countInactive");
    return PoolType::s_Class;
}
} // namespace DerozEngine::UI
