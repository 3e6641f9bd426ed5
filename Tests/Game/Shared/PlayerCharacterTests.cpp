/*
 * Scene tests of the player character's damage, healing and aiming, and of the input that feeds
 * the aim. The fixture builds on RunFlowSceneTest, whose character, weapon, input, menu and scene
 * members the tests set by hand before calling one method. Mouse reads go to a flag in this file,
 * and the tutorial is only a running flag behind TutorialController::Instance. A hit opens a short
 * window in which further hits are lost, so tests that hit repeatedly step time between the hits
 * they want counted.
 */
#include "Managed/Engine/Math/Vector3.h"
#include "RunFlowSceneTest.h"

namespace
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;

// Kept at file scope because the replacement call is a plain function without access to the
// fixture. SetUp clears it, so a button held in one test does not carry over into the next.
bool s_MouseHeld = false;
bool FakeMouseButton(int32_t)
{
    return s_MouseHeld;
}

class PlayerCharacterTest : public RunFlowSceneTest
{
protected:
    void SetUp() override
    {
        RunFlowSceneTest::SetUp();
        s_MouseHeld = false;
        StandInInternalCall("DerozEngine.Input::GetMouseButton(System.Int32)", &FakeMouseButton);
    }

    // The tutorial controller only as the running flag's holder.
    static void SetTutorialRunning(const bool running)
    {
        // Each call puts a new controller in Instance, so the flag of an earlier one stops
        // counting.
        game::TutorialController* const tutorial = ManagedNew<game::TutorialController>();
        tutorial->running = running;
        game::TutorialController::Instance = tutorial;
    }
};

TEST_F(PlayerCharacterTest, DamageLessArmourOpensAWindowOfAFiftiethOfASecond)
{
    struct Case
    {
        float armour;
        int damage;
        float health;
    };
    // Armour is the fraction held back, and the fractional part goes against the player: 10 at
    // 0.25 would be 7.5 and costs 8, while 7 at 0.5 would be 3.5 and costs 4.
    for (const Case& row :
         {Case{0.25f, 10, 92.0f}, Case{1.0f, 10, 100.0f}, Case{0.0f, 0, 100.0f}, Case{0.5f, 7, 96.0f}})
    {
        SetHealth(100.0f);
        m_Character->SetArmour(row.armour);
        m_Character->TakeDamage(row.damage);
        EXPECT_EQ(Health(), row.health) << row.armour << " " << row.damage;
        EXPECT_EQ(m_Character->Invulnerable, row.damage > 0) << "the window opens even when nothing is taken";
        m_Character->TakeDamage(row.damage);
        EXPECT_EQ(Health(), row.health) << "a second hit within the window counts nothing";
        StepFor(0.06);
        EXPECT_FALSE(m_Character->Invulnerable);
    }
    // Armour is still 0.5 from the last row and must go, or the two hits would not add up to 100 -
    // 10 - 10 = 80.
    SetHealth(100.0f);
    m_Character->SetArmour(0.0f);
    m_Character->TakeDamage(10);
    StepFor(0.06);
    m_Character->TakeDamage(10);
    EXPECT_EQ(Health(), 80.0f) << "after the window the next hit counts";

    m_Character->DamageImmune = true;
    // The window of the previous hit has to close first, otherwise it and not the immunity could
    // be what stops this hit.
    StepFor(0.06);
    m_Character->TakeDamage(10);
    EXPECT_EQ(Health(), 80.0f) << "immune";
}

TEST_F(PlayerCharacterTest, TheTutorialKeepsTwentyFiveHealthOtherwiseZeroLosesTheRun)
{
    SetTutorialRunning(true);
    SetHealth(30.0f);
    // 30 - 20 would leave 10, which the running tutorial raises to its floor of 25.
    m_Character->TakeDamage(20);
    EXPECT_EQ(Health(), 25.0f);

    SetTutorialRunning(false);
    StepFor(0.06);
    SetHealth(30.0f);
    m_Character->TakeDamage(20);
    EXPECT_EQ(Health(), 10.0f);
    EXPECT_FALSE(m_Scene->runEnding);

    // Without this wait the hit would fall into the window of the last one, health would stay at
    // 10 and the run would go on.
    StepFor(0.06);
    m_Character->TakeDamage(10);
    EXPECT_EQ(Health(), 0.0f);
    EXPECT_TRUE(m_Scene->runEnding) << "the run ends lost";
    EXPECT_FALSE(m_Scene->lastRunWon);
    EXPECT_FALSE(m_Levels->Active);
}

TEST_F(PlayerCharacterTest, HitKindsAddASecondDamageThatTheFirstOnesWindowSwallows)
{
    struct Case
    {
        int kind;
        int damage;
        float taken;
    };
    // Kinds 1, 2 and 3 bring 15, 20 and 30 of their own, applied after the plain damage. In the
    // first row the 5 opens the window and the 20 is lost, so 5 is taken and not 25. With plain
    // damage 0 no window opens and the kind's own amount lands.
    for (const Case& row : {Case{2, 5, 5.0f}, Case{2, 0, 20.0f}, Case{1, 0, 15.0f}, Case{3, 0, 30.0f}, Case{0, 0, 0.0f},
                            Case{4, 0, 0.0f}})
    {
        SetHealth(100.0f);
        m_Character->OnHit(row.kind, row.damage);
        EXPECT_EQ(100.0f - Health(), row.taken) << row.kind << " " << row.damage;
        StepFor(0.06);
    }

    m_Character->set_Active(false);
    m_Character->OnHit(1, 10);
    EXPECT_FALSE(m_Character->TakeDamageIf(true, 10.0f));
    m_Character->set_Active(true);
    m_Weapon->vulnerable = false;
    m_Character->OnHit(1, 10);
    EXPECT_FALSE(m_Character->TakeDamageIf(true, 10.0f));
    EXPECT_EQ(Health(), 100.0f) << "inactive or not in combat: nothing";

    m_Weapon->vulnerable = true;
    EXPECT_FALSE(m_Character->TakeDamageIf(false, 10.0f));
    // 9.9 counts as 9, so 100 becomes 91. It also shows that the refused hits above opened no
    // window.
    EXPECT_TRUE(m_Character->TakeDamageIf(true, 9.9f));
    EXPECT_EQ(Health(), 91.0f) << "the amount truncated";
    // At 91 health a hit of 90 leaves 1 and one of 91 leaves nothing. The window of the last hit
    // is still open here, so the answer does not take it into account. A false condition means no
    // hit, whatever the amount.
    EXPECT_TRUE(m_Character->WouldSurvive(true, 90.0f));
    EXPECT_FALSE(m_Character->WouldSurvive(true, 91.0f));
    EXPECT_TRUE(m_Character->WouldSurvive(false, 500.0f));
}

TEST_F(PlayerCharacterTest, HealingOverTimeAddsAPointEveryQuarterSecondUnlessBlocked)
{
    SetHealth(50.0f);
    ASSERT_TRUE(m_Character->HealOverTime(4));
    Step();
    EXPECT_EQ(Health(), 51.0f) << "the first point at once";
    for (const float expected : {52.0f, 53.0f, 54.0f})
    {
        StepFor(0.25);
        EXPECT_EQ(Health(), expected);
    }
    // The four points are used up, so a further second adds nothing.
    StepFor(1.0);
    EXPECT_EQ(Health(), 54.0f);
    EXPECT_FLOAT_EQ(m_UI->healthSlider->get_value(), 0.54f) << "the bar follows";

    m_Character->HealBlocked = true;
    EXPECT_FALSE(m_Character->HealOverTime(4));
    StepFor(1.0);
    EXPECT_EQ(Health(), 54.0f);
}

TEST_F(PlayerCharacterTest, TheBodyAimsOnlyWhilePlayingOrInTheTutorialNotPassiveAndAtAPointOtherThanTheOrigin)
{
    // Without a body controller, reaching the body is a null reference.
    m_Input->autoFire = false;
    // Each EXPECT_THROW below therefore means that the body was aimed, and each EXPECT_NO_THROW
    // that the call returned before it. One condition at a time is changed between the calls.
    m_Input->mode = game::PlayerInput::kTouchMode;
    m_Character->set_Passive(false);
    EXPECT_NO_THROW(m_Character->AimEachFrame()) << "aim (0, 0) never reaches the body";
    m_Input->autoFire = true;
    EXPECT_THROW(m_Character->AimEachFrame(), AotExceptionWrapper);
    m_Character->set_Passive(true);
    EXPECT_NO_THROW(m_Character->AimEachFrame()) << "passive";
    m_Character->set_Passive(false);
    // Auto-fire is on and Passive is off, so only the scene's state can stop the aim here.
    m_Scene->state = game::GameSceneController::kMenuState;
    EXPECT_NO_THROW(m_Character->AimEachFrame()) << "in the menu";
    // The tutorial plays outside the playing state: hold-fire alone decides.
    m_Scene->state = 0;
    EXPECT_NO_THROW(m_Character->AimEachFrame()) << "the scene's start state";
    SetTutorialRunning(true);
    EXPECT_THROW(m_Character->AimEachFrame(), AotExceptionWrapper) << "the tutorial running";
    m_Character->set_Passive(true);
    EXPECT_NO_THROW(m_Character->AimEachFrame()) << "the tutorial's hold-fire";
    SetTutorialRunning(false);
}

TEST_F(PlayerCharacterTest, TheAimPointIsSixAheadWithAutoFireOrTheMouseHeldInKeysMode)
{
    ManagersTransform()->set_position(Vector3(1.0f, 2.0f, 0.0f));
    struct Case
    {
        bool autoFire;
        int mode;
        bool mouse;
        bool inputEnabled;
        bool ahead;
    };
    // With the player at (1, 2) the point ahead is (1 + 6, 2) = (7, 2). The fourth row shows that
    // a held mouse counts for nothing in mode 0, the last that disabled input overrules auto-fire.
    for (const Case& row :
         {Case{true, 0, false, true, true}, Case{false, 1, true, true, true}, Case{false, 1, false, true, false},
          Case{false, 0, true, true, false}, Case{true, 0, false, false, false}})
    {
        m_Input->autoFire = row.autoFire;
        m_Input->mode = row.mode;
        m_Input->inputEnabled = row.inputEnabled;
        s_MouseHeld = row.mouse;
        const Vector2 aim = m_Input->GetAimPoint();
        EXPECT_EQ(aim.x, row.ahead ? 7.0f : 0.0f) << row.autoFire << row.mode << row.mouse << row.inputEnabled;
        EXPECT_EQ(aim.y, row.ahead ? 2.0f : 0.0f);
    }
    m_Input->inputEnabled = true;
    m_Input->autoFire = true;
    // Input and auto-fire were both just switched on, so the open menu alone brings the point back
    // to zero, the value AimEachFrame takes as no aim.
    m_Menu->Activate();
    EXPECT_EQ(m_Input->GetAimPoint().x, 0.0f) << "the overlay panel is up";
}

TEST_F(PlayerCharacterTest, DisablingInputStopsTheTargetWhereThePlayerIs)
{
    ManagersTransform()->set_position(Vector3(3.0f, -1.0f, 0.0f));
    m_Input->target = Vector2(9.0f, 9.0f);
    // Enabling must leave the target alone; only disabling replaces it with the player's own
    // position.
    m_Input->SetInputEnabled(true);
    EXPECT_EQ(m_Input->target.x, 9.0f);
    m_Input->SetInputEnabled(false);
    EXPECT_FALSE(m_Input->inputEnabled);
    EXPECT_EQ(m_Input->target.x, 3.0f);
    EXPECT_EQ(m_Input->target.y, -1.0f);
}
} // namespace
