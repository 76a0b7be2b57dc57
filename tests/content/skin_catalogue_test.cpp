// The authored skin catalogues: what they hold once installed, and the faults that stop them.
#include "content/skin_catalogue.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "content/level_loader.h"
#include "game/actors/player_control.h"
#include "platform/engine.h"
#include "platform/physics.h"

using namespace engine;

namespace {

// Reads the authored skin catalogue, installs it and checks the result from ownership and prices
// down to the instantiated objects, then feeds broken catalogues to the same reader. Data runs
// from ReadSkinCatalogues through SkinCatalogueData to InstallSkinCatalogues, which yields one
// manager each for characters, bags and cars. The second test stops at the reader: it builds each
// catalogue text from small string helpers and compares only the first fault.
TEST(SkinCatalogue, AuthoredCataloguesInstallWithTheFirstSkinOwned) {
  World world;
  SkinCatalogueData data;
  std::vector<ContentFault> faults;
  // Nothing below makes sense without the data, hence ASSERT. The message is evaluated only on
  // failure, so faults[0] relies on a failed read having reported at least one fault.
  ASSERT_TRUE(ReadSkinCatalogues(ContentDirectory() + "/catalogues/skins.json", data, faults)) << faults[0].ToString();
  const SkinCatalogues c = InstallSkinCatalogues(data);
  for (Manager_Skin* kind : {c.characters, c.bags, c.cars}) {
    ASSERT_GE(kind->listOfAllSkins.size(), 3u);
    EXPECT_EQ(kind->UnlockCount(), 1);
    EXPECT_TRUE(kind->listOfAllSkins[0].relatedVar->runtimeValue);
    EXPECT_EQ(kind->playerSkinChoice->runtimeValue, 0);
    EXPECT_LT(kind->GetCategoryPrice(SkinCategory::normal), kind->normalCategoryEndPrice);
  }
  int special = 0;
  // Each true flag adds 1, so the sum is the number of skins that money can't buy.
  for (const Skin_Data& s : c.characters->listOfAllSkins) special += s.cantBuyWithMoney;
  EXPECT_EQ(special, 1);
  EXPECT_NE(c.characters->listOfAllSkins[0].skinVariant, nullptr);
  EXPECT_EQ(c.bags->listOfAllSkins[0].skinVariant, nullptr);
  // One variable per skin, for its relatedVar, plus one playerSkinChoice for each of the three
  // kinds: with three skins of each kind that makes 3 + 9 = 12.
  EXPECT_EQ(c.variables.size(), 3 + data.characters.skins.size() + data.bags.skins.size() + data.cars.skins.size());

  // The character is a thief the generator can set up; the car has the sensor he leaves by.
  GameObject* thief = Instantiate(c.characters->GetPlayerSkin().Skin());
  auto* control = thief->GetComponent<Player_Control>();
  ASSERT_NE(control, nullptr);
  EXPECT_FALSE(control->enabled());
  ASSERT_NE(control->selfBag, nullptr);
  EXPECT_NE(thief->transform()->Find("MeshParent/Hips"), nullptr);
  EXPECT_EQ(thief->layer(), kThiefBodyLayer);
  GameObject* car = Instantiate(c.cars->GetPlayerSkin().Skin());
  Transform* sensor = car->transform()->Find("Sensor");
  ASSERT_NE(sensor, nullptr);
  EXPECT_EQ(sensor->gameObject()->layer(), kCarTriggerLayer);
  EXPECT_TRUE(sensor->gameObject()->GetComponent<BoxCollider>()->isTrigger());

  // A damaged save's choice past the catalogue is brought to its last skin; a sound one kept.
  const int last = static_cast<int>(c.cars->listOfAllSkins.size()) - 1;
  // With three cars last is 2: a saved 1 or 2 is kept, 6 comes back as 2 and -2 as 0. The first
  // entry spells out std::pair because the list's type can't be deduced from bare braces.
  for (auto [saved, loaded] : {std::pair{1, 1}, {last, last}, {last + 4, last}, {-2, 0}}) {
    c.cars->playerSkinChoice->ReadSaveString(c.cars->playerSkinChoice->variableName + ":" + std::to_string(saved));
    EXPECT_EQ(c.cars->playerSkinChoice->runtimeValue, loaded) << saved;
  }
}

TEST(SkinCatalogue, FaultsNameTheField) {
  const std::string good = R"({"id": "a", "name": "A", "body": [0, 0, 0], "accent": [1, 1, 1]})";
  const std::string special =
      R"({"id": "s", "name": "S", "cantBuyWithMoney": true, "body": [0, 0, 0], "accent": [1, 1, 1]})";
  // Differs from the other special skin only in its id, so the case using both trips the count of
  // special skins and not the check for repeated ids.
  std::string special2 = special;
  special2.replace(special2.find("\"s\""), 3, "\"t\"");
  // The default prices are in order, so a case fails on them only if it passes its own.
  auto kind = [](const std::string& skins, int base = 100, int end = 200) {
    return R"({"basePrice": )" + std::to_string(base) + R"(, "endPrice": )" + std::to_string(end) + R"(, "skins": [)" +
           skins + "]}";
  };
  auto file = [&](const std::string& characters, const std::string& bags, const std::string& cars) {
    return R"({"characters": )" + characters + R"(, "bags": )" + bags + R"(, "cars": )" + cars + "}";
  };
  struct Case {
    std::string text, field, says;
  } cases[] = {
      {file(kind(good), kind(good), kind(good)), "characters.skins", "exactly one skin"},
      {file(kind(good + "," + special + "," + special2), kind(good), kind(good)), "characters.skins", "found 2"},
      {file(kind(special + "," + good), kind(good), kind(good)), "characters.skins[0].cantBuyWithMoney",
       "owned from the start"},
      {file(kind(good + "," + special), kind(good + "," + good), kind(good)), "bags.skins[1].id", "used twice"},
      {file(kind(good + "," + special), kind(good, 300, 200), kind(good)), "bags.endPrice", "below basePrice"},
      {file(kind(good + "," + special), kind(good), kind("")), "cars.skins", "is empty"},
      {file(kind(good + "," + special),
            kind(R"({"id": "b", "name": "B", "body": [0, 0, 0], "accent": [1, 1, 1], "femaleBody": [1, 0, 0]})"),
            kind(good)),
       "bags.skins[0].femaleBody", "only characters"},
  };
  const std::string path = (std::filesystem::temp_directory_path() / "heist_skins_test.json").string();
  for (const Case& c : cases) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the reader opens it.
    std::ofstream(path) << c.text;
    SkinCatalogueData data;
    std::vector<ContentFault> faults;
    EXPECT_FALSE(ReadSkinCatalogues(path, data, faults)) << c.text;
    ASSERT_FALSE(faults.empty()) << c.text;
    EXPECT_EQ(faults[0].file, path);
    EXPECT_EQ(faults[0].field, c.field) << faults[0].ToString();
    EXPECT_NE(faults[0].message.find(c.says), std::string::npos) << faults[0].ToString();
  }
  std::filesystem::remove(path);
}

}  // namespace
