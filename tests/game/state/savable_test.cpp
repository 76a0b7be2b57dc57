// The global save string: how it is built, and what a stored text does when it is read back.
#include <gtest/gtest.h>

#include "game/state/listeners.h"
#include "game/state/savable.h"
#include "platform/engine.h"

using namespace engine;

namespace {

// Exercises saving and loading of variables as one text under the key "STO". The savable lists
// managers, each manager lists variables, and Save joins them: "[" parts the sections, ">" ends a
// manager's name, "|" parts the pieces and ":" parts name and value. Load reads the stored text
// back into the same variable objects, so the tests set runtime values, run one direction and look
// at the other side.
class SaveString : public testing::Test {
 protected:
  SaveString() {
    level = Var<Variable_Int>("Level", 0);
    money = Var<Variable_Int>("Money", 0);
    male = Var<Variable_Bool>("Male", true);
    ratio = Var<Variable_Float>("Ratio", 0.5f);
    player = Resources::Add("PlayerInfo", std::make_unique<Manager_PlayerInfo>());
    player->managerName = "Player";
    player->varToSave = {level, money, male};
    savable = Resources::Add("Savable", std::make_unique<Manager_Savable>());
    savable->listOfSavedManagers = {player};
  }
  template <class V, class T>
  V* Var(const std::string& name, T init) {
    auto v = std::make_unique<V>();
    v->variableName = name;
    // The initial value has to be in place before Add, which copies it into the runtime value.
    v->InitValue = init;
    return Resources::Add(name, std::move(v));
  }
  std::string Stored() { return Prefs::GetString("STO"); }

  World world;
  Variable_Int* level;
  Variable_Int* money;
  Variable_Bool* male;
  Variable_Float* ratio;
  Manager_PlayerInfo* player;
  Manager_Savable* savable;
};

TEST_F(SaveString, BuildsSectionsAndKeepsEmptyPieces) {
  level->runtimeValue = 12;
  money->runtimeValue = 3450;
  // Ratio is a float and writes an empty piece, which is why the expected text has a bar after
  // "Male:t" with nothing behind it.
  player->varToSave = {level, money, male, ratio};
  auto* musicVar = Var<Variable_Bool>("Music", false);
  auto* extra = Resources::Add("Extra", std::make_unique<Manager_PlayerInfo>());
  extra->managerName = "Extra";
  extra->varToSave = {musicVar};
  auto* empty = Resources::Add("Empty", std::make_unique<Manager_PlayerInfo>());
  // A manager without variables still writes its name and the ">".
  empty->managerName = "Empty";
  savable->listOfSavedManagers = {player, extra, empty};

  LogCapture capture;
  savable->Save();
  EXPECT_EQ(Stored(), "Player>Level:12|Money:3450|Male:t|[Extra>Music:f[Empty>");
  // The saved text itself is logged first, then the closing word.
  ASSERT_EQ(capture.Texts(), (std::vector<std::string>{Stored(), "SAVED"}));
  EXPECT_FALSE(world.prefs().hasPendingWrites());  // flushed
}

TEST_F(SaveString, FloatBetweenIntegersRoundTrips) {
  // The float sits in the middle here, so its empty piece shows as two bars in a row; loading has
  // to step over it and still reach Money.
  player->varToSave = {level, ratio, money};
  level->runtimeValue = 12;
  money->runtimeValue = 3450;
  savable->Save();
  EXPECT_EQ(Stored(), "Player>Level:12||Money:3450");
  // Both values are cleared so that 12 and 3450 can only come from the store.
  level->runtimeValue = 0;
  money->runtimeValue = 0;
  savable->Load();
  EXPECT_EQ(level->runtimeValue, 12);
  EXPECT_EQ(money->runtimeValue, 3450);
}

TEST_F(SaveString, EmptyStoreLoadsNothingAndLogsNothing) {
  LogCapture capture;
  // A value other than the initial 0 shows that Load leaves the variable alone instead of
  // resetting it.
  level->runtimeValue = 3;
  savable->Load();
  EXPECT_EQ(level->runtimeValue, 3);
  EXPECT_TRUE(capture.Lines().empty());
}

// A stored text of any size (a damaged or edited save) reaches the log as a bounded prefix.
TEST_F(SaveString, AHugeSaveIsLoggedAsABoundedPrefix) {
  // The long tail after "[" has no ">", so it is no section, while the piece in front of it must
  // still load as 4.
  const std::string huge = "Player>Level:4[" + std::string(1 << 20, 'x');
  Prefs::SetString("STO", huge);
  LogCapture capture;
  savable->Load();
  savable->Save();
  ASSERT_FALSE(capture.Lines().empty());
  // The failure message is cut to 80 characters too, so a failing run does not print the huge
  // text.
  for (const LogLine& line : capture.Lines()) EXPECT_LT(line.text.size(), 1024u) << line.text.substr(0, 80);
  EXPECT_TRUE(capture.Lines().front().text.rfind("Player>Level:4[xxx", 0) == 0) << "the start is shown";
  EXPECT_EQ(level->runtimeValue, 4);
}

// One stored text and the values expected after loading it over Level 0, Money 0 and Male true.
struct LoadCase {
  const char* stored;
  int32_t level, money;
  bool male;
};

TEST_F(SaveString, StoredTextsAndWhatTheyLoad) {
  const LoadCase cases[] = {
      {"Player>Level:7", 7, 0, true},
      {"Other>Level:7", 0, 0, true},
      {"Player>Level:7|Level:9", 9, 0, true},
      {"Player>Level:abc|Money:5", 0, 5, true},
      {"Player>Male:f|Unknown:3", 0, 0, false},
      {"Player>Level:4>Money:6", 4, 0, true},   // after a second '>' the text is lost
      {"Player", 0, 0, true},                   // no '>': not a section
      {"[[Player>Money:8[", 0, 8, true},
      {"", 0, 0, true},
      {"Player>Level:1[Player>Level:2", 2, 0, true},
  };
  for (const LoadCase& c : cases) {
    // Variables that the text does not name keep their value, so each case has to start from the
    // same state. Male starts as true so that a loaded "f" is visible.
    level->runtimeValue = 0;
    money->runtimeValue = 0;
    male->runtimeValue = true;
    Prefs::SetString("STO", c.stored);
    LogCapture capture;
    savable->Load();
    EXPECT_EQ(level->runtimeValue, c.level) << c.stored;
    EXPECT_EQ(money->runtimeValue, c.money) << c.stored;
    EXPECT_EQ(male->runtimeValue, c.male) << c.stored;
    // Other lines may come between the first and the last, such as the error for a number that
    // does not parse.
    ASSERT_GE(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines().front().text, c.stored);
    EXPECT_EQ(capture.Lines().back().text, "LOADED");
  }
}

TEST_F(SaveString, RepeatedPieceNotifiesTwice) {
  std::vector<int> seen;
  GameObject* go = GameObject::Create("L");
  // The variable and the callback are set while the object is inactive, because the listener
  // registers itself when it is enabled.
  go->SetActive(false);
  auto* l = go->AddComponent<Listener_Int>();
  l->variableToListen = level;
  l->events.AddListener([&](int v) { seen.push_back(v); });
  go->SetActive(true);
  Prefs::SetString("STO", "Player>Level:7|Level:9");
  savable->Load();
  // Pieces are applied one after another, so the listener hears 7 and then 9, and the last one
  // stays.
  EXPECT_EQ(seen, (std::vector<int>{7, 9}));
}

TEST_F(SaveString, SurvivesARestartThroughTheStore) {
  const std::string path = testing::TempDir() + "/savable_restart.db";
  // A file left by an earlier run could otherwise supply the expected text.
  std::remove(path.c_str());
  std::string saved;
  {
    // a fresh world with its own durable store, as at program start
    level->runtimeValue = 21;
    saved = "Player>Level:21|Money:0|Male:t";
    auto backend = MakeSqlitePrefsBackend(path);
    // The store lives only inside this block, so it is closed before the same file is opened again
    // below.
    PrefsStore store(std::move(backend));
    store.SetString("STO", saved);
    ASSERT_TRUE(store.Save());
  }
  PrefsStore reopened(MakeSqlitePrefsBackend(path));
  EXPECT_EQ(reopened.GetString("STO"), saved);
}

}  // namespace
