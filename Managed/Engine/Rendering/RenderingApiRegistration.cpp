/*
 * Describes the rendering side of the engine's C++ wrapper types to the managed runtime: their
 * managed names, parents, fields, flags and callable methods. The single entry point at the end
 * runs one helper per group of types, and each helper feeds chained builder calls with data taken
 * from the C++ declarations. Results are shared through the static s_Class pointers, which later
 * registrations read as parents, so a base has to be registered before the classes derived from
 * it. Nested types likewise need the class pointer of their outer type first.
 */
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Animation/StateMachineBehaviour.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/GenericStack.h"
#include "Managed/Engine/Core/TooltipAttribute.h"
#include "Managed/Engine/Core/TypeInferenceRuleAttribute.h"
#include "Managed/Engine/Input/SendMouseEvents.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/TrackedReference.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Platform/SystemInfo.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/CullingGroup.h"
#include "Managed/Engine/Rendering/GL.h"
#include "Managed/Engine/Rendering/GUILayer.h"
#include "Managed/Engine/Rendering/Graphics.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Mesh.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/RenderingStateEnums.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/Engine/Text/FontStyle.h"
#include "Managed/Engine/Text/TextAnchor.h"
#include "Managed/Engine/Text/TextGenerator.h"
#include "Managed/Engine/Text/UIVertex.h"
#include "Managed/IMGUI/SliderState.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace DerozEngine
{
// Holds the TextGenerator registration in a named type of DerozEngine. Unlike the functions in the
// unnamed namespace further down, such a type can be named from a header. RegisterTextClasses
// calls it last, after the records, lists and settings type that go with text generation.
struct TextGeneratorRegistration
{
    static void Register(ManagedImage* image)
    {
        using System::Collections::Generic::List;
        // m_Ptr spells out its name, offset and type by hand, so it is described as a plain void*
        // whatever its C++ declaration says; offsetof keeps the offset right if members move. The
        // two constructors share the name .ctor and differ only in parameters, so each needs a
        // static_cast: without it, &TextGenerator::Construct would be ambiguous as a template
        // argument. The class gets both a finalizer and a Dispose method.
        RegisterManagedClass<TextGenerator>(image, "DerozEngine", "TextGenerator")
            .Finalizer()
            .Field("m_Ptr", offsetof(TextGenerator, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(TextGenerator, m_LastString), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(TextGenerator, m_LastSettings), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(TextGenerator, m_HasGenerated), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(TextGenerator, m_LastValid), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(TextGenerator, m_Verts), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(TextGenerator, m_Characters), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(TextGenerator, m_Lines), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(TextGenerator, m_CachedVerts), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(TextGenerator, m_CachedCharacters), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(TextGenerator, m_CachedLines), kFieldAttributePrivate)
            .Method<static_cast<void (TextGenerator::*)()>(&TextGenerator::Construct)>(".ctor")
            .Method<static_cast<void (TextGenerator::*)(int32_t)>(&TextGenerator::Construct)>(".ctor")
            .Method<&TextGenerator::Dispose>("Dispose")
            .Method<&TextGenerator::Invalidate>("Invalidate")
            .Method<&TextGenerator::Populate>("Populate")
            .Method<&TextGenerator::get_verts>("get_verts")
            .Method<&TextGenerator::get_characters>("get_characters")
            .Method<&TextGenerator::get_lines>("get_lines");
    }
};

// Registers TrackedReference in the same way as TextGeneratorRegistration does its class;
// RegisterSupportClasses calls it.
struct TrackedReferenceRegistration
{
    static void Register(ManagedImage* image)
    {
        // This class also carries an m_Ptr, but it is registered without Finalizer(), unlike
        // TextGenerator, Gradient and CullingGroup. Equals and GetHashCode are flagged virtual
        // because they override the methods of the managed root object. The op_ names are the ones
        // .NET languages look up for ==, != and implicit conversion, so they must keep this exact
        // spelling, and they are static because operators receive their operands as parameters.
        RegisterManagedClass<TrackedReference>(image, "DerozEngine", "TrackedReference")
            .Field("m_Ptr", offsetof(TrackedReference, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate)
            .Method<&TrackedReference::Equals>("Equals", kMethodAttributePublic | kMethodAttributeVirtual)
            .Method<&TrackedReference::GetHashCode>("GetHashCode", kMethodAttributePublic | kMethodAttributeVirtual)
            .Method<&TrackedReference::op_Equality>("op_Equality", kMethodAttributePublic | kMethodAttributeStatic)
            .Method<&TrackedReference::op_Inequality>("op_Inequality", kMethodAttributePublic | kMethodAttributeStatic)
            .Method<&TrackedReference::op_Implicit>("op_Implicit", kMethodAttributePublic | kMethodAttributeStatic);
    }
};
} // namespace DerozEngine

namespace
{
using namespace DerozEngine;

// Registers the asset classes that derive from Object, plus the value types used with textures and
// stencil state. Object::s_Class is read here but not set, so Object must already be registered.
void RegisterMaterialAndTextureClasses(ManagedImage* image)
{
    RegisterManagedClass<Shader>(image, "DerozEngine", "Shader").Parent(Object::s_Class);
    // A material can be built from a shader or from another material. Both constructors are called
    // .ctor, and the cast on the member pointer picks which Construct overload stands behind each
    // entry.
    RegisterManagedClass<Material>(image, "DerozEngine", "Material")
        .Parent(Object::s_Class)
        .Method<static_cast<void (Material::*)(Shader*)>(&Material::Construct)>(".ctor")
        .Method<static_cast<void (Material::*)(Material*)>(&Material::Construct)>(".ctor");
    // These value types are registered by name alone, with no fields or constants, so managed code
    // can refer to the type but finds no members described here.
    RegisterManagedValueType<TextureFormat>(image, "DerozEngine", "TextureFormat");
    RegisterManagedValueType<RenderTextureFormat>(image, "DerozEngine", "RenderTextureFormat");
    RegisterManagedValueType<RenderTextureReadWrite>(image, "DerozEngine", "RenderTextureReadWrite");
    // Texture has to come before Texture2D and RenderTexture: both pass Texture::s_Class to
    // Parent, and that pointer is read at the moment of the call.
    RegisterManagedClass<Texture>(image, "DerozEngine", "Texture").Parent(Object::s_Class);
    RegisterManagedClass<Texture2D>(image, "DerozEngine", "Texture2D")
        .Parent(Texture::s_Class)
        .Method<&Texture2D::Construct>(".ctor");
    RegisterManagedClass<RenderTexture>(image, "DerozEngine", "RenderTexture").Parent(Texture::s_Class);
    RegisterManagedClass<Mesh>(image, "DerozEngine", "Mesh").Parent(Object::s_Class).Method<&Mesh::Construct>(".ctor");
    // The namespace argument differs from the lines above: these three belong to
    // DerozEngine.Rendering, matching the nested C++ namespace. The namespace and the type name
    // are separate arguments, so the dot belongs in the first one only.
    RegisterManagedValueType<Rendering::StencilOp>(image, "DerozEngine.Rendering", "StencilOp");
    RegisterManagedValueType<Rendering::CompareFunction>(image, "DerozEngine.Rendering", "CompareFunction");
    RegisterManagedValueType<Rendering::ColorWriteMask>(image, "DerozEngine.Rendering", "ColorWriteMask");
}

// Registers the trail and sprite types. Both renderer classes take Renderer::s_Class as parent, so
// Renderer must be registered before this helper runs.
void RegisterSpriteClasses(ManagedImage* image)
{
    RegisterManagedClass<TrailRenderer>(image, "DerozEngine", "TrailRenderer").Parent(Renderer::s_Class);
    RegisterManagedClass<Sprite>(image, "DerozEngine", "Sprite").Parent(Object::s_Class);
    RegisterManagedClass<SpriteRenderer>(image, "DerozEngine", "SpriteRenderer").Parent(Renderer::s_Class);
    // The builder is kept in a variable because two things are done with it: Get() reaches the
    // class record to clear hasReferences, then Field adds the id. This is the same treatment
    // RegisterPlainRecord gives, written out because that template is only declared further down.
    ManagedClassBuilder sortingLayer = RegisterManagedValueType<SortingLayer>(image, "DerozEngine", "SortingLayer");
    sortingLayer.Get()->hasReferences = false;
    sortingLayer.Field(DEROZ_FIELD(SortingLayer, m_Id), kFieldAttributePrivate);
    // No Parent call and no methods here: the type is described by its name, its own
    // DerozEngine.Sprites namespace and its public and sealed flags.
    RegisterManagedClass<Sprites::DataUtility>(image, "DerozEngine.Sprites", "DataUtility")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed);
}
// Registers T as a value type in the DerozEngine namespace and marks it as holding no managed
// references. Use it only for records made of plain data: with an object pointer among the fields,
// the cleared flag would be untrue. The builder is returned so the caller can go on chaining
// fields, as RegisterTextClasses and RegisterParticleSystemClasses do.
template <class T>
ManagedClassBuilder RegisterPlainRecord(ManagedImage* image, const char* name)
{
    ManagedClassBuilder builder = RegisterManagedValueType<T>(image, "DerozEngine", name);
    builder.Get()->hasReferences = false;
    return builder;
}

// Registers the managed List instance for element type T, unless it already exists. It takes no
// image, because the instance belongs to the generic List class and not to the engine's own types.
template <class T>
void RegisterRecordList()
{
    // A list instance can be wanted by more than one registration, so a set s_Class means the work
    // is done. For example, if List<UIVertex> was registered earlier, the call for UIVertex does
    // nothing and the existing class pointer stays valid for whoever holds it.
    if (System::Collections::Generic::List<T>::s_Class == nullptr)
        RegisterManagedListInstance<T>();
}

// Registers the text types from the bottom up: the plain records, the lists of those records, the
// option enums and settings, and finally TextGenerator, which works with them.
void RegisterTextClasses(ManagedImage* image)
{
    // StaticField wants a void*, while the UIVertex defaults are registered as read-only data. The
    // lambda drops const from the address only; nothing is written through it here, and the
    // init-only flag tells the managed side to treat the fields as constants.
    const auto staticField = [](const void* address) { return const_cast<void*>(address); };
    // Flags for a public static read-only field. simpleVert uses them as they are. s_DefaultColor
    // and s_DefaultTangent mask the public bits off again, which leaves static and init-only set
    // and keeps the two defaults from being described as public.
    constexpr uint16_t kStaticField = kFieldAttributePublic | kFieldAttributeStatic | kFieldAttributeInitOnly;
    // Static fields take the address of the C++ variable itself where instance fields take an
    // offset, so managed code and C++ share one copy of each default. simpleVert is itself a
    // UIVertex, so TypeOf names the very type being registered.
    RegisterPlainRecord<UIVertex>(image, "UIVertex")
        .Field(DEROZ_FIELD(UIVertex, position))
        .Field(DEROZ_FIELD(UIVertex, normal))
        .Field(DEROZ_FIELD(UIVertex, color))
        .Field(DEROZ_FIELD(UIVertex, uv0))
        .Field(DEROZ_FIELD(UIVertex, uv1))
        .Field(DEROZ_FIELD(UIVertex, tangent))
        .StaticField("s_DefaultColor", staticField(&UIVertex::s_DefaultColor), TypeOf<Color32>(),
                     kStaticField & ~kFieldAttributePublic)
        .StaticField("s_DefaultTangent", staticField(&UIVertex::s_DefaultTangent), TypeOf<Vector4>(),
                     kStaticField & ~kFieldAttributePublic)
        .StaticField("simpleVert", staticField(&UIVertex::simpleVert), TypeOf<UIVertex>(), kStaticField);
    RegisterPlainRecord<UICharInfo>(image, "UICharInfo")
        .Field(DEROZ_FIELD(UICharInfo, cursorPos))
        .Field(DEROZ_FIELD(UICharInfo, charWidth));
    RegisterPlainRecord<UILineInfo>(image, "UILineInfo")
        .Field(DEROZ_FIELD(UILineInfo, startCharIdx))
        .Field(DEROZ_FIELD(UILineInfo, height))
        .Field(DEROZ_FIELD(UILineInfo, topY));
    // The element records are registered above before their lists are made. A new record type that
    // is also handed out in a List needs both steps: RegisterPlainRecord first, then a call here.
    RegisterRecordList<UIVertex>();
    RegisterRecordList<UICharInfo>();
    RegisterRecordList<UILineInfo>();

    RegisterManagedValueType<TextAnchor>(image, "DerozEngine", "TextAnchor");
    RegisterManagedValueType<FontStyle>(image, "DerozEngine", "FontStyle");
    RegisterManagedValueType<HorizontalWrapMode>(image, "DerozEngine", "HorizontalWrapMode");
    RegisterManagedValueType<VerticalWrapMode>(image, "DerozEngine", "VerticalWrapMode");
    // This goes through RegisterManagedValueType and not RegisterPlainRecord because font refers
    // to an object, so the no-references mark would be wrong for it. CompareColors and
    // CompareVector2 are described as private statics, leaving Equals as the one method without
    // special flags.
    RegisterManagedValueType<TextGenerationSettings>(image, "DerozEngine", "TextGenerationSettings")
        .Field(DEROZ_FIELD(TextGenerationSettings, font))
        .Field(DEROZ_FIELD(TextGenerationSettings, color))
        .Field(DEROZ_FIELD(TextGenerationSettings, fontSize))
        .Field(DEROZ_FIELD(TextGenerationSettings, lineSpacing))
        .Field(DEROZ_FIELD(TextGenerationSettings, richText))
        .Field(DEROZ_FIELD(TextGenerationSettings, scaleFactor))
        .Field(DEROZ_FIELD(TextGenerationSettings, fontStyle))
        .Field(DEROZ_FIELD(TextGenerationSettings, textAnchor))
        .Field(DEROZ_FIELD(TextGenerationSettings, alignByGeometry))
        .Field(DEROZ_FIELD(TextGenerationSettings, resizeTextForBestFit))
        .Field(DEROZ_FIELD(TextGenerationSettings, resizeTextMinSize))
        .Field(DEROZ_FIELD(TextGenerationSettings, resizeTextMaxSize))
        .Field(DEROZ_FIELD(TextGenerationSettings, updateBounds))
        .Field(DEROZ_FIELD(TextGenerationSettings, verticalOverflow))
        .Field(DEROZ_FIELD(TextGenerationSettings, horizontalOverflow))
        .Field(DEROZ_FIELD(TextGenerationSettings, generationExtents))
        .Field(DEROZ_FIELD(TextGenerationSettings, pivot))
        .Field(DEROZ_FIELD(TextGenerationSettings, generateOutOfBounds))
        .Method<&TextGenerationSettings::Equals>("Equals")
        .Method<&TextGenerationSettings::CompareColors>("CompareColors",
                                                        kMethodAttributePrivate | kMethodAttributeStatic)
        .Method<&TextGenerationSettings::CompareVector2>("CompareVector2",
                                                         kMethodAttributePrivate | kMethodAttributeStatic);
    TextGeneratorRegistration::Register(image);
}
// Registers ParticleSystem and the value types nested in it. Component must be registered already,
// since its class pointer is read as the parent.
void RegisterParticleSystemClasses(ManagedImage* image)
{
    using Particle = ParticleSystem::Particle;
    // Get() ends the chain with the class pointer instead of the builder. It is kept because each
    // nested type below hands it to Nested.
    ManagedClass* const system =
        RegisterManagedClass<ParticleSystem>(image, "DerozEngine", "ParticleSystem").Parent(Component::s_Class).Get();
    // A nested type is named with its outer type and a slash, here ParticleSystem/Particle, and is
    // also tied to the outer class by Nested; the two must agree. Particle can be a plain record
    // because its fields are numbers, vectors and a color. All fields are private.
    RegisterPlainRecord<Particle>(image, "ParticleSystem/Particle")
        .Nested(system)
        .Field(DEROZ_FIELD(Particle, m_Position), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Particle, m_Velocity), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Particle, m_AnimatedVelocity), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Particle, m_InitialVelocity), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Particle, m_AxisOfRotation), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Particle, m_Rotation), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Particle, m_AngularVelocity), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Particle, m_Size), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Particle, m_Color), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Particle, m_RandomSeed), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Particle, m_Lifetime), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Particle, m_StartLifetime), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Particle, m_EmitAccumulator0), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Particle, m_EmitAccumulator1), kFieldAttributePrivate);
    // The gradient fields join the registration with the gradient class.
    RegisterManagedValueType<ParticleSystem::MinMaxGradient>(image, "DerozEngine", "ParticleSystem/MinMaxGradient")
        .Nested(system);
    // The module structs have one field, a link back to the particle system they came from, so
    // copying a module still refers to the same system. That link is an object reference, which is
    // why these types don't go through RegisterPlainRecord as Particle does.
    RegisterManagedValueType<ParticleSystem::EmissionModule>(image, "DerozEngine", "ParticleSystem/EmissionModule")
        .Nested(system)
        .Field(DEROZ_FIELD(ParticleSystem::EmissionModule, m_ParticleSystem), kFieldAttributePrivate);
    RegisterManagedValueType<ParticleSystem::ShapeModule>(image, "DerozEngine", "ParticleSystem/ShapeModule")
        .Nested(system)
        .Field(DEROZ_FIELD(ParticleSystem::ShapeModule, m_ParticleSystem), kFieldAttributePrivate);
    RegisterManagedValueType<ParticleSystem::ColorOverLifetimeModule>(image, "DerozEngine",
                                                                      "ParticleSystem/ColorOverLifetimeModule")
        .Nested(system)
        .Field(DEROZ_FIELD(ParticleSystem::ColorOverLifetimeModule, m_ParticleSystem), kFieldAttributePrivate);
}
// Registers the camera with its callbacks, the GUI layer classes and the mouse event dispatcher.
// The Camera, GUIElement and GUILayer classes derive from Behaviour, which must be registered
// before this runs.
void RegisterMouseEventClasses(ManagedImage* image)
{
    constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
    constexpr uint16_t kPrivateStatic = kMethodAttributePrivate | kMethodAttributeStatic;
    RegisterManagedValueType<CameraClearFlags>(image, "DerozEngine", "CameraClearFlags");
    RegisterManagedValueType<RenderingPath>(image, "DerozEngine", "RenderingPath");
    // Camera and RenderStageCallback refer to each other: the static fields have the callback
    // type, and the callback is nested in Camera. Camera goes first because Nested needs its
    // finished class pointer, so TypeOf<RenderStageCallback*>() is evaluated before the callback's
    // own registration below. The three fields are writable, unlike the UIVertex statics, so they
    // carry no init-only flag and need no const_cast.
    ManagedClass* const camera = RegisterManagedClass<Camera>(image, "DerozEngine", "Camera")
                                     .Parent(Behaviour::s_Class)
                                     .StaticField("onPreCull", &Camera::onPreCull, TypeOf<RenderStageCallback*>(),
                                                  kFieldAttributePublic | kFieldAttributeStatic)
                                     .StaticField("onPreRender", &Camera::onPreRender, TypeOf<RenderStageCallback*>(),
                                                  kFieldAttributePublic | kFieldAttributeStatic)
                                     .StaticField("onPostRender", &Camera::onPostRender, TypeOf<RenderStageCallback*>(),
                                                  kFieldAttributePublic | kFieldAttributeStatic)
                                     .Method<&Camera::FireOnPreCull>("FireOnPreCull", kPrivateStatic)
                                     .Method<&Camera::FireOnPreRender>("FireOnPreRender", kPrivateStatic)
                                     .Method<&Camera::FireOnPostRender>("FireOnPostRender", kPrivateStatic)
                                     .Get();
    // Managed delegates derive from MulticastDelegate, so this is the parent instead of an engine
    // class, and it must be registered beforehand. Invoke is flagged virtual, as
    // StateChangedCallback does for its own Invoke.
    RegisterManagedClass<RenderStageCallback>(image, "DerozEngine", "Camera/RenderStageCallback")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(camera)
        .Method<&RenderStageCallback::Invoke>("Invoke", kMethodAttributePublic | kMethodAttributeVirtual);
    RegisterManagedClass<GUIElement>(image, "DerozEngine", "GUIElement").Parent(Behaviour::s_Class);
    RegisterManagedClass<GUILayer>(image, "DerozEngine", "GUILayer").Parent(Behaviour::s_Class);
    // The pointer is kept for HitInfo, which is nested in this class. Both methods are public
    // statics, so they can be called without an instance.
    ManagedClass* const dispatcher =
        RegisterManagedClass<SendMouseEvents>(image, "DerozEngine", "SendMouseEvents")
            .Flags(kTypeAttributeSealed)
            .Method<&SendMouseEvents::SetMouseMoved>("SetMouseMoved", kPublicStatic)
            .Method<&SendMouseEvents::DoSendMouseEvents>("DoSendMouseEvents", kPublicStatic)
            .Get();
    // HitInfo stores a target and a camera, which are object references, so hasReferences is left
    // as RegisterManagedValueType set it.
    RegisterManagedValueType<SendMouseEvents::HitInfo>(image, "DerozEngine", "SendMouseEvents/HitInfo")
        .Nested(dispatcher)
        .Field(DEROZ_FIELD(SendMouseEvents::HitInfo, target))
        .Field(DEROZ_FIELD(SendMouseEvents::HitInfo, camera));
}
void RegisterImmediateDrawingClasses(ManagedImage* image)
{
    RegisterManagedClass<GL>(image, "DerozEngine", "GL").Flags(kTypeAttributeSealed);
    RegisterManagedClass<Graphics>(image, "DerozEngine", "Graphics").Flags(kTypeAttributeSealed);
    // The argument block keeps its texture and material as references next to the plain
    // rectangles, borders and color, so it is not marked as free of references.
    RegisterManagedValueType<InternalDrawTextureArguments>(image, "DerozEngine", "InternalDrawTextureArguments")
        .Field(DEROZ_FIELD(InternalDrawTextureArguments, screenRect))
        .Field(DEROZ_FIELD(InternalDrawTextureArguments, texture))
        .Field(DEROZ_FIELD(InternalDrawTextureArguments, sourceRect))
        .Field(DEROZ_FIELD(InternalDrawTextureArguments, leftBorder))
        .Field(DEROZ_FIELD(InternalDrawTextureArguments, rightBorder))
        .Field(DEROZ_FIELD(InternalDrawTextureArguments, topBorder))
        .Field(DEROZ_FIELD(InternalDrawTextureArguments, bottomBorder))
        .Field(DEROZ_FIELD(InternalDrawTextureArguments, color))
        .Field(DEROZ_FIELD(InternalDrawTextureArguments, mat));
}
// Gathers the types that fit none of the other groups: system information, state machine
// callbacks, tracked references, attributes, slider state and the internal stack. Their parents
// come from several places (ScriptableObject, PropertyDrawerAttribute, System::Attribute and
// Stack), and all of those must be registered first.
void RegisterSupportClasses(ManagedImage* image)
{
    constexpr uint16_t kPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
    RegisterManagedClass<SystemInfo>(image, "DerozEngine", "SystemInfo").Flags(kTypeAttributeSealed);
    RegisterManagedClass<SystemClock>(image, "DerozEngine", "SystemClock").Flags(kTypeAttributeSealed);
    using ControllerPlayable = StateMachineBehaviour::ControllerPlayable;
    // The managed name and place differ from the C++ ones: ControllerPlayable is nested inside
    // StateMachineBehaviour in C++, but here it is a top-level class called
    // AnimatorControllerPlayable in its own namespace. Searching for one name will not find the
    // other. It holds an m_Ptr but has no finalizer.
    RegisterManagedClass<ControllerPlayable>(image, "DerozEngine.Experimental.Director", "AnimatorControllerPlayable")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed)
        .Field("m_Ptr", offsetof(ControllerPlayable, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate);
    using State3 = void (StateMachineBehaviour::*)(Animator*, AnimatorStateInfo, int32_t);
    using State4 = void (StateMachineBehaviour::*)(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*);
    using Machine2 = void (StateMachineBehaviour::*)(Animator*, int32_t);
    using Machine3 = void (StateMachineBehaviour::*)(Animator*, int32_t, ControllerPlayable*);
    // Each of the seven callback names is registered twice, once without and once with a trailing
    // ControllerPlayable*, making fourteen entries. The alias numbers count the parameters: State3
    // takes animator, state info and layer, and State4 adds the playable. The casts select the
    // overload, so a wrong alias under a name would bind the other version. All are virtual so
    // that managed subclasses can override them.
    RegisterManagedClass<StateMachineBehaviour>(image, "DerozEngine", "StateMachineBehaviour")
        .Parent(ScriptableObject::s_Class)
        .Method<&StateMachineBehaviour::Construct>(".ctor")
        .Method<static_cast<State3>(&StateMachineBehaviour::OnStateEnter)>("OnStateEnter", kPublicVirtual)
        .Method<static_cast<State3>(&StateMachineBehaviour::OnStateUpdate)>("OnStateUpdate", kPublicVirtual)
        .Method<static_cast<State3>(&StateMachineBehaviour::OnStateExit)>("OnStateExit", kPublicVirtual)
        .Method<static_cast<State3>(&StateMachineBehaviour::OnStateMove)>("OnStateMove", kPublicVirtual)
        .Method<static_cast<State3>(&StateMachineBehaviour::OnStateIK)>("OnStateIK", kPublicVirtual)
        .Method<static_cast<Machine2>(&StateMachineBehaviour::OnStateMachineEnter)>("OnStateMachineEnter",
                                                                                    kPublicVirtual)
        .Method<static_cast<Machine2>(&StateMachineBehaviour::OnStateMachineExit)>("OnStateMachineExit", kPublicVirtual)
        .Method<static_cast<State4>(&StateMachineBehaviour::OnStateEnter)>("OnStateEnter", kPublicVirtual)
        .Method<static_cast<State4>(&StateMachineBehaviour::OnStateUpdate)>("OnStateUpdate", kPublicVirtual)
        .Method<static_cast<State4>(&StateMachineBehaviour::OnStateExit)>("OnStateExit", kPublicVirtual)
        .Method<static_cast<State4>(&StateMachineBehaviour::OnStateMove)>("OnStateMove", kPublicVirtual)
        .Method<static_cast<State4>(&StateMachineBehaviour::OnStateIK)>("OnStateIK", kPublicVirtual)
        .Method<static_cast<Machine3>(&StateMachineBehaviour::OnStateMachineEnter)>("OnStateMachineEnter",
                                                                                    kPublicVirtual)
        .Method<static_cast<Machine3>(&StateMachineBehaviour::OnStateMachineExit)>("OnStateMachineExit",
                                                                                   kPublicVirtual);
    TrackedReferenceRegistration::Register(image);
    RegisterManagedClass<TooltipAttribute>(image, "DerozEngine", "TooltipAttribute")
        .Parent(PropertyDrawerAttribute::s_Class)
        .Field(DEROZ_FIELD(TooltipAttribute, tooltip))
        .Method<&TooltipAttribute::Construct>(".ctor");
    // Only the three drag fields are described, with the default field flags, so no attribute
    // argument follows them.
    RegisterManagedClass<SliderState>(image, "DerozEngine", "SliderState")
        .Field(DEROZ_FIELD(SliderState, m_DragStartOffset))
        .Field(DEROZ_FIELD(SliderState, m_DragStartValue))
        .Field(DEROZ_FIELD(SliderState, m_Dragging))
        .Method<&SliderState::Construct>(".ctor");
    using DerozEngineInternal::TypeInferenceRuleAttribute;
    // The rule can be given as a string or as a TypeInferenceRules value, but m_Rule is the one
    // field registered for it. The using declaration above only shortens the C++ name; the managed
    // namespace still has to be passed as DerozEngineInternal. ToString is virtual because it
    // overrides the root object's method.
    RegisterManagedClass<TypeInferenceRuleAttribute>(image, "DerozEngineInternal", "TypeInferenceRuleAttribute")
        .Parent(System::Attribute::s_Class)
        .Field(DEROZ_FIELD(TypeInferenceRuleAttribute, m_Rule), kFieldAttributePrivate)
        .Method<static_cast<void (TypeInferenceRuleAttribute::*)(System::String*)>(
            &TypeInferenceRuleAttribute::Construct)>(".ctor")
        .Method<static_cast<void (TypeInferenceRuleAttribute::*)(DerozEngineInternal::TypeInferenceRules)>(
            &TypeInferenceRuleAttribute::Construct)>(".ctor")
        .Method<&TypeInferenceRuleAttribute::ToString>("ToString", kPublicVirtual);
    using DerozEngineInternal::GenericStack;
    // The parent is the non-generic Stack from System::Collections, despite the name of this
    // class. Only the constructor is registered here.
    RegisterManagedClass<GenericStack>(image, "DerozEngineInternal", "GenericStack")
        .Parent(System::Collections::Stack::s_Class)
        .Method<&GenericStack::Construct>(".ctor");
}

// Gradients and culling groups own native records through m_Ptr.
void RegisterGradientAndCullingGroupClasses(ManagedImage* image)
{
    // The chain ends in Get() so that the flag can be cleared in the same statement, without a
    // builder variable. Both key types pair a value with a time and hold no object references, so
    // a reference field added later would also require this assignment to go.
    RegisterManagedValueType<GradientColorKey>(image, "DerozEngine", "GradientColorKey")
        .Field(DEROZ_FIELD(GradientColorKey, color), kFieldAttributePublic)
        .Field(DEROZ_FIELD(GradientColorKey, time), kFieldAttributePublic)
        .Get()
        ->hasReferences = false;
    RegisterManagedValueType<GradientAlphaKey>(image, "DerozEngine", "GradientAlphaKey")
        .Field(DEROZ_FIELD(GradientAlphaKey, alpha), kFieldAttributePublic)
        .Field(DEROZ_FIELD(GradientAlphaKey, time), kFieldAttributePublic)
        .Get()
        ->hasReferences = false;
    // The finalizer matters because the native record behind m_Ptr is not managed memory. Unlike
    // TextGenerator and CullingGroup, this class has no Dispose registered. Keys are described as
    // setters only; reading goes through Evaluate.
    RegisterManagedClass<Gradient>(image, "DerozEngine", "Gradient")
        .Flags(kTypeAttributePublic | kTypeAttributeSerializable | kTypeAttributeSealed)
        .Finalizer()
        .Field("m_Ptr", offsetof(Gradient, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate)
        .Method<&Gradient::Construct>(".ctor")
        .Method<&Gradient::Evaluate>("Evaluate")
        .Method<&Gradient::set_colorKeys>("set_colorKeys")
        .Method<&Gradient::set_alphaKeys>("set_alphaKeys");

    // The event holds an index with a previous and a current state, all plain values, so it is
    // marked as free of references like the gradient keys.
    RegisterManagedValueType<CullingGroupEvent>(image, "DerozEngine", "CullingGroupEvent")
        .Field(DEROZ_FIELD(CullingGroupEvent, m_Index), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(CullingGroupEvent, m_PrevState), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(CullingGroupEvent, m_ThisState), kFieldAttributePrivate)
        .Get()
        ->hasReferences = false;
    // CullingGroup is registered before its callback for the same reason as Camera: the nested
    // type below needs this class pointer. SendEvents is a private static, so it runs without a
    // receiver, while Dispose is an instance method.
    ManagedClass* const group =
        RegisterManagedClass<CullingGroup>(image, "DerozEngine", "CullingGroup")
            .Finalizer()
            .Field("m_Ptr", offsetof(CullingGroup, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(CullingGroup, m_OnStateChanged), kFieldAttributePrivate)
            .Method<&CullingGroup::Dispose>("Dispose")
            .Method<&CullingGroup::SendEvents>("SendEvents", kMethodAttributePrivate | kMethodAttributeStatic)
            .Get();
    RegisterManagedClass<StateChangedCallback>(image, "DerozEngine", "CullingGroup/StateChangedCallback")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(group)
        .Method<&StateChangedCallback::Invoke>("Invoke", kMethodAttributePublic | kMethodAttributeVirtual);
}
} // namespace

// Entry point for the whole group, placed outside the unnamed namespace so other code can call it.
// The base classes used as parents but not registered here, such as Object, Component, Behaviour
// and Renderer, must have their s_Class set before the call. Call it once: only RegisterRecordList
// checks for an earlier registration.
void RegisterDerozEngineRenderingApiClasses(ManagedImage* image)
{
    // A new helper has to be added to this list to take effect, and it must come after any helper
    // whose s_Class pointers it reads.
    RegisterMaterialAndTextureClasses(image);
    RegisterSpriteClasses(image);
    RegisterTextClasses(image);
    RegisterParticleSystemClasses(image);
    RegisterMouseEventClasses(image);
    RegisterImmediateDrawingClasses(image);
    RegisterSupportClasses(image);
    RegisterGradientAndCullingGroupClasses(image);
}
