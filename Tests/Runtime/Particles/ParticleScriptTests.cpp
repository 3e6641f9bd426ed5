/*
 * Drives particle systems through the managed ParticleSystem API and checks the outcome on the
 * native component behind it. The fixture sets up the engine classes, a job system, a stepped time
 * manager and quality settings; the tests then build stopped systems with MakeSystem, take the
 * scripting wrapper and call through it. Expectations look at both sides: managed arrays and
 * return values, and the native buffer, modules and state. MakeSystem sets the emission rate to
 * zero, so particles come from Emit, SetParticles or a burst and exact counts can be asserted.
 */
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/ParticleDrawModules.h"
#include "Runtime/Particles/ParticleRuntimeState.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"
#include "Tests/Support/SteppedTimeClock.h"

namespace
{
using ManagedParticle = DerozEngine::ParticleSystem::Particle;
using ParticleArray = System::ArrayOf<ManagedParticle>;

// The managed record and the engine's are one layout.
static_assert(sizeof(ManagedParticle) == sizeof(ScriptParticle), "particle record size");
// The two sides use different names for the same bytes, so the pairs are spelled out: m_Lifetime
// goes with remainingLifetime and m_InitialVelocity with emitterVelocity. Equal size alone would
// not notice two floats that swapped places; a listed field that moves on one side only stops the
// build here.
static_assert(offsetof(ManagedParticle, m_InitialVelocity) == offsetof(ScriptParticle, emitterVelocity) &&
                  offsetof(ManagedParticle, m_AxisOfRotation) == offsetof(ScriptParticle, axisOfRotation) &&
                  offsetof(ManagedParticle, m_Rotation) == offsetof(ScriptParticle, rotationX) &&
                  offsetof(ManagedParticle, m_AngularVelocity) == offsetof(ScriptParticle, angularVelocityX) &&
                  offsetof(ManagedParticle, m_Size) == offsetof(ScriptParticle, size) &&
                  offsetof(ManagedParticle, m_Color) == offsetof(ScriptParticle, color) &&
                  offsetof(ManagedParticle, m_RandomSeed) == offsetof(ScriptParticle, randomSeed) &&
                  offsetof(ManagedParticle, m_Lifetime) == offsetof(ScriptParticle, remainingLifetime) &&
                  offsetof(ManagedParticle, m_StartLifetime) == offsetof(ScriptParticle, startLifetime) &&
                  offsetof(ManagedParticle, m_EmitAccumulator0) == offsetof(ScriptParticle, subEmitterAccumulators),
              "particle record fields");
// m_ColorMin at 24 plus a Color of four 4-byte floats gives m_ColorMax at 40. The offsets are
// literal numbers, so inserting or resizing a field ahead of one of them fails the build.
static_assert(offsetof(DerozEngine::ParticleSystem::MinMaxGradient, m_GradientMin) == 8 &&
                  offsetof(DerozEngine::ParticleSystem::MinMaxGradient, m_ColorMin) == 24 &&
                  offsetof(DerozEngine::ParticleSystem::MinMaxGradient, m_ColorMax) == 40,
              "managed MinMaxGradient fields");

// The two managers are registered here because SetUp creates them by class ID.
void RegisterParticleScriptTestClasses()
{
    RegisterEngineTestClasses();
    ParticleSystem::RegisterClassInfo();
    TimeManager::RegisterClassInfo();
    QualitySettings::RegisterClassInfo();
}

// MonoBehaviour comes before ParticleSystem, and the cleanup function below undoes the pair in
// reverse. Keep the two lists mirrored when a class is added.
void InitializeParticleScriptTestClasses()
{
    MonoBehaviour::InitializeClass();
    ParticleSystem::InitializeClass();
}

void CleanupParticleScriptTestClasses()
{
    ParticleSystem::CleanupClass();
    MonoBehaviour::CleanupClass();
}

// Particle systems driven through the engine API's own calls: the real
// engine image with every internal call registered, a time manager on a
// clock the test steps and the job system without workers.
class ParticleScriptTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        EngineScriptingTest::SetUp();
        // Zero is the worker count. The matching CleanupJobSystem is the last call of TearDown.
        InitializeJobSystem(0);
        m_Time = Create<TimeManager>(TimeManager::kClassID);
        SetManagerInContext(kTimeManager, m_Time);
        // From here on the clock drives m_Time, so the length of a frame is what the test passes
        // to ParticleFrame and does not depend on how fast the test runs.
        m_Clock.Start(*m_Time, 10.0);
        m_Quality = Create<QualitySettings>(QualitySettings::kClassID);
        m_Quality->Reset();
        SetManagerInContext(kQualitySettings, m_Quality);
    }

    void TearDown() override
    {
        // Outstanding updates are waited for first, while the managers and the systems they may
        // use still exist. The slots are emptied next, so the context keeps no pointer to this
        // test's managers, and the job system goes last.
        ParticleSystem::WaitForUpdates(true);
        SetManagerInContext(kTimeManager, nullptr);
        SetManagerInContext(kQualitySettings, nullptr);
        EngineScriptingTest::TearDown();
        CleanupJobSystem();
    }

    void RegisterTestClasses() override
    {
        // The functions are handed over as callbacks and not called here. The null argument leaves
        // one callback slot unused.
        RegisterClassCallbacks(0, &RegisterParticleScriptTestClasses, &InitializeParticleScriptTestClasses, nullptr,
                               &CleanupParticleScriptTestClasses);
    }

    // One frame of particle updates.
    void ParticleFrame(const double seconds)
    {
        // The clock has to move before the updates are scheduled, or they would run with the old
        // time. Completing them at once means buffers and state can be read as soon as this
        // returns.
        m_Clock.Advance(seconds);
        ParticleSystem::ScheduleAllUpdates();
        ParticleSystem::CompleteAllUpdates();
    }

    // Makes a curve that holds one fixed value. BuildOptimizedCurves runs last because it works on
    // the mode and the scalar just set.
    static MinMaxCurve Constant(const float value)
    {
        MinMaxCurve curve;
        curve.minMaxState = MinMaxCurve::kModeScalar;
        curve.scalar = value;
        curve.isOptimized = curve.BuildOptimizedCurves();
        return curve;
    }

    // A stopped system without particles or emission.
    ParticleSystem& MakeSystem(const char* name, const float lifetime = 10.0f)
    {
        // Stop and Clear drop whatever the new component started with. Then everything the tests
        // do not ask for is switched off: play on awake, speed, emission rate and shape. The
        // lifetime is a constant, so with the default every emitted particle starts with exactly
        // 10 seconds, which the GetParticles test compares without tolerance.
        ParticleSystem& system = ComponentOf<ParticleSystem>(*MakeGameObject(name, {ParticleSystem::kClassID}));
        system.Stop();
        system.Clear(false, false);
        system.GetSettings().playOnAwake = false;
        system.GetInitialModule().startLifetime = Constant(lifetime);
        system.GetInitialModule().startSpeed = Constant(0.0f);
        system.GetEmissionModule().data.rate = Constant(0.0f);
        system.GetShapeModule().enabled = false;
        return system;
    }

    // The cast is unchecked; it holds because the wrapper is asked for a ParticleSystem component.
    static DerozEngine::ParticleSystem* WrapperOf(ParticleSystem& system)
    {
        return static_cast<DerozEngine::ParticleSystem*>(GetOrCreateScriptingWrapper(&system));
    }

    // The length counts records, not bytes. The records lie in the array itself, so tests fill
    // them through Data() before passing the array on.
    static ParticleArray* NewParticles(const uintptr_t length)
    {
        return ParticleArray::From(System::Array::New(ManagedClassOf<ManagedParticle>(), length));
    }

    // Lifetime is the time left and startLifetime the full span. Nothing is checked here, so a
    // test can build records that are already dead (-1 of 5) or have more time left than they
    // began with (10 of 5).
    static ManagedParticle Record(const float lifetime, const float startLifetime, const float size = 1.0f)
    {
        ManagedParticle particle{};
        particle.m_Size = size;
        particle.m_Lifetime = lifetime;
        particle.m_StartLifetime = startLifetime;
        particle.m_Color = DerozEngine::Color32{255, 255, 255, 255};
        return particle;
    }

    // Raw pointers to the objects made in SetUp, which the context slots also refer to until
    // TearDown empties them.
    TimeManager* m_Time = nullptr;
    SteppedTimeClock m_Clock;
    QualitySettings* m_Quality = nullptr;
};
} // namespace

// The return value is the smaller of the particle count and the array length: 3 particles give 3
// for an array of five and 2 for an array of two. A null array gives 0 and does not raise.
TEST_F(ParticleScriptTest, GetParticlesFillsFromTheStartAndKeepsTheTail)
{
    ParticleSystem& system = MakeSystem("Fountain");
    DerozEngine::ParticleSystem* const managed = WrapperOf(system);
    managed->Emit(3);
    ASSERT_EQ(system.GetParticleBuffer().Count(), 3u);

    ParticleArray* const particles = NewParticles(5);
    // The size -7 is a marker that no emitted particle has, so a record that still shows it
    // afterwards was not written by the call.
    for (int32_t i = 0; i < 5; ++i)
        particles->Data()[i].m_Size = -7.0f;
    EXPECT_EQ(managed->GetParticles(particles), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        // No frame has run since Emit, so the time left still equals the full start lifetime.
        EXPECT_EQ(particles->Data()[i].m_StartLifetime, 10.0f) << i;
        EXPECT_FLOAT_EQ(particles->Data()[i].m_Lifetime, 10.0f) << i;
        // Mesh axes exist once records are exchanged.
        EXPECT_EQ(particles->Data()[i].m_AxisOfRotation.y, 1.0f) << i;
    }
    // Indexes 3 and 4 lie past the three copied particles and are neither cleared nor filled.
    EXPECT_EQ(particles->Data()[3].m_Size, -7.0f);
    EXPECT_EQ(particles->Data()[4].m_Size, -7.0f);
    EXPECT_EQ(managed->GetParticles(nullptr), 0);
    ParticleArray* const two = NewParticles(2);
    EXPECT_EQ(managed->GetParticles(two), 2);
}

// The four records cover four cases: more time left than the start lifetime (10 of 5), already
// dead (-1), ordinary (2.5 of 5), and one beyond the size argument. Two particles survive the
// first call, with 5 and 2.5 seconds. The later calls vary only the array and size arguments.
TEST_F(ParticleScriptTest, SetParticlesTakesTheSizeClampsLifetimesAndKillsTheDead)
{
    ParticleSystem& system = MakeSystem("Sprayed");
    ParticleSystem& sparks = MakeSystem("Sparks");
    EmissionData& burst = sparks.GetEmissionModule().data;
    // Equal minimum and maximum make the burst exactly four particles, so the count after one
    // death is known in advance.
    burst.m_BurstCount = 1;
    burst.burstMinCount[0] = 4;
    burst.burstMaxCount[0] = 4;
    system.GetSubModule().enabled = true;
    // The link is an instance ID in the death row of the table: when a particle of this system
    // dies, sparks emits.
    system.GetSubModule().subEmitters[SubModule::kDeath][0] = sparks.GetInstanceID();
    DerozEngine::ParticleSystem* const managed = WrapperOf(system);

    ParticleArray* const particles = NewParticles(4);
    particles->Data()[0] = Record(10.0f, 5.0f, 2.0f);
    particles->Data()[1] = Record(-1.0f, 5.0f);
    particles->Data()[2] = Record(2.5f, 5.0f);
    particles->Data()[3] = Record(1.0f, 5.0f, 9.0f);

    // Size 3 leaves the fourth record out.
    managed->SetParticles(particles, 3);
    EXPECT_TRUE(system.GetState().proceduralBlocked);
    // Written back into the caller's array, and stored clamped.
    EXPECT_EQ(particles->Data()[0].m_Lifetime, 5.0f);
    EXPECT_EQ(particles->Data()[3].m_Lifetime, 1.0f);
    // This is the largest size among the accepted records, 2 from the first. The fourth has size
    // 9, so a 9 here would mean that the size argument was ignored.
    EXPECT_EQ(system.GetState().maxParticleSize, 2.0f);
    // The record with lifetime -1 died, and its death burst fired.
    ASSERT_EQ(system.GetParticleBuffer().Count(), 2u);
    // The burst may still be staged or already be in the main buffer, so both counts are added:
    // one death times four particles gives 4.
    EXPECT_EQ(sparks.GetStagingParticles().Count() + sparks.GetParticleBuffer().Count(), 4u);

    ParticleArray* const back = NewParticles(2);
    ASSERT_EQ(managed->GetParticles(back), 2);
    // Removing the dead record may change the order of the survivors, so the lifetimes are sorted
    // before they are compared.
    float lifetimes[2] = {back->Data()[0].m_Lifetime, back->Data()[1].m_Lifetime};
    if (lifetimes[0] > lifetimes[1])
        std::swap(lifetimes[0], lifetimes[1]);
    EXPECT_FLOAT_EQ(lifetimes[0], 2.5f);
    EXPECT_FLOAT_EQ(lifetimes[1], 5.0f);

    // -1 takes the whole array; 0 and a null array remove everything.
    managed->SetParticles(particles, -1);
    // Three and not four: the second record still holds -1 in the caller's array, so it dies
    // again, while the fourth now takes part.
    EXPECT_EQ(system.GetParticleBuffer().Count(), 3u);
    managed->SetParticles(particles, 0);
    EXPECT_EQ(system.GetParticleBuffer().Count(), 0u);
    // A size past the end is cut to the array length, so 7 gives the same result as -1.
    managed->SetParticles(particles, 7);
    EXPECT_EQ(system.GetParticleBuffer().Count(), 3u);
    managed->SetParticles(nullptr, 2);
    EXPECT_EQ(system.GetParticleBuffer().Count(), 0u);
}

// Emit with zero or a negative count adds nothing and does not start the system. After Play, Emit
// and Stop the system still reports playing while its two particles live, and it turns to stopped
// when the buffer is empty.
TEST_F(ParticleScriptTest, AStoppedSystemPlaysOnUntilItsLastParticleDies)
{
    ParticleSystem& system = MakeSystem("Puff", 0.1f);
    DerozEngine::ParticleSystem* const managed = WrapperOf(system);
    managed->Emit(0);
    managed->Emit(-3);
    EXPECT_EQ(system.GetParticleBuffer().Count(), 0u);
    EXPECT_FALSE(managed->get_isPlaying());

    managed->Play(false);
    managed->Emit(2);
    EXPECT_EQ(system.GetParticleBuffer().Count(), 2u);
    managed->Stop(false);
    EXPECT_TRUE(managed->get_isPlaying());
    EXPECT_FALSE(managed->get_isStopped());
    // A lifetime of 0.1 at 0.03 per frame lasts about four frames. The limit of ten only ends the
    // loop if the system never stops, and the expectations below then fail.
    for (int frame = 0; frame < 10 && managed->get_isPlaying(); ++frame)
        ParticleFrame(0.03);
    EXPECT_EQ(system.GetParticleBuffer().Count(), 0u);
    EXPECT_FALSE(managed->get_isPlaying());
    EXPECT_TRUE(managed->get_isStopped());

    // This particle is emitted after the system has stopped; Clear has to empty the buffer in that
    // state too.
    managed->Emit(1);
    managed->Clear(false);
    EXPECT_EQ(system.GetParticleBuffer().Count(), 0u);
}

TEST_F(ParticleScriptTest, SettingsReadAndStartColourConverts)
{
    ParticleSystem& system = MakeSystem("Settings", 4.0f);
    // The values 0.25, 4, 77 and 3 all differ, so a getter that reads the wrong field is noticed.
    system.GetInitialModule().startSize = Constant(0.25f);
    // The getters read the constant whatever the mode.
    system.GetInitialModule().startLifetime.minMaxState = MinMaxCurve::kModeCurve;
    system.GetInitialModule().maxNumParticles = 77;
    system.GetSettings().lengthInSec = 3.0f;
    DerozEngine::ParticleSystem* const managed = WrapperOf(system);
    EXPECT_EQ(managed->get_startSize(), 0.25f);
    EXPECT_EQ(managed->get_startLifetime(), 4.0f);
    EXPECT_EQ(managed->get_maxParticles(), 77);
    EXPECT_EQ(managed->get_duration(), 3.0f);

    // Channels are clamped to 0..1 and rounded to bytes: 2 becomes 255, -1 becomes 0, and 0.5 *
    // 255 = 127.5 becomes 128, where cutting off the fraction would give 127.
    managed->set_startColor(DerozEngine::Color{2.0f, -1.0f, 0.5f, 1.0f});
    EXPECT_EQ(system.GetInitialModule().startColor.maxColor, ColorRGBA32(255, 0, 128, 255));
}

// Views are fetched anew for each call, so a change made through a temporary view has to land in
// the native module and not in a copy.
TEST_F(ParticleScriptTest, ModuleViewsChangeSettingsAndBlockTheClosedForm)
{
    ParticleSystem& system = MakeSystem("Views");
    DerozEngine::ParticleSystem* const managed = WrapperOf(system);
    system.GetShapeModule().type = 5;
    // A different value on each axis shows up swapped components in get_box.
    system.GetShapeModule().boxX = 1.0f;
    system.GetShapeModule().boxY = 2.0f;
    system.GetShapeModule().boxZ = 3.0f;

    // Cleared by hand, so the block seen below can only come from set_enabled.
    system.GetState().proceduralBlocked = false;
    managed->get_emission().set_enabled(false);
    EXPECT_FALSE(system.GetEmissionModule().enabled);
    EXPECT_TRUE(system.GetState().proceduralBlocked);
    EXPECT_EQ(managed->get_shape().get_shapeType(), 5);
    managed->get_shape().set_radius(4.5f);
    EXPECT_EQ(system.GetShapeModule().radius, 4.5f);
    const DerozEngine::Vector3 box = managed->get_shape().get_box();
    EXPECT_EQ(box.y, 2.0f);
    EXPECT_EQ(box.z, 3.0f);
    EXPECT_EQ(managed->get_shape().get_mesh(), nullptr);
    managed->get_colorOverLifetime().set_enabled(true);
    EXPECT_TRUE(system.GetDrawModules().color.enabled);
    // A Play from stopped lifts the block.
    managed->Play(false);
    EXPECT_FALSE(system.GetState().proceduralBlocked);

    MinMaxGradient& gradient = system.GetDrawModules().color.gradient;
    // Copied before the first set_color, so the byte comparison further down covers all three
    // calls.
    const Gradient before = gradient.maxGradient;
    DerozEngine::ParticleSystem::MinMaxGradient value{};
    // Mode 2 takes both colours. The blue of 1.5 is clamped to 255 and the alpha of 0.5 rounds to
    // 128.
    value.m_Mode = 2;
    value.m_ColorMin = DerozEngine::Color{1.0f, 0.0f, 0.0f, 1.0f};
    value.m_ColorMax = DerozEngine::Color{0.0f, 0.0f, 1.5f, 0.5f};
    managed->get_colorOverLifetime().set_color(value);
    EXPECT_EQ(gradient.minMaxState, MinMaxGradient::kModeTwoColors);
    EXPECT_EQ(gradient.minColor, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(gradient.maxColor, ColorRGBA32(0, 0, 255, 128));
    // The red m_ColorMin is carried over from the step before, so the minimum stays red while the
    // maximum turns green.
    value.m_Mode = 0;
    value.m_ColorMax = DerozEngine::Color{0.0f, 1.0f, 0.0f, 1.0f};
    managed->get_colorOverLifetime().set_color(value);
    EXPECT_EQ(gradient.maxColor, ColorRGBA32(0, 255, 0, 255));
    EXPECT_EQ(gradient.minColor, ColorRGBA32(255, 0, 0, 255));
    // A gradient mode without a gradient leaves the gradient as it was.
    value.m_Mode = 1;
    // The mode is stored even so.
    managed->get_colorOverLifetime().set_color(value);
    EXPECT_EQ(gradient.minMaxState, MinMaxGradient::kModeGradient);
    EXPECT_EQ(memcmp(&gradient.maxGradient, &before, sizeof(Gradient)), 0);

    // Views of no system answer zeros and change nothing.
    DerozEngine::ParticleSystem::ShapeModule none{nullptr};
    EXPECT_EQ(none.get_shapeType(), 0);
    none.set_radius(1.0f);
    EXPECT_EQ(none.get_box().x, 0.0f);
    EXPECT_EQ(none.get_mesh(), nullptr);
    // These setters return nothing to compare; the check is that the calls come back.
    DerozEngine::ParticleSystem::EmissionModule{nullptr}.set_enabled(true);
    DerozEngine::ParticleSystem::ColorOverLifetimeModule{nullptr}.set_color(value);
}

// The wrapper outlives its native object. Calls on the system itself must raise, while calls
// through its module views answer zero or null, or do nothing.
TEST_F(ParticleScriptTest, ADestroyedSystemRaisesAMessageLessNullReferenceExceptionExceptInModuleViews)
{
    ParticleSystem& system = MakeSystem("Gone");
    DerozEngine::ParticleSystem* const managed = WrapperOf(system);
    // The wrapper has to be taken before this call, while the component is alive. Afterwards the
    // system reference is dangling and only the wrapper may be used.
    DestroyObjectWithChecks(&system, true);
    // A valid array, so an exception from GetParticles or SetParticles stems from the destroyed
    // system and not from the argument.
    ParticleArray* const particles = NewParticles(1);

    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"get_isPlaying", [&] { managed->get_isPlaying(); }},
        {"get_isStopped", [&] { managed->get_isStopped(); }},
        {"get_duration", [&] { managed->get_duration(); }},
        {"get_startSize", [&] { managed->get_startSize(); }},
        {"set_startColor",
         [&] {
             managed->set_startColor(DerozEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
         }},
        {"get_startLifetime", [&] { managed->get_startLifetime(); }},
        {"get_maxParticles", [&] { managed->get_maxParticles(); }},
        {"SetParticles", [&] { managed->SetParticles(particles, -1); }},
        {"GetParticles", [&] { managed->GetParticles(particles); }},
        {"Play", [&] { managed->Play(false); }},
        {"Stop", [&] { managed->Stop(false); }},
        {"Clear", [&] { managed->Clear(false); }},
        {"Emit", [&] { managed->Emit(1); }},
    };
    for (const auto& [name, call] : calls)
    {
        System::Exception* const raised = RaisedManagedException(call);
        // Stops the test at the first call that raises nothing, because the next lines dereference
        // the exception.
        ASSERT_NE(raised, nullptr) << name;
        EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class) << name;
        EXPECT_EQ(ManagedExceptionMessage(raised), "") << name;
    }

    DerozEngine::ParticleSystem::MinMaxGradient value{};
    // Fetching the view is part of each entry, so the view getters must not raise either.
    const std::vector<std::pair<const char*, std::function<void()>>> views = {
        {"emission", [&] { managed->get_emission().set_enabled(true); }},
        {"shapeType", [&] { EXPECT_EQ(managed->get_shape().get_shapeType(), 0); }},
        {"radius", [&] { managed->get_shape().set_radius(1.0f); }},
        {"box", [&] { EXPECT_EQ(managed->get_shape().get_box().x, 0.0f); }},
        {"mesh", [&] { EXPECT_EQ(managed->get_shape().get_mesh(), nullptr); }},
        {"colorEnabled", [&] { managed->get_colorOverLifetime().set_enabled(true); }},
        {"color", [&] { managed->get_colorOverLifetime().set_color(value); }},
    };
    for (const auto& [name, call] : views)
        EXPECT_EQ(RaisedManagedException(call), nullptr) << name;
}
