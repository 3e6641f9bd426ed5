// Script fields as animation targets and managed playables on the director, against the
// real engine API image.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "Managed/Engine/Animation/Playable.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace AnimationTestScripts
{
using DerozEngine::Experimental::Director::PlayState;
using ManagedPlayable = DerozEngine::Experimental::Director::Playable;

// One field for each kind the binding tests need: a float, a bool and an object reference.
class AnimatedScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    float m_Speed;
    bool m_Glowing;
    DerozEngine::GameObject* m_Target;
};

// Stands on the object in place of its base, to show that a binding naming AnimatedScript also
// accepts instances of a subclass.
class FasterAnimatedScript : public AnimatedScript
{
    DEROZ_MANAGED_CLASS()

public:
    float m_Boost;
};

// Has a float m_Speed just like AnimatedScript, so a lookup by field name alone would pick the
// wrong component.
class UnrelatedScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    float m_Speed;
};

// Records the calls the director makes and the threads they ran on.
class RecordingPlayable : public ManagedPlayable
{
    DEROZ_MANAGED_CLASS()

public:
    void PrepareFrame(System::Object*) override { prepareThreads.push_back(std::this_thread::get_id()); }
    void ProcessFrame(System::Object*, System::Object*) override { ++s_Processed; }

    // Static, so instances of this class and of TimedPlayable write to the same record. The test
    // has to clear it before it counts.
    static inline std::vector<std::thread::id> prepareThreads;
    static inline int s_Processed = 0;
};

// Inherits its base's frame callbacks and adds its own time callbacks.
class TimedPlayable : public RecordingPlayable
{
    DEROZ_MANAGED_CLASS()

public:
    void OnSetTime(float localTime) override { s_Times.push_back(localTime); }
    void OnSetPlayState(PlayState state) override { s_States.push_back(static_cast<int>(state)); }

    static inline std::vector<float> s_Times;
    static inline std::vector<int> s_States;
};

// Adds the test classes to a managed image once per process; later fixtures find the flag set and
// return. A base must be registered before its subclasses, because Parent takes the base's
// s_Class.
void Register()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The image file name has to match the entry in the assembly list that SetUp passes to the
    // mono manager.
    ManagedImage* const image = ManagedImageCreate("AnimationTestScripts", "AnimationTestScripts.dll");
    RegisterManagedClass<AnimatedScript>(image, "", "AnimatedScript")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(AnimatedScript, m_Speed))
        .Field(DEROZ_FIELD(AnimatedScript, m_Glowing))
        .Field(DEROZ_FIELD(AnimatedScript, m_Target));
    RegisterManagedClass<FasterAnimatedScript>(image, "", "FasterAnimatedScript")
        .Parent(AnimatedScript::s_Class)
        .Field(DEROZ_FIELD(FasterAnimatedScript, m_Boost));
    RegisterManagedClass<UnrelatedScript>(image, "", "UnrelatedScript")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(UnrelatedScript, m_Speed));
    constexpr uint16_t kPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
    RegisterManagedClass<RecordingPlayable>(image, "", "RecordingPlayable")
        .Parent(ManagedPlayable::s_Class)
        .Method<&RecordingPlayable::PrepareFrame>("PrepareFrame", kPublicVirtual)
        .Method<&RecordingPlayable::ProcessFrame>("ProcessFrame", kPublicVirtual);
    // Registers only the two time callbacks. PrepareFrame and ProcessFrame come from the parent
    // class, which is what makes this class a test of inherited callbacks.
    RegisterManagedClass<TimedPlayable>(image, "", "TimedPlayable")
        .Parent(RecordingPlayable::s_Class)
        .Method<&TimedPlayable::OnSetTime>("OnSetTime", kPublicVirtual)
        .Method<&TimedPlayable::OnSetPlayState>("OnSetPlayState", kPublicVirtual);
}
} // namespace AnimationTestScripts

namespace
{
using namespace AnimationTestScripts;

// A director player with its own class ID, so that MakeGameObject can create it as a component and
// the test can look it up by exact class.
class ScriptDirectorPlayer : public DirectorPlayer
{
public:
    static constexpr int32_t kClassID = 324; // unused by the scene test classes

    explicit ScriptDirectorPlayer(const MemoryLabel label) : DirectorPlayer(label) {}
    // Has to return the ID under which RegisterAnimationScriptClasses registers the class.
    int GetClassIDVirtual() const override { return kClassID; }
};

// The order follows inheritance: engine test classes, then DirectorPlayer, then the subclass that
// names it as its base.
void RegisterAnimationScriptClasses()
{
    RegisterEngineTestClasses();
    DirectorPlayer::RegisterClassInfo();
    Object::RegisterClass(ScriptDirectorPlayer::kClassID, DirectorPlayer::kClassID, "ScriptDirectorPlayer",
                          sizeof(ScriptDirectorPlayer), &ProduceObject<ScriptDirectorPlayer>, false);
}

// Covers the characters without the terminating zero. Bindings carry this hash instead of the
// name, so "m_Speed" here must match the registered field name letter for letter.
uint32_t Hash(const char* const text)
{
    return CRC32Finalize(CRC32Update(CRC32Init(), text, std::strlen(text)));
}

class AnimationScriptTest : public EngineScriptingTest
{
protected:
    // The base fixture comes first because the script classes derive from engine classes. The
    // image must be registered before the assemblies are loaded, and the animation module is
    // created last.
    void SetUp() override
    {
        EngineScriptingTest::SetUp();
        Register(); // on the engine image's classes
        m_MonoManager->SetAssemblyNames({"DerozEngine.dll", "EngineTestScripts.dll", "AnimationTestScripts.dll"});
        m_MonoManager->LoadAssemblies();
        CreateAnimationModule();
    }

    // Undoes SetUp in reverse: the animation module goes while the scripting environment still
    // exists.
    void TearDown() override
    {
        DestroyAnimationModule();
        EngineScriptingTest::TearDown();
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(0, &RegisterAnimationScriptClasses, &MonoBehaviour::InitializeClass, nullptr,
                               &MonoBehaviour::CleanupClass);
    }

    // Creates a script component and attaches it to the game object before giving it its class,
    // then finishes the setup. The tests fetch the managed instance with ManagedOf only after this
    // returns.
    static MonoBehaviour& AddScriptOf(Deroz::GameObject& gameObject, const ScriptingClass klass)
    {
        MonoBehaviour* const behaviour = Create<MonoBehaviour>(MonoBehaviour::kClassID);
        behaviour->Reset();
        gameObject.AppendComponentRaw(behaviour);
        behaviour->SetScriptingClass(klass, nullptr);
        behaviour->PostLoadSetup(4);
        return *behaviour;
    }

    // Describes a script field by three things: the MonoBehaviour class ID, the instance ID of the
    // script asset that says which class is meant, and the hashed field name. The pptr flag must
    // agree with the bind function used, float or object reference.
    static GenericBinding ScriptBinding(const MonoScript& script, const char* const attribute, const bool pptr)
    {
        GenericBinding binding;
        binding.classID = MonoBehaviour::kClassID;
        binding.scriptInstanceID = script.GetInstanceID();
        binding.attribute = Hash(attribute);
        binding.isPPtrCurve = pptr ? 1 : 0;
        return binding;
    }
};
} // namespace

TEST_F(AnimationScriptTest, ScriptFieldsBindByKindAndASubclassMatchesItsBasesScript)
{
    AnimationBindingRegistry& registry = *GetAnimationBindingRegistry();
    MonoScript& animated = *CreateMonoScriptForClass(AnimatedScript::s_Class);
    Deroz::GameObject& gameObject = *MakeGameObject("Hero", {});
    // Added before the matching script on purpose, so that taking the first component with an
    // m_Speed field would fail the target check.
    MonoBehaviour& unrelated = AddScriptOf(gameObject, UnrelatedScript::s_Class);
    MonoBehaviour& faster = AddScriptOf(gameObject, FasterAnimatedScript::s_Class);
    FasterAnimatedScript& instance = *ManagedOf<FasterAnimatedScript>(faster);
    Transform& transform = TransformOf(gameObject);

    // The base script's binding finds the subclass instance, not the first script.
    CurveTarget speed{};
    ASSERT_EQ(BindFloatCurve(registry, ScriptBinding(animated, "m_Speed", false), transform, speed),
              kAnimationBoundFloat);
    EXPECT_EQ(speed.targetObject, &faster);
    // A write reports whether it changed the value: the first 3.5 does, the second finds 3.5
    // already there and returns false.
    EXPECT_TRUE(WriteCurveTargetFloat(speed, 3.5f));
    EXPECT_FALSE(WriteCurveTargetFloat(speed, 3.5f));
    EXPECT_EQ(instance.m_Speed, 3.5f);
    EXPECT_EQ(ManagedOf<UnrelatedScript>(unrelated)->m_Speed, 0.0f);

    CurveTarget glowing{};
    ASSERT_EQ(BindFloatCurve(registry, ScriptBinding(animated, "m_Glowing", false), transform, glowing),
              kAnimationBoundBool);
    // A bool field takes a float curve. Even a small negative value such as -0.002 turns it on,
    // and reading back gives 1.0, not the number written.
    EXPECT_TRUE(WriteCurveTargetFloat(glowing, -0.002f));
    EXPECT_TRUE(instance.m_Glowing);
    EXPECT_EQ(ReadCurveTargetFloat(glowing), 1.0f);

    // Kinds that do not suit the curve, and unknown fields, leave the target unbound.
    struct Case
    {
        const char* attribute;
        bool pptr;
    };
    // In turn: an object field with a float curve, a float field with an object curve, a name that
    // does not exist, and two names that the script classes here do not declare as fields.
    for (const Case c : {Case{"m_Target", false}, Case{"m_Speed", true}, Case{"m_Missing", false},
                         Case{"m_Enabled", false}, Case{"m_Script", true}})
    {
        // Starts with leftover values instead of zeros, so the kind check below proves that a
        // failed bind clears the target.
        CurveTarget target{&instance, 5, nullptr, &faster};
        GenericBinding binding = ScriptBinding(animated, c.attribute, c.pptr);
        const int32_t result = c.pptr ? BindObjectReferenceCurve(registry, binding, transform, target)
                                      : BindFloatCurve(registry, binding, transform, target);
        EXPECT_EQ(result, kAnimationNotBound) << c.attribute;
        EXPECT_EQ(target.kind, 0) << c.attribute;
    }

    // A binding whose script is no script asset, or names no script on the object.
    GenericBinding notAScript = ScriptBinding(animated, "m_Speed", false);
    // A valid instance ID, but of a game object, so it leads to an object that is no script.
    notAScript.scriptInstanceID = gameObject.GetInstanceID();
    CurveTarget none{};
    EXPECT_EQ(BindFloatCurve(registry, notAScript, transform, none), kAnimationNotBound);
    // Has no script components at all, so a correct binding finds nothing to match.
    Deroz::GameObject& bare = *MakeGameObject("Bare", {});
    EXPECT_EQ(BindFloatCurve(registry, ScriptBinding(animated, "m_Speed", false), TransformOf(bare), none),
              kAnimationNotBound);
    EXPECT_EQ(none.kind, 0);

    // One table per script class met; the callback list drops them.
    MonoScript& other = *CreateMonoScriptForClass(UnrelatedScript::s_Class);
    CurveTarget otherSpeed{};
    ASSERT_EQ(BindFloatCurve(registry, ScriptBinding(other, "m_Speed", false), transform, otherSpeed),
              kAnimationBoundFloat);
    EXPECT_EQ(otherSpeed.targetObject, &unrelated);
    // The many binds against the animated script share one table, and the unrelated script adds
    // the second.
    EXPECT_EQ(registry.GetScriptTableCount(), 2u);
    // Announces a script reload, which empties the registry. The bind that follows must still
    // work, and it rebuilds just the one table it needs.
    EngineCallbackRegistry::Get().beforeScriptReload.Invoke();
    EXPECT_EQ(registry.GetScriptTableCount(), 0u);
    ASSERT_EQ(BindFloatCurve(registry, ScriptBinding(animated, "m_Speed", false), transform, speed),
              kAnimationBoundFloat);
    EXPECT_EQ(registry.GetScriptTableCount(), 1u);
}

TEST_F(AnimationScriptTest, ObjectReferenceCurvesStoreWrappersInScriptFields)
{
    AnimationBindingRegistry& registry = *GetAnimationBindingRegistry();
    MonoScript& animated = *CreateMonoScriptForClass(AnimatedScript::s_Class);
    Deroz::GameObject& gameObject = *MakeGameObject("Hero", {});
    MonoBehaviour& behaviour = AddScriptOf(gameObject, AnimatedScript::s_Class);
    AnimatedScript& instance = *ManagedOf<AnimatedScript>(behaviour);
    Deroz::GameObject& first = *MakeGameObject("First", {});

    CurveTarget target{};
    // For an object reference the bind result is the class ID of the field's type, here
    // GameObject, unlike the float or bool code a float curve returns.
    ASSERT_EQ(
        BindObjectReferenceCurve(registry, ScriptBinding(animated, "m_Target", true), TransformOf(gameObject), target),
        Deroz::GameObject::kClassID);
    EXPECT_EQ(target.kind, kCurveTargetObjectReference);
    // An empty field reads as instance ID 0, and writing 0 further down sets the field back to
    // null.
    EXPECT_EQ(ReadCurveTargetObject(target), 0);
    // The curve supplies an instance ID while the field holds a managed object, so the write has
    // to store the wrapper of that game object. Reading turns the wrapper back into the ID.
    EXPECT_TRUE(WriteCurveTargetObject(target, first.GetInstanceID()));
    ASSERT_NE(instance.m_Target, nullptr);
    EXPECT_EQ(ReadCurveTargetObject(target), first.GetInstanceID());
    EXPECT_FALSE(WriteCurveTargetObject(target, first.GetInstanceID())) << "the same wrapper again";
    EXPECT_TRUE(WriteCurveTargetObject(target, 0));
    EXPECT_EQ(instance.m_Target, nullptr);

    // Native components' object references go only through custom bindings.
    GenericBinding native;
    // A built-in component's reference property, addressed by class and name hash without a
    // script. Unlike the script field above, it is refused.
    native.classID = Transform::kClassID;
    native.attribute = Hash("m_Father");
    native.isPPtrCurve = 1;
    CurveTarget none{};
    EXPECT_EQ(BindObjectReferenceCurve(registry, native, TransformOf(gameObject), none), kAnimationNotBound);
}

TEST_F(AnimationScriptTest, ManagedSubclassesRunTheirCallbacksOnTheMainThread)
{
    // The records are static and outlive a test run, so they are emptied before anything is
    // counted.
    RecordingPlayable::prepareThreads.clear();
    RecordingPlayable::s_Processed = 0;
    TimedPlayable::s_Times.clear();
    TimedPlayable::s_States.clear();
    // Starts worker threads, so that a callback could really run away from the main thread and the
    // thread check means something.
    InitializeJobSystem(2);
    {
        // A node with no callbacks of its own stays native; the subclasses are serial.
        ManagedPlayable* const root = ManagedNew<ManagedPlayable>();
        // Construct has to run before m_Ptr is used, since m_Ptr is taken as the native node from
        // here on.
        root->Construct();
        TimedPlayable* const timed = ManagedNew<TimedPlayable>();
        timed->Construct();
        RecordingPlayable* const recording = ManagedNew<RecordingPlayable>();
        recording->Construct();
        Playable* const rootNode = static_cast<Playable*>(root->m_Ptr);
        ASSERT_NE(rootNode, nullptr);
        // Both subclasses become inputs of the plain root, so their callbacks are reached only by
        // walking down the tree.
        ASSERT_TRUE(Playable::Connect(static_cast<Playable*>(timed->m_Ptr), rootNode, -1, -1));
        ASSERT_TRUE(Playable::Connect(static_cast<Playable*>(recording->m_Ptr), rootNode, -1, -1));

        ScriptDirectorPlayer& player =
            *static_cast<ScriptDirectorPlayer*>(MakeGameObject("Director", {ScriptDirectorPlayer::kClassID})
                                                    ->QueryComponentExactClass(ScriptDirectorPlayer::kClassID));
        player.Play(rootNode, nullptr);
        DirectorManager& manager = GetDirectorManager();
        for (int frame = 0; frame < 2; ++frame)
            manager.RunStage(kDirectorUpdate);
        // The player's single binding is in the serial list although its root has no callbacks, so
        // the inputs below decide where the whole tree runs.
        EXPECT_TRUE(manager.GetBindings(kDirectorUpdate, true).empty());
        EXPECT_EQ(manager.GetBindings(kDirectorUpdate, false).size(), 1u);
        // Two nodes: the binding walk and two stages each.
        ASSERT_EQ(RecordingPlayable::prepareThreads.size(), 6u);
        for (const std::thread::id thread : RecordingPlayable::prepareThreads)
            EXPECT_EQ(thread, std::this_thread::get_id());
        // ProcessFrame is not part of the binding walk: two nodes times two stage runs give 4,
        // against 2 * (1 + 2) = 6 for PrepareFrame. The timed node counts here through the
        // callbacks it inherits.
        EXPECT_EQ(RecordingPlayable::s_Processed, 4);

        // Set on the root, yet the timed input receives both calls. Each list holds exactly one
        // entry, so connecting, playing and the two stage runs reported no time or state of their
        // own.
        rootNode->SetTime(1.5);
        rootNode->SetPlayState(0);
        EXPECT_EQ(TimedPlayable::s_Times, std::vector<float>{1.5f}) << "only the subclass with the callback";
        EXPECT_EQ(TimedPlayable::s_States, std::vector<int>{0});
        // Playback is stopped and the stage run once more before the nodes are disposed, so that
        // none is disposed while the player still plays the tree.
        player.Stop();
        manager.RunStage(kDirectorUpdate);
        // Disposes the inputs before the root they are connected to.
        for (ManagedPlayable* const playable :
             {static_cast<ManagedPlayable*>(recording), static_cast<ManagedPlayable*>(timed), root})
            playable->Dispose();
    }
    // Comes last, after the stage runs and the disposal of the playables.
    CleanupJobSystem();
}
