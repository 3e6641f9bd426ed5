/*
 * Covers two scenery scripts: QualitySwitch, which turns listed objects on or off by the stored
 * quality level, and PlayerTiltRig, which leans the player model by its vertical step. The switch
 * tests write a preference, call Apply and read the objects' active state. The rig tests set the
 * frame time, starting angles and movement step by hand and call Tick, so the results follow from
 * those inputs alone.
 */
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Player/PlayerTiltRig.h"
#include "Game/Shared/Scenery/QualitySwitch.h"
#include "Game/Shared/Scenery/SceneryLiterals.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "SceneryTestSupport.h"
#include "Support/LogCapture.h"

namespace
{
using DerozEngine::GameObject;
using DerozEngine::Vector3;
using game::gameplay::PlayerTiltRig;
using game::gameplay::QualitySwitch;

using QualityAndTiltTest = SceneryTest;

// Builds a managed array from the list. Null entries are kept in their places, which the skipping
// test depends on.
System::ArrayOf<GameObject*>* ObjectArray(std::initializer_list<GameObject*> objects)
{
    System::ArrayOf<GameObject*>* const array = System::ArrayOf<GameObject*>::From(
        System::Array::New(GameObject::s_Class, static_cast<uintptr_t>(objects.size())));
    int32_t i = 0;
    for (GameObject* const object : objects)
        (*array)[i++] = object;
    return array;
}

TEST_F(QualityAndTiltTest, TheQualitySwitchShowsItsListsByLevelAndSkipsNullEntries)
{
    GameObject* const above = WrapperOf<GameObject>(MakeGameObject("Above", {}));
    GameObject* const high = WrapperOf<GameObject>(MakeGameObject("High", {}));
    QualitySwitch* const qualitySwitch =
        AddGameScript<QualitySwitch>(*MakeGameObject("Switch", {}), "Gameplay", "QualitySwitch");
    // The null comes first in one list and last in the other, so a loop that stopped at a null
    // would leave an object in the wrong state.
    qualitySwitch->shownAboveLowQuality = ObjectArray({nullptr, above});
    qualitySwitch->shownAtHighQuality = ObjectArray({high, nullptr});

    struct Case
    {
        int32_t stored; // -1: none stored
        bool aboveActive;
        bool highActive;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}, Case{-1, true, true}})
    {
        // Without this the last row would still read the 2 stored by the row before it and would
        // not test a missing preference, which counts as high quality.
        DerozEngine::PlayerPrefs::DeleteAll();
        if (c.stored >= 0)
            SetIntPref(game::literals::PrefQualityLevel, c.stored);
        qualitySwitch->Apply();
        EXPECT_EQ(above->get_activeSelf(), c.aboveActive) << c.stored;
        EXPECT_EQ(high->get_activeSelf(), c.highActive) << c.stored;
    }
}

TEST_F(QualityAndTiltTest, TheQualitySwitchListingItsOwnObjectTurnsItOffWithAWarningPerList)
{
    QualitySwitch* const qualitySwitch =
        AddGameScript<QualitySwitch>(*MakeGameObject("Switch", {}), "Gameplay", "QualitySwitch");
    GameObject* const own = qualitySwitch->get_gameObject();
    qualitySwitch->shownAboveLowQuality = ObjectArray({own});
    qualitySwitch->shownAtHighQuality = ObjectArray({own});
    // Capturing starts just before Apply, so only its messages are counted: the same object is in
    // both lists and must be reported once for each.
    LogCapture log;
    qualitySwitch->Apply();
    EXPECT_FALSE(own->get_activeSelf());
    size_t warnings = 0;
    for (const auto& entry : log.Entries())
        warnings += entry.text.find(game::literals::MsgQualitySwitchOnItself) != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 2u);

    // A null entry is skipped, but a null list is an error.
    qualitySwitch->shownAtHighQuality = nullptr;
    EXPECT_ANY_THROW(qualitySwitch->Apply()) << "a missing list is a null reference";
}

class TiltRigTest : public SceneryTest
{
protected:
    void SetUp() override
    {
        SceneryTest::SetUp();
        m_Rig = AddGameScript<PlayerTiltRig>(*MakeGameObject("Model", {}), "Gameplay", "PlayerTiltRig");
        Step(); // the rig starts
    }

    // Returns the new roll angle after one Tick. Angles and step are overwritten on each call, so
    // calls do not influence one another; the frame time has to be set beforehand.
    float TiltAfterOneFrame(const float startZ, const float step)
    {
        m_Rig->angles = Vector3(0.0f, 0.0f, startZ);
        m_Movement->signedStep = step;
        m_Rig->Tick();
        return m_Rig->angles.z;
    }

    PlayerTiltRig* m_Rig = nullptr;
};

TEST_F(TiltRigTest, TheStepTiltsTowardsAClampedAngleTheShortWayRound)
{
    // The target angle is this factor times the step, limited to 9 degrees either way: a step of 1
    // would give 40 and is cut to 9, while -0.1 gives -4 and passes unchanged.
    EXPECT_EQ(m_Rig->tiltFactor, 40.0f);
    GameSceneTest::Clock::delta = 1.0f / 15.0f; // factor 1: the target itself
    EXPECT_FLOAT_EQ(TiltAfterOneFrame(0.0f, 1.0f), 9.0f) << "40 degrees clamped to 9";
    EXPECT_FLOAT_EQ(TiltAfterOneFrame(0.0f, -0.1f), -4.0f);
    EXPECT_FLOAT_EQ(TiltAfterOneFrame(0.0f, -1.0f), -9.0f);

    // From 350 degrees to 9: half way is through 0, not back through 180.
    GameSceneTest::Clock::delta = 0.5f / 15.0f;
    const float halfWay = TiltAfterOneFrame(350.0f, 1.0f);
    // Wrapped first, because -0.5 and 359.5 are the same angle and either form is accepted.
    EXPECT_NEAR(DerozEngine::Mathf::Repeat(halfWay, 360.0f), 359.5f, 1e-3f);
    const Vector3 written = m_Rig->get_transform()->get_eulerAngles();
    EXPECT_NEAR(written.z, 359.5f, 1e-3f);

    // The other angles ease back to 0 at the frame time.
    m_Rig->angles = Vector3(10.0f, -10.0f, 0.0f);
    m_Movement->signedStep = 0.0f;
    // These two angles use the frame time itself as the factor, without the 15 that the roll uses:
    // 0.25 takes a quarter off 10 and leaves 7.5.
    GameSceneTest::Clock::delta = 0.25f;
    m_Rig->Tick();
    EXPECT_FLOAT_EQ(m_Rig->angles.x, 7.5f);
    EXPECT_FLOAT_EQ(m_Rig->angles.y, -7.5f);
}
} // namespace
