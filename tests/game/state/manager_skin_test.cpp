// Skin catalogues: the worn skin, gender variants and the random-unlock price.
#include "game/state/manager_skin.h"

#include <gtest/gtest.h>

#include "game/level/manager_main.h"
#include "platform/engine.h"

using namespace engine;

namespace {

// Checks how the skin catalogue counts, prices and selects skins. Fill appends skins of one
// category and marks the first ones as unlocked, each through a flag of its own registered with
// Resources. The tests then change runtime values directly and ask the catalogue again, so nothing
// here depends on notifications.
class Skins : public testing::Test {
 protected:
  World world;
  LogCapture log;
  Manager_Skin* catalogue = Resources::Add("Catalogue", std::make_unique<Manager_Skin>());

  Variable_Bool* Flag(bool unlocked) {
    auto v = std::make_unique<Variable_Bool>();
    v->InitValue = unlocked;  // loading copies it into the runtime value
    return Resources::Add("Flag" + std::to_string(flags++), std::move(v));
  }
  void Fill(SkinCategory category, int total, int unlocked) {
    for (int i = 0; i < total; ++i) {
      Skin_Data s;
      s.currentCategory = category;
      s.relatedVar = Flag(i < unlocked);
      catalogue->listOfAllSkins.push_back(s);
    }
  }
  // Runs on across Fill calls, so a flag gets a fresh resource name even after the list was
  // cleared.
  int flags = 0;
};

// The unlocked share moves the price from base to end: 1000 + 4000 * 3 / 10 = 2200, which lands on
// the 500 step 2000, and with 9 of 10 unlocked 4600 lands on 4500. An empty category gives the
// base price.
TEST_F(Skins, PriceMovesFromBaseToEndInStepsOf500) {
  struct Case {
    int base, end, total, unlocked, price;
  } cases[] = {{1000, 5000, 10, 3, 2000},  {1000, 5000, 10, 0, 1000}, {1000, 5000, 10, 9, 4500},
               {1000, 5000, 10, 10, 5000}, {1000, 1000, 10, 7, 1000}, {1200, 1200, 4, 2, 1000},
               {1000, 5000, 0, 0, 1000}};
  for (const Case& c : cases) {
    // Fill only appends, so skins of the previous case would otherwise be counted too.
    catalogue->listOfAllSkins.clear();
    catalogue->normalCategoryyBasePrice = c.base;
    catalogue->normalCategoryEndPrice = c.end;
    Fill(SkinCategory::normal, c.total, c.unlocked);
    Fill(SkinCategory::rare, 3, 3);  // another category does not count
    EXPECT_EQ(catalogue->GetCategoryPrice(SkinCategory::normal), c.price)
        << c.unlocked << " of " << c.total << " between " << c.base << " and " << c.end;
  }
}

TEST_F(Skins, CountsUnlockedSkinsAndWantsASecondOne) {
  Fill(SkinCategory::normal, 4, 1);
  EXPECT_EQ(catalogue->UnlockCount(), 1);
  EXPECT_FALSE(catalogue->HasUnlockedOneSkin());
  // Index 3 is one of the locked skins, because Fill unlocked only index 0.
  catalogue->listOfAllSkins[3].relatedVar->runtimeValue = true;
  EXPECT_EQ(catalogue->UnlockCount(), 2);
  EXPECT_TRUE(catalogue->HasUnlockedOneSkin());
}

TEST_F(Skins, WornSkinFallsBackToTheFirstForAnIndexOutsideTheCatalogue) {
  Fill(SkinCategory::normal, 3, 1);
  auto choice = std::make_unique<Variable_Int>();
  catalogue->playerSkinChoice = Resources::Add("Choice", std::move(choice));
  // With three skins, 3 is one past the end and -1 lies below the range; both must give entry 0.
  for (auto [index, expected] : {std::pair{1, 1}, {2, 2}, {3, 0}, {-1, 0}}) {
    catalogue->playerSkinChoice->runtimeValue = index;
    EXPECT_EQ(&catalogue->GetPlayerSkin(), &catalogue->listOfAllSkins[static_cast<size_t>(expected)]) << index;
  }
}

TEST_F(Skins, VariantFollowsTheGenderChoice) {
  PrefabRef male = MakePrefab("Male", [] { return GameObject::Create("Male"); });
  PrefabRef female = MakePrefab("Female", [] { return GameObject::Create("Female"); });
  auto isMale = std::make_unique<Variable_Bool>();
  Variable_Bool* gender = Resources::Add("IsMale", std::move(isMale));
  GameObject* host = GameObject::Create("Main");
  // The object stays inactive until isMale is assigned, so the manager never becomes active
  // without it.
  host->SetActive(false);
  host->AddComponent<Manager_Main>()->isMale = gender;
  host->SetActive(true);

  Skin_Data plain{male, nullptr};
  // The female choice is set on purpose: without a variant it must still give the male prefab.
  gender->runtimeValue = false;
  EXPECT_EQ(plain.Skin(), male);
  EXPECT_TRUE(log.Lines().empty()) << "a skin without a variant logs nothing";

  Skin_Data withVariant{male, female};
  EXPECT_EQ(withVariant.Skin(), female);
  EXPECT_TRUE(log.Contains("VARIANT"));
  gender->runtimeValue = true;
  EXPECT_EQ(withVariant.Skin(), male);
  EXPECT_TRUE(log.Contains("ISMALE"));
}

}  // namespace
