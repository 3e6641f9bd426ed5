#pragma once

// The registration DSL: each image's registration function describes its
// classes, fields, methods and attributes here. Field offsets come from
// offsetof over polymorphic managed classes, which g++ computes exactly.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#if defined(__GNUC__) && !defined(__clang__)
// Bound and constant member pointers are read as functions (g++ extension).
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#endif

#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/ManagedRuntime/ManagedCallFrames.h"
#include "Platform/ManagedRuntime/ManagedCallSignature.h"
#include "Platform/ManagedRuntime/ManagedCrossCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Runtime/Core/Containers/dynamic_array.h"

// Arguments of ManagedClassBuilder::Field for a member of a registered class.
#define DEROZ_FIELD(Class, member) #member, offsetof(Class, member), TypeOf < decltype(Class::member)>()

// Several members of one class on one builder, in the order listed:
// DEROZ_FIELDS(builder, Class, a, b) adds the public fields a and b;
// DEROZ_METHODS(builder, Class, f, g) the public methods f and g under their
// C++ names. The _FLAGGED forms give every member listed the same flags.
#define DEROZ_FIELDS(builder, Class, ...) DEROZ_FIELDS_FLAGGED(builder, Class, kFieldAttributePublic, __VA_ARGS__)
#define DEROZ_FIELDS_FLAGGED(builder, Class, flags, ...)                                                               \
    DEROZ_REGISTRATION_EACH(DEROZ_REGISTRATION_FIELD, builder, Class, flags, __VA_ARGS__)
#define DEROZ_METHODS(builder, Class, ...) DEROZ_METHODS_FLAGGED(builder, Class, kMethodAttributePublic, __VA_ARGS__)
#define DEROZ_METHODS_FLAGGED(builder, Class, flags, ...)                                                              \
    DEROZ_REGISTRATION_EACH(DEROZ_REGISTRATION_METHOD, builder, Class, flags, __VA_ARGS__)

#define DEROZ_REGISTRATION_FIELD(builder, Class, flags, member) (builder).Field(DEROZ_FIELD(Class, member), flags)
#define DEROZ_REGISTRATION_METHOD(builder, Class, flags, member) (builder).Method<&Class::member>(#member, flags)
#define DEROZ_REGISTRATION_EACH(add, builder, Class, flags, ...)                                                       \
    __VA_OPT__(DEROZ_REGISTRATION_EXPAND(DEROZ_REGISTRATION_STEP(add, builder, Class, flags, __VA_ARGS__)))
#define DEROZ_REGISTRATION_STEP(add, builder, Class, flags, member, ...)                                               \
    add(builder, Class, flags, member)                                                                                 \
        __VA_OPT__(; DEROZ_REGISTRATION_AGAIN DEROZ_REGISTRATION_PARENS(add, builder, Class, flags, __VA_ARGS__))
#define DEROZ_REGISTRATION_PARENS ()
#define DEROZ_REGISTRATION_AGAIN() DEROZ_REGISTRATION_STEP
#define DEROZ_REGISTRATION_EXPAND(...)                                                                                 \
    DEROZ_REGISTRATION_EXPAND3(DEROZ_REGISTRATION_EXPAND3(DEROZ_REGISTRATION_EXPAND3(__VA_ARGS__)))
#define DEROZ_REGISTRATION_EXPAND3(...)                                                                                \
    DEROZ_REGISTRATION_EXPAND2(DEROZ_REGISTRATION_EXPAND2(DEROZ_REGISTRATION_EXPAND2(__VA_ARGS__)))
#define DEROZ_REGISTRATION_EXPAND2(...)                                                                                \
    DEROZ_REGISTRATION_EXPAND1(DEROZ_REGISTRATION_EXPAND1(DEROZ_REGISTRATION_EXPAND1(__VA_ARGS__)))
#define DEROZ_REGISTRATION_EXPAND1(...)                                                                                \
    DEROZ_REGISTRATION_EXPAND0(DEROZ_REGISTRATION_EXPAND0(DEROZ_REGISTRATION_EXPAND0(__VA_ARGS__)))
#define DEROZ_REGISTRATION_EXPAND0(...) __VA_ARGS__

namespace ManagedInvokeDetail
{
template <class T>
T ArgumentFrom(void* slot)
{
    if constexpr (std::is_reference_v<T>)
        return *static_cast<std::remove_reference_t<T>*>(slot);
    else if constexpr (std::is_pointer_v<T>)
    {
        using P = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (ManagedTypeDetail::IsArrayOf<P>::value)
            return reinterpret_cast<T>(slot);
        else if constexpr (std::is_base_of_v<System::Object, P>)
            return static_cast<T>(static_cast<System::Object*>(slot));
        else if constexpr (std::is_polymorphic_v<P>)
            return ManagedCrossCast<T>(static_cast<System::Object*>(slot));
        else
            return static_cast<T>(slot);
    }
    else
        return *static_cast<std::remove_cv_t<T>*>(slot);
}

template <class C>
C* TargetFrom(void* target)
{
    if constexpr (std::is_base_of_v<System::Object, C>)
        return static_cast<C*>(static_cast<System::Object*>(target));
    else if constexpr (std::is_polymorphic_v<C>)
        return ManagedCrossCast<C*>(static_cast<System::Object*>(target));
    else
        return static_cast<C*>(target); // a value type's data
}

template <class R>
System::Object* BoxResult(R& result)
{
    ManagedClass* const klass = ManagedClassOf<R>();
    System::Object* const box = ManagedValueBox(klass, &result);
    if (box == nullptr && klass != nullptr)
        ThrowOutOfMemoryException();
    return box;
}

template <class R>
System::Object* ResultToObject(R result)
{
    if constexpr (std::is_pointer_v<R>)
    {
        using P = std::remove_cv_t<std::remove_pointer_t<R>>;
        if constexpr (ManagedTypeDetail::IsArrayOf<P>::value)
            return reinterpret_cast<System::Object*>(const_cast<P*>(result));
        else if constexpr (std::is_base_of_v<System::Object, P>)
            return const_cast<System::Object*>(static_cast<const System::Object*>(result));
        else if constexpr (std::is_polymorphic_v<P>)
            return ManagedCrossCast<System::Object*>(const_cast<P*>(result));
        else
            return BoxResult(result);
    }
    else
        return BoxResult(result);
}

template <auto Function>
struct Thunk;

template <class R, class... A, R (*Function)(A...)>
struct Thunk<Function>
{
    static constexpr bool kStatic = true;
    static const ManagedType* Return() { return TypeOf<R>(); }
    static std::vector<const ManagedType*> Parameters() { return {TypeOf<A>()...}; }
    template <size_t... I>
    static System::Object* Call(void** args, std::index_sequence<I...>)
    {
        (void)args;
        if constexpr (std::is_void_v<R>)
        {
            Function(ArgumentFrom<A>(args[I])...);
            return nullptr;
        }
        else
            return ResultToObject<R>(Function(ArgumentFrom<A>(args[I])...));
    }
    static System::Object* Invoke(const ManagedMethod*, void*, void** args)
    {
        return Call(args, std::index_sequence_for<A...>{});
    }
};

template <class R, class C, class... A>
struct MemberThunk
{
    static constexpr bool kStatic = false;
    static const ManagedType* Return() { return TypeOf<R>(); }
    static std::vector<const ManagedType*> Parameters() { return {TypeOf<A>()...}; }
    template <class F, size_t... I>
    static System::Object* Call(F function, C* self, void** args, std::index_sequence<I...>)
    {
        (void)args;
        if constexpr (std::is_void_v<R>)
        {
            (self->*function)(ArgumentFrom<A>(args[I])...);
            return nullptr;
        }
        else
            return ResultToObject<R>((self->*function)(ArgumentFrom<A>(args[I])...));
    }
};

template <class R, class C, class... A, R (C::*Function)(A...)>
struct Thunk<Function> : MemberThunk<R, C, A...>
{
    static System::Object* Invoke(const ManagedMethod*, void* target, void** args)
    {
        return MemberThunk<R, C, A...>::Call(Function, TargetFrom<C>(target), args, std::index_sequence_for<A...>{});
    }
#if defined(__GNUC__) && !defined(__clang__)
    // g++ resolves a member for its target's class (a virtual one to the
    // override) through its extraction of a bound member function pointer, so
    // a target without an override gets the member's body inline in the run.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wcast-function-type"
    using Direct = void (*)(C*);
    static ManagedBoundCall Bind(void* target)
    {
        C* const self = TargetFrom<C>(target);
        if (self == nullptr)
            return ManagedBoundCall{};
        const Direct function = (Direct)(self->*Function);
        return ManagedBoundCall{reinterpret_cast<void (*)(void*)>(function), self};
    }
    // Runs the member's body for a target whose bound function is the member
    // itself (no override); an abstract class's member may have no body.
    [[gnu::always_inline]] static bool RunInline(void (*const function)(void*), void* const self)
    {
        if constexpr (!std::is_abstract_v<C>)
        {
            const Direct member = (Direct)(Function);
            if (function == reinterpret_cast<void (*)(void*)>(member)) [[likely]]
            {
                member(static_cast<C*>(self));
                return true;
            }
        }
        return false;
    }
#pragma GCC diagnostic pop
#else
    // Every target of the method binds to this function with its class part;
    // a virtual member dispatches here to the target's override.
    static void CallBound(void* self)
    {
        (static_cast<C*>(self)->*Function)();
    }
    static ManagedBoundCall Bind(void* target)
    {
        C* const self = TargetFrom<C>(target);
        if (self == nullptr)
            return ManagedBoundCall{};
        return ManagedBoundCall{&CallBound, self};
    }
    // Runs the member call for an entry this method bound.
    [[gnu::always_inline]] static bool RunInline(void (*const function)(void*), void* const self)
    {
        if (function != &CallBound) [[unlikely]]
            return false;
        (static_cast<C*>(self)->*Function)();
        return true;
    }
#endif
    // See ManagedBoundRunner.
    static ManagedBoundRunEnd RunBound(ManagedCallFrameRun& run, const ManagedBoundEntries& entries, size_t index)
    {
        const ManagedMethod* const method = entries[index].method;
        run.Name(method);
        do
        {
            void (*const function)(void*) = entries[index].function;
            void* const self = entries[index].self;
            ++index;
            try
            {
                if (!RunInline(function, self))
                    function(self);
            }
            catch (const AotExceptionWrapper& wrapper)
            {
                return ManagedBoundRunEnd{index, wrapper.GetException()};
            }
        } while (index < entries.size() && entries[index].method == method && entries[index].function != nullptr);
        return ManagedBoundRunEnd{index, nullptr};
    }
    static ManagedCallBinder Binder()
    {
        if constexpr (std::is_void_v<R> && sizeof...(A) == 0)
            return &Bind;
        else
            return nullptr;
    }
    static ManagedBoundRunner Runner()
    {
        if constexpr (std::is_void_v<R> && sizeof...(A) == 0)
            return &RunBound;
        else
            return nullptr;
    }
};

template <class R, class C, class... A, R (C::*Function)(A...) const>
struct Thunk<Function> : MemberThunk<R, const C, A...>
{
    static System::Object* Invoke(const ManagedMethod*, void* target, void** args)
    {
        return MemberThunk<R, const C, A...>::Call(Function, TargetFrom<C>(target), args,
                                                   std::index_sequence_for<A...>{});
    }
};
} // namespace ManagedInvokeDetail

// Describes one class. Setting the parent and adding fields run the layout
// checks (ManagedClassLayout), which refuse a class the engine would misread.
// A managed constructor is the instance method ".ctor"
// (field initialisers run there, the C++ constructor only sets up the object);
// a static constructor is run through ManagedClassConstructor. Attribute() applies to the member added last, or to the
// class when no member was added yet.
class ManagedClassBuilder
{
public:
    explicit ManagedClassBuilder(ManagedClass* klass) : m_Class(klass) {}

    ManagedClassBuilder& Parent(ManagedClass* parent);
    ManagedClassBuilder& Interface(ManagedClass* interfaceClass);
    ManagedClassBuilder& Flags(uint32_t typeAttributes);
    ManagedClassBuilder& Nested(ManagedClass* declaringClass);
    // Instances get their Finalize run at the finalizer drain point.
    ManagedClassBuilder& Finalizer();
    ManagedClassBuilder& GenericDefinition();

    ManagedClassBuilder& Field(const char* name, size_t offset, const ManagedType* type,
                               uint16_t flags = kFieldAttributePublic);
    ManagedClassBuilder& StaticField(const char* name, void* address, const ManagedType* type,
                                     uint16_t flags = kFieldAttributePublic | kFieldAttributeStatic);
    ManagedClassBuilder& Method(const char* name, ManagedInvoker invoker, const ManagedType* returnType,
                                std::vector<const ManagedType*> parameters, uint16_t flags);
    // Signature, static-ness and invoker come from the C++ function.
    template <auto Function>
    ManagedClassBuilder& Method(const char* name, uint16_t flags = kMethodAttributePublic)
    {
        using T = ManagedInvokeDetail::Thunk<Function>;
        const uint16_t staticFlag = T::kStatic ? kMethodAttributeStatic : 0;
        Method(name, &T::Invoke, T::Return(), T::Parameters(), static_cast<uint16_t>(flags | staticFlag));
        if constexpr (requires { T::Binder(); })
            SetLastMethodBinder(T::Binder(), T::Runner());
        if constexpr (T::kStatic)
            SetLastMethodFunction(reinterpret_cast<const void*>(Function),
                                  ManagedCallSignature<decltype(Function)>::kText);
        return *this;
    }
    // Marks the method added last as an open generic method.
    ManagedClassBuilder& OpenGeneric();
    // Marks the method added last as one that steps its enumerator argument
    // (see ManagedMethod::stepsEnumerator).
    ManagedClassBuilder& StepsEnumerator();

    ManagedClassBuilder& Attribute(ManagedClass* attributeClass, System::Object* (*create)());
    template <class A>
    ManagedClassBuilder& Attribute()
    {
        return Attribute(A::s_Class, []() -> System::Object* { return ManagedNew<A>(); });
    }

    ManagedClass* Get() const { return m_Class; }

private:
    void SetLastMethodBinder(ManagedCallBinder binder, ManagedBoundRunner runner);
    void SetLastMethodFunction(const void* function, const char* signature);

    enum class Target
    {
        Class,
        Field,
        Method
    };
    ManagedClass* m_Class;
    Target m_Last = Target::Class;
};

// Creates a class in the image (not yet findable twice: a second registration
// of the same name returns the first class).
ManagedClass* ManagedClassCreate(ManagedImage* image, const char* nameSpace, const char* name);

template <class T>
System::Object* ManagedConstructInPlace(void* memory)
{
    return new (memory) T();
}

// A reference class backed by the C++ class T (which uses DEROZ_MANAGED_CLASS).
template <class T>
ManagedClassBuilder RegisterManagedClass(ManagedImage* image, const char* nameSpace, const char* name)
{
    ManagedClass* const klass = ManagedClassCreate(image, nameSpace, name);
    T::s_Class = klass;
    klass->instanceSize = sizeof(T);
    klass->byValue = ManagedType{TypeOf<T*>()->typeCode, false, TypeOf<T*>()->getClass};
    if constexpr (std::is_abstract_v<T>)
        klass->flags |= kTypeAttributeAbstract;
    else
        klass->construct = &ManagedConstructInPlace<T>;
    klass->cppPart = [](const System::Object* object) -> const void* { return dynamic_cast<const T*>(object); };
    ManagedClassBuilder builder(klass);
    if constexpr (!std::is_same_v<T, System::Object>)
        builder.Parent(System::Object::s_Class);
    return builder;
}

// An interface backed by the abstract C++ class T (with an s_Class slot).
template <class T>
ManagedClassBuilder RegisterManagedInterface(ManagedImage* image, const char* nameSpace, const char* name)
{
    ManagedClass* const klass = ManagedClassCreate(image, nameSpace, name);
    T::s_Class = klass;
    klass->flags |= kTypeAttributeInterface | kTypeAttributeAbstract;
    klass->byValue = ManagedType{kManagedTypeClass, false, &ManagedTypeDetail::ClassSlotOf<T>};
    return ManagedClassBuilder(klass);
}

ManagedClass* ManagedValueTypeBaseClass();
ManagedClass* ManagedEnumBaseClass();

// A value type (struct or primitive) backed by the plain C++ type T.
template <class T>
ManagedClassBuilder RegisterManagedValueType(ManagedImage* image, const char* nameSpace, const char* name)
{
    ManagedClass* const klass = ManagedClassCreate(image, nameSpace, name);
    g_ManagedValueClass<T> = klass;
    klass->isValueType = true;
    klass->flags |= kTypeAttributeSealed;
    klass->valueSize = sizeof(T);
    klass->instanceSize = static_cast<uint32_t>(kManagedObjectHeaderSize + sizeof(T));
    klass->byValue = ManagedType{TypeOf<T>()->typeCode, false, TypeOf<T>()->getClass};
    klass->hasReferences = !std::is_arithmetic_v<T> && !std::is_enum_v<T>;
    ManagedClassBuilder builder(klass);
    builder.Parent(std::is_enum_v<T> ? ManagedEnumBaseClass() : ManagedValueTypeBaseClass());
    if constexpr (std::is_enum_v<T>)
    {
        klass->isEnum = true;
        klass->enumBaseType = TypeOf<std::underlying_type_t<T>>();
    }
    return builder;
}
