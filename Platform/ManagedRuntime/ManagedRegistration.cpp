/*
 * Fills in a ManagedClass step by step through chained calls that each return the builder. Members
 * are allocated here and appended to the class's lists, and later calls refine the newest entry,
 * so the order of calls matters. Changes to the parent, instance fields and methods also advance a
 * shared layout counter, and the parent and field steps run layout checks. The builder keeps only
 * the class pointer and the kind of member added last, which decides where an attribute goes.
 */
#include "Platform/ManagedRuntime/ManagedRegistration.h"

#include "Platform/ManagedRuntime/ManagedClassLayout.h"
#include "Platform/ManagedRuntime/SystemType.h"

ManagedClassBuilder& ManagedClassBuilder::Parent(ManagedClass* parent)
{
    // RegisterManagedClass has already set System::Object as parent, so a further call replaces
    // it.
    m_Class->parent = parent;
    // The increment follows the write with release order, so a thread that reads the new count
    // with acquire also sees the new parent.
    gManagedLayoutEpoch.fetch_add(1, std::memory_order_release);
    // The flag is copied at this moment; a finalizer registered on the parent afterwards does not
    // reach this class.
    if (parent != nullptr && parent->hasFinalizer)
        m_Class->hasFinalizer = true;
    ManagedClassCheckLayout(m_Class);
    return *this;
}

ManagedClassBuilder& ManagedClassBuilder::Interface(ManagedClass* interfaceClass)
{
    m_Class->interfaces.push_back(interfaceClass);
    return *this;
}

ManagedClassBuilder& ManagedClassBuilder::Flags(const uint32_t typeAttributes)
{
    // Assigns the whole word, so abstract, sealed or interface bits set by the registration
    // templates remain only if typeAttributes contains them.
    m_Class->flags = typeAttributes;
    return *this;
}

ManagedClassBuilder& ManagedClassBuilder::Nested(ManagedClass* declaringClass)
{
    ManagedImage* const image = m_Class->image;
    // The old key is built from the class's current namespace, so it must be erased before
    // nameSpace is overwritten below. Nesting Inner in Game.Outer moves the entry from
    // "Game.Inner" to "Game.Outer/Inner".
    image->classesByName.erase(m_Class->nameSpace + "." + m_Class->name);
    m_Class->declaringClass = declaringClass;
    m_Class->nameSpace = declaringClass->nameSpace;
    m_Class->fullName = declaringClass->fullName + "/" + m_Class->name;
    image->classesByName.emplace(declaringClass->nameSpace + "." + declaringClass->name + "/" + m_Class->name, m_Class);
    return *this;
}

ManagedClassBuilder& ManagedClassBuilder::Finalizer()
{
    m_Class->hasFinalizer = true;
    return *this;
}

ManagedClassBuilder& ManagedClassBuilder::GenericDefinition()
{
    m_Class->isGenericDefinition = true;
    // Drops the construct function that RegisterManagedClass installed for a concrete C++ type.
    m_Class->construct = nullptr;
    return *this;
}

ManagedClassBuilder& ManagedClassBuilder::Field(const char* name, const size_t offset, const ManagedType* type,
                                                const uint16_t flags)
{
    ManagedField* const field = new ManagedField();
    field->name = name;
    field->parent = m_Class;
    field->type = type;
    // Value types report offsets as in their boxed form, header included.
    field->offset = static_cast<uint32_t>(offset + (m_Class->isValueType ? kManagedObjectHeaderSize : 0));
    field->flags = flags;
    m_Class->fields.push_back(field);
    gManagedLayoutEpoch.fetch_add(1, std::memory_order_release);
    m_Last = Target::Field;
    ManagedClassCheckFieldOffset(m_Class, name, field->offset);
    return *this;
}

ManagedClassBuilder& ManagedClassBuilder::StaticField(const char* name, void* address, const ManagedType* type,
                                                      const uint16_t flags)
{
    ManagedField* const field = new ManagedField();
    field->name = name;
    field->parent = m_Class;
    field->type = type;
    // The static bit is added even when the caller's flags leave it out. The field is found
    // through its address, so no offset is set or checked.
    field->flags = static_cast<uint16_t>(flags | kFieldAttributeStatic);
    field->staticAddress = address;
    m_Class->fields.push_back(field);
    m_Last = Target::Field;
    return *this;
}

ManagedClassBuilder& ManagedClassBuilder::Method(const char* name, const ManagedInvoker invoker,
                                                 const ManagedType* returnType,
                                                 std::vector<const ManagedType*> parameters, const uint16_t flags)
{
    ManagedMethod* const method = new ManagedMethod();
    method->name = name;
    method->klass = m_Class;
    method->parameters = std::move(parameters);
    method->returnType = returnType;
    method->flags = flags;
    method->invoker = invoker;
    m_Class->methods.push_back(method);
    gManagedLayoutEpoch.fetch_add(1, std::memory_order_release);
    m_Last = Target::Method;
    return *this;
}

void ManagedClassBuilder::SetLastMethodBinder(const ManagedCallBinder binder, const ManagedBoundRunner runner)
{
    // Refers to the newest method, so this must run after Method has appended one. Both pointers
    // are null unless the member takes no arguments and returns void.
    m_Class->methods.back()->bindCall = binder;
    m_Class->methods.back()->runBound = runner;
}

void ManagedClassBuilder::SetLastMethodFunction(const void* const function, const char* const signature)
{
    m_Class->methods.back()->staticFunction = function;
    m_Class->methods.back()->staticSignature = signature;
    // Keeps the invoker as it is now; a later change to the method's invoker leaves this copy
    // alone.
    m_Class->methods.back()->staticFunctionInvoker = m_Class->methods.back()->invoker;
}

ManagedClassBuilder& ManagedClassBuilder::OpenGeneric()
{
    // Does nothing when the class has no methods; fields added in between do not matter.
    if (!m_Class->methods.empty())
        m_Class->methods.back()->isGenericDefinition = true;
    return *this;
}

ManagedClassBuilder& ManagedClassBuilder::StepsEnumerator()
{
    if (!m_Class->methods.empty())
    {
        m_Class->methods.back()->stepsEnumerator = true;
        gManagedLayoutEpoch.fetch_add(1, std::memory_order_release);
    }
    return *this;
}

ManagedClassBuilder& ManagedClassBuilder::Attribute(ManagedClass* attributeClass, System::Object* (*create)())
{
    // The create function is only stored here; no attribute object is made during registration.
    const ManagedAttribute attribute{attributeClass, create};
    // m_Last never returns to Class, so class attributes have to come before the first field or
    // method.
    if (m_Last == Target::Field)
    {
        ManagedField* const field = m_Class->fields.back();
        field->attributes.push_back(attribute);
        // A pseudo-custom attribute: the metadata records it as a field flag.
        if (attributeClass != nullptr && attributeClass == System::NonSerializedAttribute::s_Class)
            field->flags |= kFieldAttributeNotSerialized;
    }
    else if (m_Last == Target::Method)
        m_Class->methods.back()->attributes.push_back(attribute);
    else
        m_Class->attributes.push_back(attribute);
    return *this;
}
