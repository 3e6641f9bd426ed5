// Scripted runs of the game scene's progress: the first start and the save,
// a won and a lost run booked into the save, the shop, and saves killed
// halfway. The harness's run driver (DEROZ_GAME_DRIVER) stands in for the
// waves, the player's hits and the menu's panel buttons.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Shared/Save/SaveFileFormat.h"
#include "Game/Shared/UI/Menus/GameMenuLiterals.h"
#include "Tests/Game/Run/GameRunTest.h"
#include "Tests/Support/TestPaths.h"

namespace
{
using game::framework::SaveFileFormat::Decode;
using game::framework::SaveFileFormat::DecodeResult;

// Fresh runs get this tutorial value. The values 74 and 75 make a start behave differently (the
// save deleted, the shop introduced), so the tests for those two supply their own prefs.
constexpr const char* kProgressRunPrefs = R"({"entries": {"TutorialProgress": {"type": "int", "value": 100}}})";

// The driver's state line of each game-scene frame, in order.
std::vector<std::string> DriverStates(const std::string& log)
{
    // The result is indexed by the order of the state lines, so the difference between two indices
    // is a number of logged frames. The lost-run test measures its three seconds that way.
    std::vector<std::string> states;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
    {
        // A reverse search limited to position 0 can match only at the line's start, which makes
        // this a starts-with test. The two leading spaces and the word driver come from the run
        // driver's Log.
        if (line.rfind("  driver state ", 0) == 0)
            states.push_back(line);
    }
    return states;
}

// The number after the word in a driver line; -1 when it is not there.
int Field(const std::string& line, const std::string& word)
{
    // The spaces on both sides keep " level " from matching inside "saved-level" and " stage "
    // from matching "stages".
    const size_t at = line.find(" " + word + " ");
    // The offset skips the word and its two spaces: in "stars 3 menu 1" the text from "3 menu 1"
    // is parsed and parsing stops at the space, giving 3. A decimal is cut the same way, so health
    // 84.0 reads as 84 and health 0.4 as 0. The driver also writes -1 itself for things it can't
    // read, so -1 can mean either.
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + word.size() + 2));
}

// The index of the first state line whose field has the value; -1 if none.
int FirstState(const std::vector<std::string>& states, const std::string& word, const int value, const int from = 0)
{
    // The search includes the line at from. A from of -1, the result of a search that failed,
    // turns into a huge unsigned index, so the loop does not run and the answer is -1 again.
    for (size_t index = size_t(from); index < states.size(); ++index)
    {
        if (Field(states[index], word) == value)
            return int(index);
    }
    return -1;
}

// Each test starts the game as a process of its own and judges it afterwards by its exit code, its
// output, its probe log and its save file. Tests that need a second start pass the first run's
// data home on to the next run.
class ProgressRunTests : public GameRunTest
{
protected:
    // The game data is built once for the whole suite and shared by its tests. A failed build is
    // remembered in s_Built, and SetUp then fails each test before its body runs.
    static void SetUpTestSuite() { s_Built = BuildGameRunData("progress-run"); }

    void SetUp() override { ASSERT_TRUE(s_Built); }

    // A run that starts in the game scene with the driver's commands; with a
    // home given, the run uses that data home (a later start on the same
    // device) and its result names it.
    static GameRunResult RunGame(const std::string& name, const std::string& driver, const int frames,
                                 const std::string& events = "", const std::filesystem::path& home = {},
                                 const std::string& prefix = "")
    {
        // The single quotes keep the spaces and semicolons of the script together as one value, so
        // a script must not contain a single quote itself.
        std::string environment = "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_DRIVER='" + driver + "'";
        if (!home.empty())
            environment += " XDG_DATA_HOME=" + home.string();
        // The prefix comes last, after the variables, so it can be one more variable (the text
        // probes) or a command that wraps the game (the kill script). The starter prefs go only to
        // a run without a given home; the tutorial 74 test relies on that, because it writes its
        // own prefs into the home before the second start.
        GameRunResult run = Run(name, events, "-frames " + std::to_string(frames), environment + " " + prefix,
                                home.empty() ? kProgressRunPrefs : "");
        // ReadSave and a further start can then work from this result just as from a first run's.
        if (!home.empty())
            run.dataHome = home;
        return run;
    }

    // The save's JSON text; empty when there is none or it is not one whole
    // record.
    static std::string SaveText(const GameRunResult& run)
    {
        // An empty answer makes a check that looks for some text fail, but lets a check for the
        // absence of a text pass. Tests that expect an absence have to show in another way that a
        // save exists if that matters to them.
        const std::string bytes = ReadSave(run);
        std::string_view text;
        if (bytes.empty() ||
            Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text) != DecodeResult::kOk)
            return "";
        // The view owns no characters, so the text is copied before the local bytes go away.
        return std::string(text);
    }

    // A command that throws does not end the game: the driver catches it and logs "<name> raised
    // <text>". The exit code alone would miss that, hence the search for " raised " in the probe
    // log. Killed runs can't use this check, since they must end with a nonzero code.
    static void ExpectCleanRun(const GameRunResult& run)
    {
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
        EXPECT_EQ(run.probeLog.find(" raised "), std::string::npos) << run.probeLog;
    }

    static inline bool s_Built = false;
};

TEST_F(ProgressRunTests, AFirstStartHasFiveHundredCoinsAndNoFileAndATapOnTheLevelButtonSavesTheSecondLevel)
{
    // The button covers the screen; the tap lands in game-scene frame 40.
    const GameRunResult first =
        RunGame("first-start", "2 start; 10 button", 60, "#76 touch 1 began 187 333\n#78 touch 1 ended 187 333\n");
    ExpectCleanRun(first);
    const std::vector<std::string> states = DriverStates(first.probeLog);
    // The lines below index the first state and the one before the tap, so a run that broke off
    // early has to stop here.
    ASSERT_GT(states.size(), 50u) << first.probeLog;
    EXPECT_EQ(Field(states[0], "coins"), 500) << states[0];
    EXPECT_EQ(Field(states[0], "level"), 0) << states[0];
    EXPECT_EQ(Field(states[0], "saved-level"), -1) << "no file at the first frame: " << states[0];
    // The list of levels counts from 0, so value 1 is the second level.
    const int tapped = FirstState(states, "level", 1);
    // The button appears in frame 10, so an earlier change of level could not come from the tap.
    // The bound also makes the index tapped - 1 valid.
    ASSERT_GT(tapped, 10) << first.probeLog;
    // The start's equipment refresh saves the starters' inventory; the
    // tap's level change saves again.
    EXPECT_EQ(Field(states[size_t(tapped) - 1], "saved-level"), 0) << states[size_t(tapped) - 1];
    // The state line of the very frame that shows the new level must already find it in the file,
    // so the save happens within that frame and not later.
    EXPECT_EQ(Field(states[size_t(tapped)], "saved-level"), 1) << states[size_t(tapped)];
    EXPECT_EQ(Field(states.back(), "coins"), 500) << states.back();
    EXPECT_NE(first.probeLog.find("driver level button tapped"), std::string::npos);
    const std::string save = SaveText(first);
    // The comma after the number ends it: without it, a balance of 5000 would match as well.
    EXPECT_NE(save.find("\"coins\":500,"), std::string::npos) << save;
    EXPECT_NE(save.find("\"currentLevel\":1,"), std::string::npos) << save;

    // The second start has no touches and no button, so level 1 can come only from the file the
    // first run left in this home.
    const GameRunResult next = RunGame("next-start", "2 start", 10, "", first.dataHome);
    ExpectCleanRun(next);
    const std::vector<std::string> again = DriverStates(next.probeLog);
    ASSERT_FALSE(again.empty()) << next.probeLog;
    EXPECT_EQ(Field(again.back(), "level"), 1) << again.back();
    EXPECT_EQ(Field(again.back(), "coins"), 500) << again.back();
}

TEST_F(ProgressRunTests, RunsKilledAtRandomDuringASaveLoopAlwaysLeaveAWholeRecord)
{
    // Each run is killed a random time after its first save exists, so every
    // kill lands in the save loop whatever the machine's speed.
    std::mt19937 random(std::random_device{}());
    // The seed differs from run to run, so the messages below print the delay, which is what a
    // failure needs to be narrowed down.
    std::uniform_int_distribution<int> milliseconds(0, 1500);
    for (int kill = 0; kill < 6; ++kill)
    {
        const int after = milliseconds(random);
        // The loop saves 20 times a frame from frame 3 on. The frame count is far more than the
        // kill delay allows, so the run is still saving when the script ends it.
        const GameRunResult run = RunGame("killed-" + std::to_string(kill), "2 start; 3 saveloop", 100000, "", {},
                                          "bash " + std::string(DEROZ_GAME_RUN_SCRIPT_FOLDER) +
                                              "/kill-after-first-save.sh " + std::to_string(after));
        // A zero code would mean that the game ended by itself and the kill tested nothing.
        EXPECT_NE(run.exitCode, 0) << "killed " << after << " ms after the first save";
        const std::string bytes = ReadSave(run);
        ASSERT_FALSE(bytes.empty()) << "killed " << after << " ms after the first save: no save left";
        std::string_view text;
        // A record cut off in the middle must not decode. The checks after it look at both ends of
        // the text, so that a record which decodes also holds the whole JSON object.
        ASSERT_EQ(Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text), DecodeResult::kOk)
            << "killed " << after << " ms after the first save: " << bytes.size() << " bytes";
        // The nine characters are the opening brace, the quoted word of seven characters and the
        // colon.
        EXPECT_EQ(text.substr(0, 9), "{\"coins\":") << text;
        EXPECT_EQ(text.back(), '}') << text;
    }
}

TEST_F(ProgressRunTests, AWonRunBooksItsCoinsStarsAndCompletionIntoTheSaveAndGoesBackToTheMenu)
{
    // Touches steer the player (once the carrier has dropped it) while the
    // driver hits and heals it; the result's continue button leads back to
    // the menu.
    const std::string steer = "#300 touch 1 began 187 333\n#320 touch 1 moved 250 250\n#340 touch 1 ended 250 250\n";
    // Health goes from 100 to 80 by the hit and to 84 by the healing, before the win at frame 220.
    // The vulnerable command has to come first, because the player is immune to damage until then.
    // The long wait before the press at 700 leaves time for the result and its stars to appear.
    const GameRunResult run = RunGame("won",
                                      "2 start; 10 play; 12 vulnerable; 160 damage 20; 170 heal 4; 220 win; "
                                      "700 press MenuRoot/ResultPanel/ResultContinue",
                                      760, steer);
    ExpectCleanRun(run);
    const std::vector<std::string> states = DriverStates(run.probeLog);
    // State 2 is the running stage, which the play command enters; state 1, looked for further
    // down, is the menu.
    const int playing = FirstState(states, "state", 2);
    ASSERT_GE(playing, 0) << run.probeLog;
    EXPECT_NE(run.probeLog.find("  input finger 0 "), std::string::npos) << "the touch reached the input";
    // Starting the search at the playing line makes sure that the result found belongs to this
    // run.
    const int result = FirstState(states, "result", 1, playing);
    ASSERT_GT(result, playing) << run.probeLog;
    EXPECT_EQ(Field(states[size_t(result)], "menu"), 1) << "the result opens the menu: " << states[size_t(result)];
    EXPECT_GT(FirstState(states, "state", 1, result), result) << "the menu's state";
    // The first line after the result where the panel is hidden again, which the press on the
    // continue button brings about.
    const int closed = FirstState(states, "result", 0, result);
    const std::string& shown = states[size_t(closed > result ? closed - 1 : int(states.size()) - 1)];
    EXPECT_EQ(Field(shown, "stars"), 3) << "84 health: " << shown;
    EXPECT_NE(run.probeLog.find("ResultContinue ok"), std::string::npos) << run.probeLog;
    const std::string& last = states.back();
    EXPECT_EQ(Field(last, "result"), 0) << "back to the menu: " << last;
    EXPECT_EQ(Field(last, "menu"), 1) << last;
    // The reward is not written down in the test: the balance the game shows must be above 500,
    // and the save must hold the same number.
    const int coins = Field(last, "coins");
    EXPECT_GT(coins, 500) << "the reward booked: " << last;

    const std::string save = SaveText(run);
    EXPECT_NE(save.find("\"coins\":" + std::to_string(coins) + ","), std::string::npos) << save;
    EXPECT_NE(save.find("\"stageStars\":[[0,[3,"), std::string::npos) << "the first stage's stars: " << save;
}

TEST_F(ProgressRunTests, ALostRunShowsItsResultThreeSecondsAfterHealthZeroWithNoStarsAndTheBalanceKept)
{
    // The single hit takes the full 100 health at frame 60. The result is due about 90 frames
    // later, near frame 150, so 300 frames leave room for the checks on the last line.
    const GameRunResult run = RunGame("lost", "2 start; 10 play; 12 vulnerable; 60 damage 100", 300);
    ExpectCleanRun(run);
    const std::vector<std::string> states = DriverStates(run.probeLog);
    const int dead = FirstState(states, "health", 0);
    ASSERT_GE(dead, 0) << run.probeLog;
    const int result = FirstState(states, "result", 1, dead);
    ASSERT_GT(result, dead) << run.probeLog;
    // The tolerance of two frames covers the rounding of the timer to whole frames.
    EXPECT_NEAR(result - dead, 90, 2) << "3 s at 30 frames a second";
    EXPECT_EQ(Field(states.back(), "stars"), 0) << states.back();
    EXPECT_EQ(Field(states.back(), "coins"), 500) << states.back();
    const std::string save = SaveText(run);
    // Both outcomes are accepted: a save that names no coins, or one that still holds the starting
    // balance. What fails is any other balance.
    EXPECT_EQ(save.find("\"coins\":") == std::string::npos || save.find("\"coins\":500,") != std::string::npos, true)
        << save;
    EXPECT_EQ(save.find("\"stageStars\":[[0,[1"), std::string::npos) << save;
}

// Hurt to 10 health the overlay's source plays the low-health warning, at 2
// the critical one; the death's burst follows at 0. No source plays without
// its clip.
TEST_F(ProgressRunTests, LowAndCriticalHealthSoundTheirWarnings)
{
    // The hits leave 10, then 2, then 0 health, because the last one takes more than is left and
    // the value must stop at 0.
    const GameRunResult run =
        RunGame("warnings", "2 start; 10 play; 12 vulnerable; 60 damage 90; 100 damage 8; 140 damage 10", 200);
    ExpectCleanRun(run);
    EXPECT_EQ(run.output.find("Only custom filters can be played"), std::string::npos) << run.output;
    const size_t low = run.probeLog.find("audio LowHealth clip LowHealthWarning volume 1.000 playing 1");
    ASSERT_NE(low, std::string::npos) << run.probeLog;
    // The search starts at the low warning's position, so the critical warning has to come after
    // it.
    EXPECT_NE(run.probeLog.find("audio LowHealth clip CriticalHealthWarning volume 1.000 playing 1", low),
              std::string::npos)
        << run.probeLog;
    const std::vector<std::string> states = DriverStates(run.probeLog);
    EXPECT_GE(FirstState(states, "health", 0), 0) << "the third hit ends the run";
}

TEST_F(ProgressRunTests, AtTutorialSeventyFourEachStartDeletesTheSave)
{
    // A save whose balance a first start would not have.
    const GameRunResult saved = RunGame("saved", "2 start; 5 saveloop", 8);
    ExpectCleanRun(saved);
    ASSERT_NE(SaveText(saved).find("\"coins\":"), std::string::npos) << saved.probeLog;
    // Without this difference, the 500 coins found after the second start would not show that the
    // old save is gone.
    ASSERT_EQ(SaveText(saved).find("\"coins\":500,"), std::string::npos) << SaveText(saved);

    // The stream is a temporary and closes at the end of this statement, so the new prefs are on
    // the disk before the second start reads them.
    std::ofstream(saved.dataHome / "Deroz" / "prefs.json")
        << R"({"entries": {"TutorialProgress": {"type": "int", "value": 74}}})";
    const GameRunResult deleted = RunGame("tutorial-74", "2 start", 10, "", saved.dataHome);
    EXPECT_EQ(deleted.exitCode, 0) << deleted.output;
    const std::vector<std::string> states = DriverStates(deleted.probeLog);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(Field(states.front(), "saved-level"), -1) << "the start deleted the save: " << states.front();
    EXPECT_EQ(Field(states.back(), "coins"), 500) << "a first start again: " << states.back();
    // The first start's equipment refresh writes the fresh progress.
    EXPECT_NE(SaveText(deleted).find("\"coins\":500,"), std::string::npos) << SaveText(deleted);
}

TEST_F(ProgressRunTests, AStartAtTutorialSeventyFiveOpensTheMenuWithTheShopIntroduction)
{
    // A player who left during the shop's introduction: the next start has
    // no guide chosen yet, and its message shows the guide's portrait.
    const GameRunResult run = Run("tutorial-75", "", "-frames 20", "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_DRIVER='2 start'",
                                  R"({"entries": {"TutorialProgress": {"type": "int", "value": 75}}})");
    ExpectCleanRun(run);
    const std::vector<std::string> states = DriverStates(run.probeLog);
    ASSERT_FALSE(states.empty()) << run.probeLog;
    EXPECT_EQ(Field(states.back(), "state"), 1) << states.back();
    EXPECT_EQ(Field(states.back(), "menu"), 1) << states.back();
}

TEST_F(ProgressRunTests, EachUpgradeOfTheStarterWeaponShowsItsWholeDescription)
{
    // The popup of each upgrade in turn, its texts probed a few frames after
    // the press: the longest description takes two lines and none is cut.
    const std::string slot = "MenuRoot/ShopPanel/ShopDetails/UpgradeSlots/Upgrade";
    // The presses come ten frames apart, and each popup is probed six frames after its press: 30
    // and 36, 40 and 46, 50 and 56. The two lists must be changed together.
    const std::string driver = "2 start; 10 panel 1; 20 tile 0 1; 30 press " + slot + "0/OfferIcon; 40 press " + slot +
                               "1/OfferIcon; 50 press " + slot + "2/OfferIcon";
    const GameRunResult run = RunGame("upgrade-texts", driver, 60, "", {}, "DEROZ_GAME_PROBE_TEXTS=36,46,56");
    ExpectCleanRun(run);
    for (const char* const frame : {"frame 36 ", "frame 46 ", "frame 56 "})
    {
        SCOPED_TRACE(frame);
        const std::vector<std::string> frames = ProbeFrames(run.probeLog, frame);
        ASSERT_EQ(frames.size(), 1u) << run.probeLog;
        std::istringstream lines(frames[0]);
        int descriptions = 0;
        for (std::string line; std::getline(lines, line);)
        {
            ProbedText text;
            // The frame holds the texts of the whole menu, so lines that are no text or belong to
            // another element are passed over.
            if (!ReadProbedText(line, text) || (text.name != "UpgradeDescription" && text.name != "UpgradeName"))
                continue;
            descriptions += text.name == "UpgradeDescription" ? 1 : 0;
            EXPECT_TRUE(text.inside) << line;
            EXPECT_TRUE(text.whole) << line;
        }
        // Exactly one, so a popup that did not open fails here instead of passing with nothing
        // checked.
        EXPECT_EQ(descriptions, 1) << frames[0];
    }
}

TEST_F(ProgressRunTests, EachShopItemsDetailsShowItsWholeNameAndDescriptionInsideTheirRects)
{
    // Every item of the four kinds in turn (kind and id), its details probed
    // a few frames after the tap.
    const char* const kTiles[] = {"0 1", "0 2", "1 11", "1 12", "2 21", "3 31", "3 32"};
    std::string driver = "2 start; 10 panel 1";
    // Seven taps at frames 20, 30 and so on up to 80, each probed six frames later, up to 86.
    // Another item needs another tap here, another probe frame in both lists below and a longer
    // run.
    for (size_t index = 0; index < std::size(kTiles); ++index)
        driver += "; " + std::to_string(20 + 10 * index) + " tile " + kTiles[index];
    const GameRunResult run =
        RunGame("detail-texts", driver, 90, "", {}, "DEROZ_GAME_PROBE_TEXTS=26,36,46,56,66,76,86");
    ExpectCleanRun(run);
    // The driver logs a tile as missing when no shown tile selects the item. The details would
    // then still show some other item and could pass the text checks.
    for (const char* const tile : kTiles)
        EXPECT_EQ(run.probeLog.find(std::string("  driver tile ") + tile + " missing"), std::string::npos) << tile;
    for (const char* const frame :
         {"frame 26 ", "frame 36 ", "frame 46 ", "frame 56 ", "frame 66 ", "frame 76 ", "frame 86 "})
    {
        SCOPED_TRACE(frame);
        const std::vector<std::string> frames = ProbeFrames(run.probeLog, frame);
        ASSERT_EQ(frames.size(), 1u) << run.probeLog;
        std::istringstream lines(frames[0]);
        int probed = 0;
        for (std::string line; std::getline(lines, line);)
        {
            ProbedText text;
            if (!ReadProbedText(line, text) || (text.name != "DetailDescription" && text.name != "DetailName"))
                continue;
            ++probed;
            // A text without glyphs would fit its rectangle trivially, so it has to draw
            // something.
            EXPECT_GT(text.glyphs, 0) << line;
            EXPECT_TRUE(text.inside) << line;
            EXPECT_TRUE(text.whole) << line;
        }
        // The name and the description, once each.
        EXPECT_EQ(probed, 2) << frames[0];
    }
}

// A lost run earns no awards: the no-rewards line heads the amounts in the
// place of the rewards label, which stays hidden.
TEST_F(ProgressRunTests, ALostRunsResultHeadsItsAmountsWithTheNoRewardsLine)
{
    // The hit at frame 60 brings the result at about frame 150, so the probe at 200 finds it
    // shown.
    const GameRunResult run = RunGame("lost-texts", "2 start; 10 play; 12 vulnerable; 60 damage 100", 210, "", {},
                                      "DEROZ_GAME_PROBE_TEXTS=200");
    ExpectCleanRun(run);
    const std::vector<std::string> frames = ProbeFrames(run.probeLog, "frame 200 ");
    ASSERT_EQ(frames.size(), 1u) << run.probeLog;
    const std::string_view heading = game::literals::menu::NoRewardsLabel;
    // Spaces draw no glyph, so they are taken off: a heading "AB CD" has five characters and
    // counts four. The size counts bytes, which equals the letters as long as each takes one byte.
    const int letters = int(heading.size()) - int(std::count(heading.begin(), heading.end(), ' '));
    std::istringstream lines(frames[0]);
    int headings = 0;
    int labels = 0;
    int amounts = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ProbedText text;
        if (!ReadProbedText(line, text))
            continue;
        labels += text.name == "RewardLabelText" ? 1 : 0;
        // Three amounts are expected, one under each of these names; their values are not checked.
        amounts += text.name == "RewardAmount" || text.name == "CollectedAmount" || text.name == "BonusAmount" ? 1 : 0;
        if (text.name != "NoRewards")
            continue;
        ++headings;
        EXPECT_EQ(text.glyphs, letters) << line;
        EXPECT_TRUE(text.inside) << line;
        EXPECT_TRUE(text.whole) << line;
    }
    EXPECT_EQ(headings, 1) << frames[0];
    EXPECT_EQ(labels, 0) << frames[0];
    EXPECT_EQ(amounts, 3) << frames[0];
}

TEST_F(ProgressRunTests, ShopTapsBuyEquipAndUpgradeAnItemAndTheNextRunWearsIt)
{
    const char* const details = "MenuRoot/ShopPanel/ShopDetails/";
    // The same button is pressed twice, at 30 and at 45, and after both presses the item must be
    // owned and equipped. The popup for the first upgrade slot opens at 55 and its own button buys
    // at 65. The closing stage selection is checked only by its press being accepted.
    const std::string driver = std::string("2 start; 10 panel 1; 20 tile 0 2; 30 press ") + details +
                               "ItemBuyButton; 45 press " + details + "ItemBuyButton; 55 press " + details +
                               "UpgradeSlots/Upgrade0/OfferIcon; 65 press "
                               "MenuRoot/ShopPanel/UpgradePopup/UpgradeContent/UpgradeBuyButton; 75 panel 2; "
                               "85 press MenuRoot/StagePanel/StageButtons/Slot0/SlotButton";
    const GameRunResult run = RunGame("shop", driver, 100);
    ExpectCleanRun(run);
    // The driver logs the prices of the selected item, so the expected balance follows the shop's
    // data and needs no fixed numbers here.
    const size_t at = run.probeLog.find("  driver tile item ");
    ASSERT_NE(at, std::string::npos) << run.probeLog;
    int id = 0;
    int price = 0;
    int upgradeType = 0;
    int upgradePrice = 0;
    ASSERT_EQ(std::sscanf(run.probeLog.c_str() + at, "  driver tile item %d price %d upgrade %d %d", &id, &price,
                          &upgradeType, &upgradePrice),
              4);
    // The driver writes ok only for a button it found, active and interactable, so a refused press
    // shows up here.
    for (const char* const press :
         {"ItemBuyButton ok", "Upgrade0/OfferIcon ok", "UpgradeBuyButton ok", "SlotButton ok"})
        EXPECT_NE(run.probeLog.find(press), std::string::npos) << press << "\n" << run.probeLog;

    const std::string save = SaveText(run);
    // With a price of 200 and an upgrade at 100, for example, the save must hold 200 coins.
    EXPECT_NE(save.find("\"coins\":" + std::to_string(500 - price - upgradePrice) + ","), std::string::npos)
        << price << " + " << upgradePrice << ": " << save;
    // An owned item is saved as its id and three upgrade slots, where -1 marks an empty one: item
    // 2 with upgrade 4 in the first slot is "[2,[4,-1,-1]]".
    const std::string owned = "[" + std::to_string(id) + ",[" + std::to_string(upgradeType) + ",-1,-1]]";
    EXPECT_NE(save.find(owned), std::string::npos) << owned << ": " << save;
    const size_t equipped = save.find("\"equipped\":[");
    ASSERT_NE(equipped, std::string::npos) << save;
    // The text is cut off before the closing bracket, so the last id has no comma after it; the
    // next line appends one so that it can match too.
    const std::string ids = save.substr(equipped, save.find(']', equipped) - equipped);
    EXPECT_NE((ids + ",").find(std::to_string(id) + ","), std::string::npos) << ids;

    const GameRunResult next = RunGame("shop-next", "2 start", 10, "", run.dataHome);
    ExpectCleanRun(next);
    const std::vector<std::string> states = DriverStates(next.probeLog);
    ASSERT_FALSE(states.empty());
    // The driver lists the worn items from kind 0 upwards, so the id right after the word is the
    // one of kind 0.
    EXPECT_NE(states.back().find("equipped " + std::to_string(id) + " "), std::string::npos)
        << "worn as kind 0: " << states.back();
    // Every kind's worn item and every owned item come back from the save.
    const auto wornAndOwned = [](const std::string& state)
    {
        // The part between these two words is what the driver's Inventory wrote: the four worn
        // ids, then each owned item with its first upgrade.
        const size_t from = state.find(" equipped ");
        return state.substr(from, state.find(" stages ") - from);
    };
    // The first run's last line is compared with the second run's, so the expected inventory comes
    // from the game itself.
    const std::vector<std::string> before = DriverStates(run.probeLog);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(wornAndOwned(states.back()), wornAndOwned(before.back()));
}

TEST_F(ProgressRunTests, AStageWonAtSeventyFiveHealthShowsTwoStarsAndBooksTheReward)
{
    // The health is set directly, without a hit, so no immunity has to be lifted. At 75 two stars
    // are due, while the won run above gets three at 84. The run goes on long after the win so
    // that the stars have faded in.
    const GameRunResult run = RunGame("won-75", "2 start; 10 play; 60 health 75; 70 win", 600);
    ExpectCleanRun(run);
    const std::vector<std::string> states = DriverStates(run.probeLog);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(Field(states.back(), "result"), 1) << states.back();
    EXPECT_EQ(Field(states.back(), "stars"), 2) << states.back();
    const int coins = Field(states.back(), "coins");
    EXPECT_GT(coins, 500) << states.back();
    const std::string save = SaveText(run);
    // Compared with the balance on the screen, as the reward's size is left to the game.
    EXPECT_NE(save.find("\"coins\":" + std::to_string(coins) + ","), std::string::npos) << save;
    EXPECT_NE(save.find("\"stageStars\":[[0,[2,"), std::string::npos) << save;
}
} // namespace
