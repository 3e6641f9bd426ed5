/*
 * Answers questions about script classes from the attributes in their metadata, and supplies the
 * out-of-line parts of two attribute helpers. The three queries share one pattern: run the class
 * statics, turn the managed type into its ManagedClass, then climb the parent links until
 * IsWalkEnd stops them. They differ in which match counts: the last one seen, all of them, or the
 * first. Marker attributes are recognised by class alone, while required components need the
 * attribute object itself for its type fields.
 */
#include "Managed/Engine/Core/Attributes.h"

#include <string>

#include "Managed/Engine/Core/TypeInferenceRuleAttribute.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedClassConstructor.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
using System::Type;

System::ArrayOf<SingleComponentAttribute*>* AttributeHelperEngine::s_SingleComponentAttributes = nullptr;
System::ArrayOf<RequiresComponentsAttribute*>* AttributeHelperEngine::s_RequiresComponentsAttributes = nullptr;
System::ArrayOf<RunInEditModeAttribute*>* AttributeHelperEngine::s_RunInEditModeAttributes = nullptr;

namespace
{
void RunAttributeHelperStatics()
{
    // New takes the element class, so s_Class of the three attribute classes has to be set before
    // this runs.
    AttributeHelperEngine::s_SingleComponentAttributes =
        System::ArrayOf<SingleComponentAttribute*>::From(System::Array::New(SingleComponentAttribute::s_Class, 1));
    AttributeHelperEngine::s_RequiresComponentsAttributes = System::ArrayOf<RequiresComponentsAttribute*>::From(
        System::Array::New(RequiresComponentsAttribute::s_Class, 1));
    AttributeHelperEngine::s_RunInEditModeAttributes =
        System::ArrayOf<RunInEditModeAttribute*>::From(System::Array::New(RunInEditModeAttribute::s_Class, 1));
}

// Only holds the function; the three queries ask for the run through EnsureStatics before they
// start to walk.
ManagedClassConstructor s_AttributeHelperStatics(&RunAttributeHelperStatics);

// Where every walk ends, unexamined.
bool IsWalkEnd(const ManagedClass* klass)
{
    // Null is the end for a class that does not derive from MonoBehaviour: its walk runs off the
    // top of the base chain.
    return klass == nullptr || klass == MonoBehaviour::s_Class;
}

// The custom-attribute query on the exact class, without inheritance.
bool HasAttribute(const ManagedClass* klass, const ManagedClass* attributeClass)
{
    for (const ManagedAttribute& attribute : klass->attributes)
    {
        // Looks at the attribute's class only; create() is not called, so the test makes no
        // attribute object.
        if (ManagedClassIsSubclassOf(attribute.klass, attributeClass, false))
            return true;
    }
    return false;
}

// Counts on past the first match, because GetRequiredComponents treats one attribute on a class
// differently from several.
template <class A>
int32_t CountAttributes(const ManagedClass* klass)
{
    int32_t count = 0;
    for (const ManagedAttribute& attribute : klass->attributes)
    {
        if (ManagedClassIsSubclassOf(attribute.klass, A::s_Class, false))
            ++count;
    }
    return count;
}

Type* TypeOfClass(ManagedClass* klass)
{
    return ManagedClassGetSystemType(klass);
}
} // namespace

void AttributeHelperEngine::EnsureStatics()
{
    s_AttributeHelperStatics.EnsureRun();
}

Type* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Type* type)
{
    EnsureStatics();
    // The base-most carrier wins: walk up and keep the last one seen.
    ManagedClass* found = nullptr;
    // No early exit, since a carrier may still follow higher up. If Derived and its base Base both
    // carry the attribute, found is Derived first, then Base, and Base is returned.
    for (ManagedClass* klass = ManagedClassFromSystemType(type); !IsWalkEnd(klass); klass = klass->parent)
    {
        if (HasAttribute(klass, SingleComponentAttribute::s_Class))
            found = klass;
    }
    return found != nullptr ? TypeOfClass(found) : nullptr;
}

System::ArrayOf<Type*>* AttributeHelperEngine::GetRequiredComponents(Type* type)
{
    EnsureStatics();
    ManagedClass* const start = ManagedClassFromSystemType(type);
    // When the first class of the walk that asks for components sits right
    // below MonoBehaviour and asks once, its three slots come as they are,
    // nulls included.
    ManagedClass* first = start;
    // Skips classes that ask for nothing. With Derived unmarked and its base marked, first stops
    // at the base.
    while (!IsWalkEnd(first) && CountAttributes<RequiresComponentsAttribute>(first) == 0)
        first = first->parent;
    if (!IsWalkEnd(first) && first->parent == MonoBehaviour::s_Class &&
        CountAttributes<RequiresComponentsAttribute>(first) == 1)
    {
        for (const ManagedAttribute& attribute : first->attributes)
        {
            if (!ManagedClassIsSubclassOf(attribute.klass, RequiresComponentsAttribute::s_Class, false))
                continue;
            auto* const required = static_cast<RequiresComponentsAttribute*>(attribute.create());
            // Fixed length 3: a single required type X gives {X, null, null}, so a caller has to
            // expect null elements.
            auto* const result = System::ArrayOf<Type*>::From(System::Array::New(Type::s_Class, 3));
            result->Data()[0] = required->m_Type0;
            result->Data()[1] = required->m_Type1;
            result->Data()[2] = required->m_Type2;
            return result;
        }
    }
    // Otherwise the named types, compact, the derived class's first: one walk
    // to count them, one to store them.
    System::ArrayOf<Type*>* result = nullptr;
    // The first pass has no array and only counts; the second fills it. If Derived asks for X and
    // Y and its base for Y, the count is 3 and the result {X, Y, Y}: duplicates stay.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Starts at zero in both passes, as a total in the first and as the write index in the
        // second. Both passes have to meet the same non-null types, because the first one sets the
        // array's length.
        int32_t count = 0;
        bool anyAttribute = false;
        for (ManagedClass* klass = start; !IsWalkEnd(klass); klass = klass->parent)
        {
            for (const ManagedAttribute& attribute : klass->attributes)
            {
                if (!ManagedClassIsSubclassOf(attribute.klass, RequiresComponentsAttribute::s_Class, false))
                    continue;
                anyAttribute = true;
                auto* const required = static_cast<RequiresComponentsAttribute*>(attribute.create());
                for (Type* const requiredType : {required->m_Type0, required->m_Type1, required->m_Type2})
                {
                    if (requiredType == nullptr)
                        continue;
                    if (result != nullptr)
                        result->Data()[count] = requiredType;
                    ++count;
                }
            }
        }
        // Null means no attribute at all. Attributes whose three types are all null still give an
        // array, of length 0.
        if (!anyAttribute)
            return nullptr;
        if (result == nullptr)
            result = System::ArrayOf<Type*>::From(System::Array::New(Type::s_Class, static_cast<uintptr_t>(count)));
        else
            break;
    }
    return result;
}

bool AttributeHelperEngine::CheckIsEditorScript(Type* type)
{
    EnsureStatics();
    for (ManagedClass* klass = ManagedClassFromSystemType(type); !IsWalkEnd(klass); klass = klass->parent)
    {
        // The nearest marked class settles the answer, so the walk can stop here.
        if (HasAttribute(klass, RunInEditModeAttribute::s_Class))
            return true;
    }
    return false;
}

bool ParameterDefaultAttribute::Equals(System::Object* other)
{
    if (other == nullptr || !ManagedClassIsSubclassOf(ManagedObjectGetClass(other), s_Class, false))
        return false;
    System::Object* const otherValue = static_cast<ParameterDefaultAttribute*>(other)->m_Value;
    // A null value equals only another null value; a non-null one decides through its own Equals,
    // which may be handed null.
    if (m_Value == nullptr)
        return otherValue == nullptr;
    return m_Value->Equals(otherValue);
}

int32_t ParameterDefaultAttribute::GetHashCode()
{
    return m_Value != nullptr ? m_Value->GetHashCode() : System::Attribute::GetHashCode();
}
} // namespace DerozEngine

System::String* DerozEngineInternal::TypeInferenceRuleText(const TypeInferenceRules rule)
{
    switch (rule)
    {
    case TypeInferenceRules::TypeReferencedByFirstArgument:
        return System::String::NewUtf8("TypeReferencedByFirstArgument");
    case TypeInferenceRules::TypeReferencedBySecondArgument:
        return System::String::NewUtf8("TypeReferencedBySecondArgument");
    case TypeInferenceRules::ArrayOfTypeReferencedByFirstArgument:
        return System::String::NewUtf8("ArrayOfTypeReferencedByFirstArgument");
    case TypeInferenceRules::TypeOfFirstArgument:
        return System::String::NewUtf8("TypeOfFirstArgument");
    }
    // Reached by a value that matches no label; its number becomes the text, as .NET's
    // Enum.ToString does for unnamed values.
    const std::string number = std::to_string(static_cast<int32_t>(rule));
    return System::String::NewUtf8(number.data(), number.size());
}
