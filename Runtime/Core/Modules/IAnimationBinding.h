#pragma once

#include <cstdint>
#include <string>

class IAnimationBinding;
class Object;

// What a clip animates: the path hash of the target game object below the
// animated root, the attribute (a hash, or a number a custom binding gives
// it), the script, the component class, the custom type and whether the
// curve switches object references. 24 bytes in a stream, the script as an
// object reference.
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    int32_t scriptInstanceID = 0;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    // Defined with the animation clip's records (Runtime/Animation/GenericBinding.h).
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A binding resolved against one target: for custom bindings the word holds
// whatever the binding stored when it bound (a material slot, a property
// index with the attribute's top bits).
struct CurveTarget
{
    void* bindingData;
    int32_t kind;
    IAnimationBinding* customBinding;
    Object* targetObject;
};

// Bound value types of Bind besides the class ID an object-reference curve
// refers to.
constexpr int32_t kAnimationNotBound = -1;
constexpr int32_t kAnimationBoundBool = 100001;
constexpr int32_t kAnimationBoundFloat = 100002;

// The animation of a property a subsystem handles itself, one stateless
// instance per custom type (IAnimation::RegisterAnimationBinding). The
// animation system calls it on the main thread.
class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;

    virtual float ReadFloat(const CurveTarget& target) const = 0;
    virtual void WriteFloat(const CurveTarget& target, float value) const = 0;
    virtual void WriteObjectReference(const CurveTarget& target, int32_t instanceID) const = 0;
    virtual int32_t ReadObjectReference(const CurveTarget& target) const = 0;
    // Fills binding.attribute from a property path; false when the path is
    // not this binding's.
    virtual bool ParseAttribute(const char* path, bool isObjectReference, GenericBinding& binding) const = 0;
    // The bound value type, or kAnimationNotBound; may store its binding
    // data in *bindingData.
    virtual int32_t Bind(Object& component, const GenericBinding& binding, void** bindingData) const = 0;
    // The serialized property name of a bound attribute; none of the
    // engine's bindings names one, so empty by default.
    virtual std::string GetSerializedPropertyName(const GenericBinding& binding) const
    {
        (void)binding;
        return std::string();
    }
};
