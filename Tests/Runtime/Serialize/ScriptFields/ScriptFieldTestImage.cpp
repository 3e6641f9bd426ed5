#include "Tests/Runtime/Serialize/ScriptFields/ScriptFieldTestImage.h"

#include <cstring>
#include <deque>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Core/SerializePrivateVariables.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/RectOffset.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

namespace ScriptFieldTests
{
namespace
{
constexpr uint16_t kPublic = kFieldAttributePublic;
constexpr uint16_t kPrivate = kFieldAttributePrivate;
// Carried by the classes that are nested in scripts as data; the scripts themselves derive from
// MonoBehaviour and are registered without it.
constexpr uint32_t kSerializableClass = kTypeAttributePublic | kTypeAttributeSerializable;

bool s_Registered = false;
// Null until RegisterTransferClasses creates the class; LongNamedClass hands it out.
ManagedClass* s_LongNamedClass = nullptr;

// The native values the stand-ins wrap live for the process, reachable from
// here (the collector's heap is not scanned for leaks).
template <class Native>
Native* NewNative()
{
    // Each Native type has a deque of its own. Growing a deque at its end leaves existing elements
    // where they are, so pointers handed out earlier stay valid; a vector would move its elements
    // when it grows.
    static std::deque<Native> natives;
    return &natives.emplace_back();
}

// Registers one level of the chain under a name with its number, such as Chain3 for N = 3. m_Next
// needs the class of the following level, which RegisterChains provides by its order.
template <int N>
void RegisterChain(ManagedImage* image)
{
    using Node = Chain<N>;
    const std::string name = "Chain" + std::to_string(N);
    RegisterManagedClass<Node>(image, "ScriptFieldTests", name.c_str())
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(Node, m_Value))
        .Field(DEROZ_FIELD(Node, m_Values))
        .Field(DEROZ_FIELD(Node, m_Next));
}

// For the sequence 0 to 8 the expression 9 - N gives 9, 8 and so on down to 1. A fold over the
// comma operator runs from left to right, so the order is guaranteed.
template <int... N>
void RegisterChains(ManagedImage* image, std::integer_sequence<int, N...>)
{
    // The deepest first: a field's type resolves its class when it is read.
    (RegisterChain<9 - N>(image), ...);
}

// The engine side of the rect offset wrapper: a native record per wrapper,
// its pointer in the wrapper's first field; the records live for the process.
void StandInRectOffsetInit(DerozEngine::RectOffset* offset)
{
    void* const record = NewNative<::RectOffset>();
    // Copies the pointer itself, not the record, to byte 16 of the wrapper, where its first field
    // starts. The offset has to follow the wrapper's layout if that changes.
    std::memcpy(reinterpret_cast<uint8_t*>(offset) + 16, &record, sizeof(record));
}

// Does nothing because the deque in NewNative owns the record; deleting it here would destroy an
// element the deque still holds.
void StandInRectOffsetCleanup(DerozEngine::RectOffset*)
{
}

// The curve's native side: an empty native curve per managed curve, kept for
// the process like the offset records.
void StandInCurveInit(DerozEngine::AnimationCurve* curve, System::ArrayOf<DerozEngine::Keyframe>*)
{
    // The keyframes passed in are ignored, so a managed curve starts empty whatever keys it was
    // constructed with.
    curve->m_Ptr = NewNative<::AnimationCurve>();
}

// Empty for the same reason as the offset cleanup: the native curve belongs to its deque.
void StandInCurveCleanup(DerozEngine::AnimationCurve*)
{
}

// The gradient's native side: a default gradient per managed gradient, kept
// for the process like the offset records.
void StandInGradientInit(DerozEngine::Gradient* gradient)
{
    gradient->m_Ptr = NewNative<::Gradient>();
}

// The native gradient stays in its deque, so there is nothing to release.
void StandInGradientCleanup(DerozEngine::Gradient*)
{
}

void RegisterStandIns()
{
    // Managed constructors reach these functions by name, so the strings must match the names the
    // wrappers call, and the calls must be registered before a wrapper is created.
    RegisterInternalCall("DerozEngine.RectOffset::Init", &StandInRectOffsetInit);
    RegisterInternalCall("DerozEngine.RectOffset::Cleanup", &StandInRectOffsetCleanup);
    RegisterInternalCall("DerozEngine.AnimationCurve::Init", &StandInCurveInit);
    RegisterInternalCall("DerozEngine.AnimationCurve::Cleanup", &StandInCurveCleanup);
    RegisterInternalCall("DerozEngine.Gradient::Init", &StandInGradientInit);
    RegisterInternalCall("DerozEngine.Gradient::Cleanup", &StandInGradientCleanup);
    // An image separate from the test scripts' one, with the engine's file name, so the classes
    // below count as engine classes.
    ManagedImage* const image = ManagedImageCreate("ScriptFieldEngineStandIns", "DerozEngine.dll");
    // m_Ptr is private and carries no SerializeField. The constructor and
    // InternalOnAfterDeserialize are registered by name so that native code can look them up.
    RegisterManagedClass<ManagedGUIStyle>(image, "DerozEngine", "GUIStyle")
        .Flags(kSerializableClass | kTypeAttributeSealed)
        .Field("m_Ptr", offsetof(ManagedGUIStyle, m_Ptr), TypeOf<void*>(), kPrivate)
        .Method<&ManagedGUIStyle::Construct>(".ctor")
        .Method<&ManagedGUIStyle::InternalOnAfterDeserialize>("InternalOnAfterDeserialize");
    // Deriving from DerozEngine.Object makes fields of this type references to objects instead of
    // nested data. The parent's s_Class is read here, so the engine image must be registered
    // first.
    RegisterManagedClass<Texture2D>(image, "DerozEngine", "Texture2D").Parent(DerozEngine::Object::s_Class);
    RegisterManagedClass<AudioClip>(image, "DerozEngine", "AudioClip").Parent(DerozEngine::Object::s_Class);
}

void RegisterSelectionClasses(ManagedImage* image)
{
    using DerozEngine::MonoBehaviour;
    using DerozEngine::SerializeField;
    // An Attribute call applies to the field registered just before it: SerializeField belongs to
    // m_Marked and NonSerialized to m_NotSerialized. Moving one of these lines changes which
    // fields are serialized.
    RegisterManagedClass<FilterScript>(image, "ScriptFieldTests", "FilterScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(FilterScript, m_Public), kPublic)
        .Field(DEROZ_FIELD(FilterScript, m_Private), kPrivate)
        .Field(DEROZ_FIELD(FilterScript, m_Marked), kPrivate)
        .Attribute<SerializeField>()
        .StaticField("s_Static", &FilterScript::s_Static, TypeOf<int32_t>())
        .Field(DEROZ_FIELD(FilterScript, m_ReadOnly), kPublic | kFieldAttributeInitOnly)
        .Field(DEROZ_FIELD(FilterScript, m_NotSerialized), kPublic)
        .Attribute<System::NonSerializedAttribute>()
        .StaticField("kConstant", &FilterScript::s_Constant, TypeOf<int32_t>(),
                     kPublic | kFieldAttributeStatic | kFieldAttributeLiteral)
        .Field("<Dotted>k__BackingField.m_Dotted", offsetof(FilterScript, m_Dotted), TypeOf<int32_t>(), kPublic);

    // m_BasePrivate has no attribute and m_BaseMarked has SerializeField, so the pair shows
    // whether a derived class's SerializePrivateVariables reaches into its base.
    RegisterManagedClass<PrivateBase>(image, "ScriptFieldTests", "PrivateBase")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(PrivateBase, m_BasePrivate), kPrivate)
        .Field(DEROZ_FIELD(PrivateBase, m_BaseMarked), kPrivate)
        .Attribute<SerializeField>();
    // With no field registered yet, the attribute applies to the class itself. It has to stay
    // ahead of the Field call.
    RegisterManagedClass<PrivateVariablesScript>(image, "ScriptFieldTests", "PrivateVariablesScript")
        .Parent(PrivateBase::s_Class)
        .Attribute<DerozEngine::SerializePrivateVariables>()
        .Field(DEROZ_FIELD(PrivateVariablesScript, m_Private), kPrivate);

    RegisterManagedClass<OrderBase>(image, "ScriptFieldTests", "OrderBase")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(OrderBase, m_B));
    RegisterManagedClass<OrderDerived>(image, "ScriptFieldTests", "OrderDerived")
        .Parent(OrderBase::s_Class)
        .Field(DEROZ_FIELD(OrderDerived, m_C));
    // PlainA, PlainB and PlainC derive from one another and add one field each, so a PlainC field
    // flattens to m_A, m_B2, m_C2.
    RegisterManagedClass<PlainA>(image, "ScriptFieldTests", "PlainA")
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(PlainA, m_A));
    RegisterManagedClass<PlainB>(image, "ScriptFieldTests", "PlainB")
        .Flags(kSerializableClass)
        .Parent(PlainA::s_Class)
        .Field(DEROZ_FIELD(PlainB, m_B2));
    RegisterManagedClass<PlainC>(image, "ScriptFieldTests", "PlainC")
        .Flags(kSerializableClass)
        .Parent(PlainB::s_Class)
        .Field(DEROZ_FIELD(PlainC, m_C2));

    // The class exists as soon as RegisterManagedClass returns, so the m_Next field can already
    // name its own class.
    RegisterManagedClass<SelfReferencingNode>(image, "ScriptFieldTests", "SelfReferencingNode")
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(SelfReferencingNode, m_Value))
        .Field(DEROZ_FIELD(SelfReferencingNode, m_Next))
        .Field(DEROZ_FIELD(SelfReferencingNode, m_Callback));
    RegisterManagedClass<SelfScript>(image, "ScriptFieldTests", "SelfScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(SelfScript, m_Plain))
        .Field(DEROZ_FIELD(SelfScript, m_Node))
        .Field(DEROZ_FIELD(SelfScript, m_Other));

    // Has the namespace and name of the collections list but lives in the test image, so the image
    // is what tells the two apart. It is serialized as a nested class with one field, m_Count.
    RegisterManagedClass<ForeignList>(image, "System.Collections.Generic", "List`1")
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(ForeignList, m_Count));
    // The engine image may have made List<int> already.
    if (System::Collections::Generic::List<int32_t>::s_Class == nullptr)
        RegisterManagedListInstance<int32_t>();
    // The list of int arrays needs its class before ArrayKindsScript registers m_ListOfArrays.
    RegisterManagedListInstance<ArrayOf<int32_t>*>();
    // Static because the field below is given its address, which must stay valid after this
    // function returns. The 2 is the rank, which makes this a rectangular array and not an array
    // of arrays.
    static const ManagedType rectangularType{kManagedTypeArray, false, nullptr,
                                             ManagedArrayClassOf(ManagedClassOf<int32_t>(), 2)};
    RegisterManagedClass<ArrayKindsScript>(image, "ScriptFieldTests", "ArrayKindsScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ArrayKindsScript, m_List))
        .Field(DEROZ_FIELD(ArrayKindsScript, m_Jagged))
        .Field("m_Rectangular", offsetof(ArrayKindsScript, m_Rectangular), &rectangularType)
        .Field(DEROZ_FIELD(ArrayKindsScript, m_Foreign))
        .Field(DEROZ_FIELD(ArrayKindsScript, m_ListOfArrays));

    // Produces Chain1 to Chain9, one level more than the eight that serialization follows, so that
    // ChainScript runs into the depth limit.
    RegisterChains(image, std::make_integer_sequence<int, 9>());
    RegisterManagedClass<ChainScript>(image, "ScriptFieldTests", "ChainScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ChainScript, m_First));

    // Registered in two steps because the types need each other: the list class needs TreeNode,
    // and m_Children needs the list class. The fields are therefore added through a second builder
    // once both exist.
    RegisterManagedClass<TreeNode>(image, "ScriptFieldTests", "TreeNode").Flags(kSerializableClass);
    RegisterManagedListInstance<TreeNode*>();
    ManagedClassBuilder(TreeNode::s_Class)
        .Field(DEROZ_FIELD(TreeNode, m_Value))
        .Field(DEROZ_FIELD(TreeNode, m_Children));
    RegisterManagedClass<TreeScript>(image, "ScriptFieldTests", "TreeScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(TreeScript, m_Roots));

    RegisterManagedValueType<IntEnum>(image, "ScriptFieldTests", "IntEnum");
    RegisterManagedValueType<ByteEnum>(image, "ScriptFieldTests", "ByteEnum");
    RegisterManagedValueType<ShortEnum>(image, "ScriptFieldTests", "ShortEnum");
    // The two fields over the unsupported enum stand first and last, so the selection has to skip
    // one and still go on to m_Int and m_Byte.
    RegisterManagedClass<EnumScript>(image, "ScriptFieldTests", "EnumScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(EnumScript, m_Short))
        .Field(DEROZ_FIELD(EnumScript, m_Int))
        .Field(DEROZ_FIELD(EnumScript, m_Byte))
        .Field(DEROZ_FIELD(EnumScript, m_Shorts));

    // Methods that implement an interface are virtual in managed metadata, and calls through
    // ISerializationCallbackReceiver rely on that.
    constexpr uint16_t kInterfaceMethod = kMethodAttributePublic | kMethodAttributeVirtual;
    using DerozEngine::ISerializationCallbackReceiver;
    // Implements the callback interface as nested data, while CallbackOuter does so as a script.
    // Together they show the order of outer and inner callbacks.
    RegisterManagedClass<CallbackInner>(image, "ScriptFieldTests", "CallbackInner")
        .Flags(kSerializableClass)
        .Interface(ISerializationCallbackReceiver::s_Class)
        .Field(DEROZ_FIELD(CallbackInner, m_Value))
        .Method<&CallbackInner::OnBeforeSerialize>("OnBeforeSerialize", kInterfaceMethod)
        .Method<&CallbackInner::OnAfterDeserialize>("OnAfterDeserialize", kInterfaceMethod);
    RegisterManagedClass<CallbackOuter>(image, "ScriptFieldTests", "CallbackOuter")
        .Parent(MonoBehaviour::s_Class)
        .Interface(ISerializationCallbackReceiver::s_Class)
        .Field(DEROZ_FIELD(CallbackOuter, m_Value))
        .Field(DEROZ_FIELD(CallbackOuter, m_Inner))
        .Method<&CallbackOuter::OnBeforeSerialize>("OnBeforeSerialize", kInterfaceMethod)
        .Method<&CallbackOuter::OnAfterDeserialize>("OnAfterDeserialize", kInterfaceMethod);
    RegisterManagedClass<ThrowingInner>(image, "ScriptFieldTests", "ThrowingInner")
        .Flags(kSerializableClass)
        .Interface(ISerializationCallbackReceiver::s_Class)
        .Field(DEROZ_FIELD(ThrowingInner, m_Value))
        .Method<&ThrowingInner::OnBeforeSerialize>("OnBeforeSerialize", kInterfaceMethod)
        .Method<&ThrowingInner::OnAfterDeserialize>("OnAfterDeserialize", kInterfaceMethod);
    // m_After comes behind m_First, so a read that stopped at the exception would leave it unset.
    RegisterManagedClass<ThrowingScript>(image, "ScriptFieldTests", "ThrowingScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ThrowingScript, m_First))
        .Field(DEROZ_FIELD(ThrowingScript, m_After));
}

// Called from RegisterTransferClasses after its own classes, so the types registered there can be
// used in these layouts.
void RegisterConvertingReadClasses(ManagedImage* image)
{
    using DerozEngine::MonoBehaviour;
    RegisterManagedClass<SizelessInner>(image, "ScriptFieldTests", "SizelessInner")
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(SizelessInner, m_Value));
    // The field is named Array by hand, but its type is a single SizelessInner and not an array.
    RegisterManagedClass<SizelessArray>(image, "ScriptFieldTests", "SizelessArray")
        .Flags(kSerializableClass)
        .Field("Array", offsetof(SizelessArray, m_Array), TypeOf<SizelessInner*>(), kPublic);
    RegisterManagedClass<PartialStyle>(image, "ScriptFieldTests", "PartialStyle")
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(PartialStyle, m_Name))
        .Field(DEROZ_FIELD(PartialStyle, m_FontSize));

    using S = StoredLayoutScript;
    // Field order is part of the stored layout, as commands follow registration order.
    // ConvertedLayoutScript has to be changed along with this class where the two are meant to
    // correspond.
    RegisterManagedClass<S>(image, "ScriptFieldTests", "StoredLayoutScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(S, m_A))
        .Field(DEROZ_FIELD(S, m_B))
        .Field(DEROZ_FIELD(S, m_C))
        .Field(DEROZ_FIELD(S, m_IntToFloat))
        .Field(DEROZ_FIELD(S, m_FloatToInt))
        .Field(DEROZ_FIELD(S, m_LongToInt))
        .Field(DEROZ_FIELD(S, m_DoubleToFloat))
        .Field(DEROZ_FIELD(S, m_IntToBool))
        .Field(DEROZ_FIELD(S, m_IntToString))
        .Field(DEROZ_FIELD(S, m_StringToInt))
        .Field(DEROZ_FIELD(S, m_Point))
        .Field(DEROZ_FIELD(S, m_Same))
        .Field(DEROZ_FIELD(S, m_Grown))
        .Field(DEROZ_FIELD(S, m_Shorts))
        .Field(DEROZ_FIELD(S, m_Leaves))
        .Field(DEROZ_FIELD(S, m_Style))
        .Field(DEROZ_FIELD(S, m_Layers));

    using C = ConvertedLayoutScript;
    // Compared with StoredLayoutScript, m_C has moved to the front, m_B is gone, m_D is new and
    // three m_Absent fields are added at the end. The names from m_IntToFloat to m_Layers are in
    // both classes, in the same order.
    RegisterManagedClass<C>(image, "ScriptFieldTests", "ConvertedLayoutScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(C, m_C))
        .Field(DEROZ_FIELD(C, m_A))
        .Field(DEROZ_FIELD(C, m_D))
        .Field(DEROZ_FIELD(C, m_IntToFloat))
        .Field(DEROZ_FIELD(C, m_FloatToInt))
        .Field(DEROZ_FIELD(C, m_LongToInt))
        .Field(DEROZ_FIELD(C, m_DoubleToFloat))
        .Field(DEROZ_FIELD(C, m_IntToBool))
        .Field(DEROZ_FIELD(C, m_IntToString))
        .Field(DEROZ_FIELD(C, m_StringToInt))
        .Field(DEROZ_FIELD(C, m_Point))
        .Field(DEROZ_FIELD(C, m_Same))
        .Field(DEROZ_FIELD(C, m_Grown))
        .Field(DEROZ_FIELD(C, m_Shorts))
        .Field(DEROZ_FIELD(C, m_Leaves))
        .Field(DEROZ_FIELD(C, m_Style))
        .Field(DEROZ_FIELD(C, m_Layers))
        .Field(DEROZ_FIELD(C, m_AbsentList))
        .Field(DEROZ_FIELD(C, m_AbsentArray))
        .Field(DEROZ_FIELD(C, m_AbsentNested));

    RegisterManagedClass<StoredReferenceScript>(image, "ScriptFieldTests", "StoredReferenceScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(StoredReferenceScript, m_Texture))
        .Field(DEROZ_FIELD(StoredReferenceScript, m_Clip));
}

void RegisterRemapClasses(ManagedImage* image)
{
    using DerozEngine::ISerializationCallbackReceiver;
    using DerozEngine::MonoBehaviour;
    constexpr uint16_t kInterfaceMethod = kMethodAttributePublic | kMethodAttributeVirtual;
    // Holds no object references, so its command list for a pointer remap is empty.
    RegisterManagedClass<PlainRemapScript>(image, "ScriptFieldTests", "PlainRemapScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(PlainRemapScript, m_Int))
        .Field(DEROZ_FIELD(PlainRemapScript, m_Text))
        .Field(DEROZ_FIELD(PlainRemapScript, m_Position));
    // Has the same three fields as PlainRemapScript plus the callback interface, so its remap list
    // consists of the two callback commands alone.
    RegisterManagedClass<PlainCallbackScript>(image, "ScriptFieldTests", "PlainCallbackScript")
        .Parent(MonoBehaviour::s_Class)
        .Interface(ISerializationCallbackReceiver::s_Class)
        .Field(DEROZ_FIELD(PlainCallbackScript, m_Int))
        .Field(DEROZ_FIELD(PlainCallbackScript, m_Text))
        .Field(DEROZ_FIELD(PlainCallbackScript, m_Position))
        .Method<&PlainCallbackScript::OnBeforeSerialize>("OnBeforeSerialize", kInterfaceMethod)
        .Method<&PlainCallbackScript::OnAfterDeserialize>("OnAfterDeserialize", kInterfaceMethod);
    // Mixes a plain int with a reference; a pointer remap visits m_Texture and skips m_Count.
    RegisterManagedClass<ReferenceHolder>(image, "ScriptFieldTests", "ReferenceHolder")
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(ReferenceHolder, m_Count))
        .Field(DEROZ_FIELD(ReferenceHolder, m_Texture));
    // Both list classes must exist before RemapScript registers m_TextureList and m_Styles.
    RegisterManagedListInstance<Texture2D*>();
    RegisterManagedListInstance<ManagedGUIStyle*>();
    // The remap tests index into the recorded references, so they depend on this order: m_Texture
    // is seen first, the styles next and the holder's texture last. A reference field added in
    // between shifts those indexes.
    RegisterManagedClass<RemapScript>(image, "ScriptFieldTests", "RemapScript")
        .Parent(MonoBehaviour::s_Class)
        .Interface(ISerializationCallbackReceiver::s_Class)
        .Field(DEROZ_FIELD(RemapScript, m_Plain))
        .Field(DEROZ_FIELD(RemapScript, m_Texture))
        .Field(DEROZ_FIELD(RemapScript, m_Textures))
        .Field(DEROZ_FIELD(RemapScript, m_TextureList))
        .Field(DEROZ_FIELD(RemapScript, m_Styles))
        .Field(DEROZ_FIELD(RemapScript, m_Holder))
        .Method<&RemapScript::OnBeforeSerialize>("OnBeforeSerialize", kInterfaceMethod)
        .Method<&RemapScript::OnAfterDeserialize>("OnAfterDeserialize", kInterfaceMethod);
}

void RegisterTransferClasses(ManagedImage* image)
{
    using DerozEngine::MonoBehaviour;
    // The serialized bytes follow this order, so moving a field changes the stream and the place
    // of its padding.
    RegisterManagedClass<GoldenScript>(image, "ScriptFieldTests", "GoldenScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(GoldenScript, m_Flag))
        .Field(DEROZ_FIELD(GoldenScript, m_A))
        .Field(DEROZ_FIELD(GoldenScript, m_B))
        .Field(DEROZ_FIELD(GoldenScript, m_Text))
        .Field(DEROZ_FIELD(GoldenScript, m_Matrix))
        .Field(DEROZ_FIELD(GoldenScript, m_List))
        .Field(DEROZ_FIELD(GoldenScript, m_Empty))
        .Field(DEROZ_FIELD(GoldenScript, m_Null))
        .Field(DEROZ_FIELD(GoldenScript, m_Bytes))
        .Field(DEROZ_FIELD(GoldenScript, m_Shorts))
        .Field(DEROZ_FIELD(GoldenScript, m_NoInts))
        .Field(DEROZ_FIELD(GoldenScript, m_C))
        .Field(DEROZ_FIELD(GoldenScript, m_D))
        .Field(DEROZ_FIELD(GoldenScript, m_NullList));

    // Value types are sealed in managed metadata, hence the additional flag that the nested
    // classes do without.
    RegisterManagedValueType<NestedStruct>(image, "ScriptFieldTests", "NestedStruct")
        .Flags(kSerializableClass | kTypeAttributeSealed)
        .Field(DEROZ_FIELD(NestedStruct, m_Count))
        .Field(DEROZ_FIELD(NestedStruct, m_Offset));
    RegisterManagedClass<NestedClass>(image, "ScriptFieldTests", "NestedClass")
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(NestedClass, m_Label))
        .Field(DEROZ_FIELD(NestedClass, m_Score));
    // Lists of a class can be made once the class is registered, so this stands between
    // NestedClass and the script that uses it.
    RegisterManagedListInstance<NestedClass*>();
    RegisterManagedListInstance<double>();

    using S = EveryTypeScript;
    // Covers single values first, from primitives through engine types to nested data, then arrays
    // and lists. The enum fields use classes from RegisterSelectionClasses, which therefore has to
    // run earlier.
    RegisterManagedClass<S>(image, "ScriptFieldTests", "EveryTypeScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(S, m_Bool))
        .Field(DEROZ_FIELD(S, m_Char))
        .Field(DEROZ_FIELD(S, m_SByte))
        .Field(DEROZ_FIELD(S, m_Byte))
        .Field(DEROZ_FIELD(S, m_Short))
        .Field(DEROZ_FIELD(S, m_UShort))
        .Field(DEROZ_FIELD(S, m_Int))
        .Field(DEROZ_FIELD(S, m_UInt))
        .Field(DEROZ_FIELD(S, m_Long))
        .Field(DEROZ_FIELD(S, m_ULong))
        .Field(DEROZ_FIELD(S, m_Float))
        .Field(DEROZ_FIELD(S, m_Double))
        .Field(DEROZ_FIELD(S, m_String))
        .Field(DEROZ_FIELD(S, m_Vector2))
        .Field(DEROZ_FIELD(S, m_Vector3))
        .Field(DEROZ_FIELD(S, m_Vector4))
        .Field(DEROZ_FIELD(S, m_Rect))
        .Field(DEROZ_FIELD(S, m_Quaternion))
        .Field(DEROZ_FIELD(S, m_Matrix))
        .Field(DEROZ_FIELD(S, m_Bounds))
        .Field(DEROZ_FIELD(S, m_Color))
        .Field(DEROZ_FIELD(S, m_Color32))
        .Field(DEROZ_FIELD(S, m_Layers))
        .Field(DEROZ_FIELD(S, m_IntEnum))
        .Field(DEROZ_FIELD(S, m_ByteEnum))
        .Field(DEROZ_FIELD(S, m_Curve))
        .Field(DEROZ_FIELD(S, m_Gradient))
        .Field(DEROZ_FIELD(S, m_Offset))
        .Field(DEROZ_FIELD(S, m_Style))
        .Field(DEROZ_FIELD(S, m_Texture))
        .Field(DEROZ_FIELD(S, m_Struct))
        .Field(DEROZ_FIELD(S, m_Nested))
        .Field(DEROZ_FIELD(S, m_Ints))
        .Field(DEROZ_FIELD(S, m_Strings))
        .Field(DEROZ_FIELD(S, m_Points))
        .Field(DEROZ_FIELD(S, m_Bools))
        .Field(DEROZ_FIELD(S, m_Chars))
        .Field(DEROZ_FIELD(S, m_Colors))
        .Field(DEROZ_FIELD(S, m_Matrices))
        .Field(DEROZ_FIELD(S, m_Curves))
        .Field(DEROZ_FIELD(S, m_Gradients))
        .Field(DEROZ_FIELD(S, m_Textures))
        .Field(DEROZ_FIELD(S, m_Structs))
        .Field(DEROZ_FIELD(S, m_NestedList))
        .Field(DEROZ_FIELD(S, m_Doubles));

    RegisterManagedClass<ReferenceScript>(image, "ScriptFieldTests", "ReferenceScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ReferenceScript, m_Texture))
        .Field(DEROZ_FIELD(ReferenceScript, m_Clip))
        .Field(DEROZ_FIELD(ReferenceScript, m_Clips));

    RegisterManagedClass<PeerScript>(image, "ScriptFieldTests", "PeerScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(PeerScript, m_Peer))
        .Field(DEROZ_FIELD(PeerScript, m_Peers));

    // The big-endian test writes its bytes in this order. m_Short is an enum over Int16 and gets
    // no command, so it takes no bytes although it is registered.
    RegisterManagedClass<SwapScript>(image, "ScriptFieldTests", "SwapScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(SwapScript, m_Int))
        .Field(DEROZ_FIELD(SwapScript, m_Color))
        .Field(DEROZ_FIELD(SwapScript, m_Double))
        .Field(DEROZ_FIELD(SwapScript, m_Char))
        .Field(DEROZ_FIELD(SwapScript, m_Text))
        .Field(DEROZ_FIELD(SwapScript, m_Bytes))
        .Field(DEROZ_FIELD(SwapScript, m_Ints))
        .Field(DEROZ_FIELD(SwapScript, m_Short));

    // A class named with 200 characters, derived from DerozEngine.Object.
    s_LongNamedClass = ManagedClassCreate(image, "ScriptFieldTests", LongClassName().c_str());
    s_LongNamedClass->parent = DerozEngine::Object::s_Class;
    // The class adds no fields, so an instance is as large as its base.
    s_LongNamedClass->instanceSize = sizeof(DerozEngine::Object);
    // Describes a reference to this very class. TypeTreeScript passes the address of this member
    // as the type of m_LongNamed, so the class must be complete by then.
    s_LongNamedClass->byValue = ManagedType{kManagedTypeClass, false, nullptr, s_LongNamedClass};
    RegisterManagedClass<TreeLeaf>(image, "ScriptFieldTests", "TreeLeaf")
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(TreeLeaf, m_Id));
    // Comes between TreeLeaf, its element type, and TypeTreeScript, whose m_Leaves needs a
    // finished list class.
    RegisterManagedListInstance<TreeLeaf*>();
    RegisterManagedClass<TypeTreeScript>(image, "ScriptFieldTests", "TypeTreeScript")
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(TypeTreeScript, m_Flag))
        .Field(DEROZ_FIELD(TypeTreeScript, m_Name))
        .Field(DEROZ_FIELD(TypeTreeScript, m_Texture))
        .Field("m_LongNamed", offsetof(TypeTreeScript, m_LongNamed), &s_LongNamedClass->byValue)
        .Field(DEROZ_FIELD(TypeTreeScript, m_Bytes))
        .Field(DEROZ_FIELD(TypeTreeScript, m_Tint))
        .Field(DEROZ_FIELD(TypeTreeScript, m_Leaf))
        .Field(DEROZ_FIELD(TypeTreeScript, m_Leaves));

    RegisterConvertingReadClasses(image);
    RegisterRemapClasses(image);
}
} // namespace

// Registered as the managed constructor. ScriptingObjectNew only allocates, so native code that
// makes a style has to call this before using m_Ptr. Calling it twice gives the wrapper a second
// style and leaves the first in the deque.
void ManagedGUIStyle::Construct()
{
    m_Ptr = NewNative<::GUIStyle>();
}

void ThrowingInner::OnAfterDeserialize()
{
    // Raised while a read is running; the read is expected to log it once and carry on with the
    // next field.
    ThrowInvalidOperationException("the callback failed");
}

// One journal for the whole process, created on first use. Callers get a reference and empty it
// themselves between steps, as entries are not removed here.
std::vector<std::string>& CallbackJournal()
{
    static std::vector<std::string> journal;
    return journal;
}

const std::string& LongClassName()
{
    // The prefix has 8 characters, and 8 + 192 = 200. Being static, the string can be returned by
    // reference and its c_str() stays valid after the call.
    static const std::string name = "VeryLong" + std::string(192, 'x');
    return name;
}

// Gives null until RegisterScriptFieldTestImage has run for the first time.
ManagedClass* LongNamedClass()
{
    return s_LongNamedClass;
}

void RegisterScriptFieldTestImage()
{
    // Registration fills static class pointers that last for the process, so later calls skip it
    // and do not register the same classes twice.
    if (!s_Registered)
    {
        s_Registered = true;
        RegisterDerozEngineImage();
        RegisterStandIns();
        ManagedImage* const image = ManagedImageCreate("Assembly-CSharp", "Assembly-CSharp.dll");
        // Goes before the transfer classes, which use the enums registered here.
        RegisterSelectionClasses(image);
        RegisterTransferClasses(image);
    }
    RebuildCoreScriptingClasses();
}
} // namespace ScriptFieldTests
