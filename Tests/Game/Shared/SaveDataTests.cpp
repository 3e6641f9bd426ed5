/*
 * Checks that progress and preferences are stored and read back correctly, with a temporary folder
 * and in-memory maps in place of the engine's storage. The byte format is tested first, then
 * reading, writing, deleting and failed writes through the SaveData singleton, and last a whole
 * record built from live game state. The fixture registers the engine calls once for the suite and
 * renews folder, maps and write-failure switch for each test; the registered plain functions reach
 * that data through file-level globals.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/Save/JsonValue.h"
#include "Game/Shared/Save/SaveData.h"
#include "Game/Shared/Save/SaveFileFormat.h"
#include "NodeGraphTestSupport.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/ManagedUnicode.h"
#include "Runtime/Mono/InternalCalls.h"

namespace
{
namespace fs = std::filesystem;
using game::framework::JsonValue;
using game::framework::SaveData;
namespace Format = game::framework::SaveFileFormat;

// The preference store and the persistent data folder of the stand-in engine.
struct FakePrefs
{
    std::map<std::string, int32_t> ints;
    std::map<std::string, float> floats;
};
FakePrefs s_Prefs;
std::string s_Folder;

std::string Key(System::String* key)
{
    return NodeGraphTest::TextForTests(key);
}
System::String* FakePersistentDataPath()
{
    return System::String::NewUtf8(s_Folder.c_str());
}
bool FakeHasKey(System::String* key)
{
    return s_Prefs.ints.count(Key(key)) != 0 || s_Prefs.floats.count(Key(key)) != 0;
}
bool FakeSetInt(System::String* key, int32_t value)
{
    // Storing an int drops a float of the same name, so a key whose type changes keeps one entry
    // and is not found in both maps.
    s_Prefs.floats.erase(Key(key));
    s_Prefs.ints[Key(key)] = value;
    return true;
}
bool FakeSetFloat(System::String* key, float value)
{
    s_Prefs.ints.erase(Key(key));
    s_Prefs.floats[Key(key)] = value;
    return true;
}
void FakeDeleteAll()
{
    s_Prefs = FakePrefs();
}

std::string Bytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // The temporary stream is flushed and closed at the end of this statement, so the bytes are
    // written before the code under test opens the file. An existing file is truncated.
    std::ofstream(path, std::ios::binary) << bytes;
}

class SaveDataTest : public NodeGraphTest
{
protected:
    static void SetUpTestSuite()
    {
        NodeGraphTest::SetUpTestSuite();
        // Registered after the base class's own set-up. The functions read s_Folder and s_Prefs at
        // the time of the call, so SetUp can renew both for each test without registering again.
        RegisterInternalCall("DerozEngine.Application::get_persistentDataPath()", &FakePersistentDataPath);
        RegisterInternalCall("DerozEngine.PlayerPrefs::HasKey(System.String)", &FakeHasKey);
        RegisterInternalCall("DerozEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)", &FakeSetInt);
        RegisterInternalCall("DerozEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)", &FakeSetFloat);
        RegisterInternalCall("DerozEngine.PlayerPrefs::DeleteAll()", &FakeDeleteAll);
    }
    void SetUp() override
    {
        NodeGraphTest::SetUp();
        char pattern[] = "/tmp/deroz-save-XXXXXX";
        // mkdtemp fills in the six X characters in place, which is why pattern is a writable array
        // and not a string constant. Each test gets a new folder, so no save file carries over.
        s_Folder = ::mkdtemp(pattern);
        s_Prefs = FakePrefs();
        SaveData::s_FailWriteAfterBytesForTests = -1;
    }
    void TearDown() override
    {
        // Reset here as well as in SetUp, because the switch is a static of SaveData and a test
        // that stops halfway never reaches its own reset.
        SaveData::s_FailWriteAfterBytesForTests = -1;
        fs::remove_all(s_Folder);
    }
    // Plain concatenation adds no separator: the file lands inside s_Folder only if SaveFileName
    // starts with one.
    static fs::path SavePath() { return fs::path(s_Folder + game::literals::SaveFileName); }
    static JsonValue* Parsed(const char* text)
    {
        JsonValue* const value = JsonValue::New();
        value->ParseInto(System::String::NewUtf8(text));
        return value;
    }
};

TEST_F(SaveDataTest, TheFileHoldsOneStringRecordWithItsSevenBitLength)
{
    // A String of 198 characters is 200 bytes of text with its quotes.
    JsonValue* const root = JsonValue::New(System::String::NewUtf8(std::string(198, 'x').c_str()));
    SaveData::get_Instance()->Write(root);
    // The explicit length is needed because the literal holds zero bytes, at which a plain C
    // string would end. Of the 24 bytes, 17 are the header, 5 begin the string record and 2 are
    // the length 200: its low seven bits are 72, stored as 0xc8 with the continuation bit,
    // followed by 200 >> 7 = 1.
    std::string expected("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00"
                         "\x06\x01\x00\x00\x00\xc8\x01",
                         24);
    expected += '"' + std::string(198, 'x') + '"';
    expected += '\x0b';
    EXPECT_EQ(Bytes(SavePath()), expected);
    EXPECT_FALSE(fs::exists(SavePath().string() + ".tmp"));

    std::string_view text;
    EXPECT_EQ(Format::Decode(reinterpret_cast<const uint8_t*>(expected.data()), expected.size(), text),
              Format::DecodeResult::kOk);
    EXPECT_EQ(text.size(), 200u);
    const std::string small = Format::Encode("abc");
    // A length below 128 takes one byte, so offset 22 holds just 3. The literal is split because a
    // hex escape would run on through a, b and c, which are hex digits too.
    EXPECT_EQ(small.substr(22), std::string("\x03"
                                            "abc\x0b"));
}

TEST_F(SaveDataTest, StreamsThatAreNotOneWholeStringRecordAreRefused)
{
    // The encoding of {} is 26 bytes: 22 before the length, one length byte, two of text and the
    // end byte. The variants below each change or cut one place in it, so that one check at a time
    // is provoked.
    const std::string good = Format::Encode("{}");
    std::string notString = good;
    notString[17] = 1;
    std::string badHeader = good;
    badHeader[9] = 2;
    std::string overLong = good;
    // A one-byte length of 127 claims far more text than the two characters that follow.
    overLong[22] = 0x7f;
    // Five length bytes of seven bits each make 35 bits, all set here, which no 32-bit length can
    // hold.
    std::string fiveBytes = good.substr(0, 22) + std::string("\xff\xff\xff\xff\x7f", 5) + "{}\x0b";
    struct Case
    {
        std::string bytes;
        Format::DecodeResult result;
    };
    const Case cases[] = {
        {good, Format::DecodeResult::kOk},
        {"", Format::DecodeResult::kTruncated},
        {good.substr(0, 20), Format::DecodeResult::kTruncated},
        {good.substr(0, 22), Format::DecodeResult::kTruncated},
        {badHeader, Format::DecodeResult::kBadHeader},
        {notString, Format::DecodeResult::kNotAString},
        {overLong, Format::DecodeResult::kBadLength},
        {fiveBytes, Format::DecodeResult::kBadLength},
        {good.substr(0, good.size() - 1), Format::DecodeResult::kMissingEnd},
        {good + "x", Format::DecodeResult::kTrailingBytes},
    };
    for (const Case& c : cases)
    {
        std::string_view text;
        EXPECT_EQ(Format::Decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), text), c.result)
            << Format::DescribeDecodeResult(c.result);
    }
}

TEST_F(SaveDataTest, AnUnreadableSaveIsKeptAsideAndReadsAsNoSave)
{
    // Each damaged file is kept under a number of its own: none replaces another.
    int number = 0;
    // The two inputs break different layers: the first is no stream of this format, the second is
    // a well-formed stream whose JSON text has a doubled comma. Both have to end the same way.
    for (const std::string& bytes : {std::string("not a save"), Format::Encode("{\"coins\":1,,}")})
    {
        ++number;
        WriteBytes(SavePath(), bytes);
        GetFakeEngineLog().errors.clear();
        EXPECT_EQ(SaveData::get_Instance()->Read(), nullptr);
        EXPECT_FALSE(fs::exists(SavePath()));
        const std::string aside = SavePath().string() + ".corrupt-" + std::to_string(number);
        EXPECT_EQ(Bytes(aside), bytes) << "kept, never deleted";
        ASSERT_EQ(GetFakeEngineLog().errors.size(), 1u);
        EXPECT_NE(GetFakeEngineLog().errors[0].find("it is kept as " + aside), std::string::npos);
    }
    EXPECT_EQ(Bytes(SavePath().string() + ".corrupt-1"), "not a save");
}

TEST_F(SaveDataTest, ARecordReadsBackWithItsMembersInOrder)
{
    EXPECT_EQ(SaveData::get_Instance()->Read(), nullptr);
    EXPECT_TRUE(fs::is_empty(s_Folder)) << "reading no save creates nothing";
    SaveData::get_Instance()->DeleteFile();

    const char* const record = "{\"coins\":9999999,\"inventory\":{\"owned\":[[3,[1,2,-1]]],\"equipped\":[3,0,0,0]},"
                               "\"stageStars\":[[0,[3,1,0]],[1,[]],[2,[]]],\"currentLevel\":1,"
                               "\"levelsCompleted\":[true,false,false]}";
    SaveData::get_Instance()->Write(Parsed(record));
    JsonValue* const read = SaveData::get_Instance()->Read();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(TextForTests(read->ToString()), record);
    // 9999999 is below 2^24 = 16777216, so a float holds it exactly and the comparison needs no
    // tolerance.
    EXPECT_EQ(read->GetFloat(System::String::NewUtf8(game::literals::RecordCoins), 0.0f), 9999999.0f);

    SaveData::get_Instance()->DeleteFile();
    EXPECT_FALSE(fs::exists(SavePath()));
}

TEST_F(SaveDataTest, AWriteThatFailsHalfwayLeavesTheOldSaveWhole)
{
    SaveData::get_Instance()->Write(Parsed("{\"coins\":1}"));
    const std::string old = Bytes(SavePath());
    const std::string big = "[\"" + std::string(3 * SaveData::kBufferSize, 'y') + "\"]";
    // The text is a little over three buffers long, so a stop 100 bytes past the first buffer
    // comes after some output and well before the end. A failure at byte 0 would not show that
    // partial output stays out of the real save.
    SaveData::s_FailWriteAfterBytesForTests = static_cast<int64_t>(SaveData::kBufferSize + 100);
    bool raised = false;
    try
    {
        SaveData::get_Instance()->Write(Parsed(big.c_str()));
    }
    catch (const AotExceptionWrapper& error)
    {
        raised = TextForTests(error.GetException()->get_Message()).find("Could not write") != std::string::npos;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(Bytes(SavePath()), old);
    EXPECT_FALSE(fs::exists(SavePath().string() + ".tmp"));
    SaveData::s_FailWriteAfterBytesForTests = -1;
    SaveData::get_Instance()->Write(Parsed(big.c_str()));
    JsonValue* const read = SaveData::get_Instance()->Read();
    ASSERT_NE(read, nullptr);
    System::String* const units = read->ToString();
    std::string text;
    ConvertUTF16ToUTF8Lenient(units->GetChars(), static_cast<size_t>(units->GetLength()), text);
    // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not both very long
    // strings.
    EXPECT_TRUE(text == big) << text.size() << " characters read back of " << big.size();
}

TEST_F(SaveDataTest, DefaultsKeepExistingValuesAndResetRemovesOtherKeys)
{
    s_Prefs.floats[game::literals::PrefMusicVolume] = 0.3f;
    // A key outside the defaults: WriteDefaultPreferences must leave it alone, ResetPreferences
    // must remove it.
    s_Prefs.ints[game::literals::PrefSettingsVersion] = 32;
    SaveData::get_Instance()->WriteDefaultPreferences();
    EXPECT_EQ(s_Prefs.floats[game::literals::PrefMusicVolume], 0.3f);
    EXPECT_EQ(s_Prefs.floats[game::literals::PrefSoundVolume], 1.0f);
    const std::map<std::string, int32_t> defaults = {
        {game::literals::PrefBackgroundMotion, 1}, {game::literals::PrefTouchOffset, 0},
        {game::literals::PrefOnOffOption, 1},      {game::literals::PrefTwoWayOption, 1},
        {game::literals::PrefTutorialProgress, 0}, {game::literals::PrefQualityLevel, 2},
    };
    for (const auto& [key, value] : defaults)
        EXPECT_EQ(s_Prefs.ints.at(key), value) << key;
    EXPECT_EQ(s_Prefs.ints.size(), defaults.size() + 1);

    SaveData::get_Instance()->ResetPreferences();
    EXPECT_EQ(s_Prefs.ints.count(game::literals::PrefSettingsVersion), 0u);
    EXPECT_EQ(s_Prefs.floats[game::literals::PrefMusicVolume], 1.0f);
    std::map<std::string, int32_t> ints(s_Prefs.ints.begin(), s_Prefs.ints.end());
    EXPECT_EQ(ints, defaults);
}

System::Object* BoxKind(int32_t kind)
{
    // Makes a box per call. The lookups with BoxKind(0) below therefore depend on the dictionary
    // comparing the boxed numbers and not the object addresses.
    return ManagedValueBox(ManagedClassOf<int32_t>(), &kind);
}

TEST_F(SaveDataTest, SavingWritesTheRecordMembersInTheirOrder)
{
    using game::framework::GameStateManager;
    GameStateManager* const state = ManagedNew<GameStateManager>();
    state->Construct();
    EXPECT_FALSE(state->SaveProgress()) << "saving starts disabled";
    EXPECT_FALSE(fs::exists(SavePath()));

    game::LevelManager* const levels = ManagedNew<game::LevelManager>();
    levels->Construct();
    // SaveProgress takes no arguments, so the level data reaches it through this static. It
    // outlives the test, which is why it is set back to null at the end.
    game::LevelManager::Instance = levels;
    levels->Levels = ManagedNew<System::Collections::Generic::List<game::gameplay::LevelState*>>();
    levels->Levels->Construct();
    for (int32_t number = 0; number < 3; ++number)
    {
        game::gameplay::LevelDefinition* const definition = Make<game::gameplay::LevelDefinition>();
        definition->levelNumber = number;
        definition->stages = System::ArrayOf<game::framework::StageDefinition*>::From(
            System::Array::New(game::framework::StageDefinition::s_Class, 2));
        for (int32_t stage = 0; stage < 2; ++stage)
            (*definition->stages)[stage] = Make<game::framework::StageDefinition>();
        game::gameplay::LevelState* const level = ManagedNew<game::gameplay::LevelState>();
        level->Construct(definition);
        levels->Levels->Add(level);
    }
    levels->Levels->get_Item(0)->get_Stages()->get_Item(0)->set_Stars(3);
    levels->Levels->get_Item(0)->set_Completed(true);
    levels->CurrentLevel = levels->Levels->get_Item(1);

    for (int32_t kind = 0; kind < 4; ++kind)
    {
        System::Collections::Generic::List<game::InventoryItem*>* const owned =
            ManagedNew<System::Collections::Generic::List<game::InventoryItem*>>();
        owned->Construct();
        state->OwnedItems->Add(BoxKind(kind), owned);
        state->EquippedItems->Add(BoxKind(kind), nullptr);
    }
    game::ItemData* const data = Make<game::ItemData>();
    data->itemId = 7;
    game::InventoryItem* const item = ManagedNew<game::InventoryItem>();
    item->Construct(data);
    game::gameplay::ShopEntry* const upgrade = ManagedNew<game::gameplay::ShopEntry>();
    // The single upgrade comes out as [2,-1,-1] next to item id 7: places without an upgrade are
    // written as -1.
    upgrade->upgradeType = 2;
    item->get_BoughtUpgrades()->Add(upgrade);
    state->OwnedItems->get_Item(BoxKind(0))->Add(item);
    state->EquippedItems->set_Item(BoxKind(0), item);

    state->SaveEnabled = true;
    state->Coins = GameStateManager::kMaxCoins;
    EXPECT_TRUE(state->SaveProgress());
    JsonValue* const read = SaveData::get_Instance()->Read();
    ASSERT_NE(read, nullptr);
    // In the expected text the equipped item of kind 0 stands in second place and the null ones
    // read 0. Kinds whose list is empty add nothing to owned.
    EXPECT_EQ(TextForTests(read->ToString()),
              "{\"coins\":9999999,\"inventory\":{\"owned\":[[7,[2,-1,-1]]],\"equipped\":[0,7,0,0]},"
              "\"stageStars\":[[0,[3,0]],[1,[0,0]],[2,[0,0]]],\"currentLevel\":1,"
              "\"levelsCompleted\":[true,false,false]}");
    game::LevelManager::Instance = nullptr;
}
} // namespace
