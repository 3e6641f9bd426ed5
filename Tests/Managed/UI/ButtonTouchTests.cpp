/*
 * Plays timed touches against a button in a test scene and counts the clicks that reach a managed
 * listener. Touches are queued on the timeline first and take effect when RunUntil advances the
 * scene past them. The count is static, so it is shared by the tests and reset in SetUp.
 */
#include <string>
#include <vector>

#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Tests/Managed/UI/UIInputTestSupport.h"

namespace
{
using DerozEngine::UI::Button;
using Phase = UIInputTimeline::TouchPhase;

// Counts the clicks of the buttons it listens to.
class UIClickCounter final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void OnClick() { ++s_Clicks; }
    static inline int s_Clicks = 0;
};

class ButtonTouchTest : public UIInputSceneTest
{
protected:
    void SetUp() override
    {
        UIInputSceneTest::SetUp();
        // The class pointer is static and outlives a test, so the class is registered only by the
        // first SetUp.
        if (UIClickCounter::s_Class == nullptr)
            RegisterManagedClass<UIClickCounter>(ManagedImageFind("EngineTestScripts"), "", "UIClickCounter")
                .Method<&UIClickCounter::OnClick>("OnClick");
        UIClickCounter::s_Clicks = 0;
        MakeEventSystem();
        button = Add<Button>(MakeTarget("button", 100, 100, 200, 200));
        using Action = DerozEngine::Events::EventAction<>;
        // The method is looked up by name, so this string must match the one given at
        // registration.
        button->get_onClick()->AddListener(static_cast<Action*>(System::Delegate::Create(
            Action::s_Class, ManagedNew<UIClickCounter>(), UIFindMethod(UIClickCounter::s_Class, "OnClick"))));
    }

    Button* button = nullptr;
};

// Touch positions are view points from the top: screen y 150 is view y 330.
TEST_F(ButtonTouchTest, ATouchEndingOverTheButtonClicksOnceAndASlideOffNever)
{
    m_Timeline.Touch(0.1, 1, Phase::kBegan, 150, 330).Touch(0.2, 1, Phase::kEnded, 150, 330);
    RunUntil(0.4);
    EXPECT_EQ(UIClickCounter::s_Clicks, 1);

    // Pressed on the button but released at (20, 20), off it: the count stays at 1 from the first
    // tap.
    m_Timeline.Touch(0.5, 1, Phase::kBegan, 150, 330)
        .Touch(0.6, 1, Phase::kMoved, 20, 20)
        .Touch(0.7, 1, Phase::kEnded, 20, 20);
    RunUntil(0.9);
    EXPECT_EQ(UIClickCounter::s_Clicks, 1);
}

TEST_F(ButtonTouchTest, ADisabledButtonTakesNoTap)
{
    button->set_enabled(false);
    m_Timeline.Touch(0.1, 1, Phase::kBegan, 150, 330).Touch(0.2, 1, Phase::kEnded, 150, 330);
    RunUntil(0.4);
    EXPECT_EQ(UIClickCounter::s_Clicks, 0);
}
} // namespace
