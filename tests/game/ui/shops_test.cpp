// The skin shops: pages, swipes, the random unlock and its price, wearing skins, the gender switch,
// the social-media skin and leaving.
#include "platform/device.h"
#include "tests/support/game_scene_test.h"

using namespace engine;

namespace {

class Shops : public GameSceneTest {
 protected:
  Shops() : GameSceneTest(SceneAds::Fake) {}
  // Opens the set and returns the shop that can now be swiped, or null if none can. This relies on
  // closed shops having canMoveShop off; otherwise the first in the list would be returned,
  // whichever set was opened.
  UI_Shop_Functions* Open(Holder_UIScene* set) {
    set->OpenScene();
    world.RunFor(0.6);  // the slide in
    for (auto* shop : {ui.charShop->relatedShop, ui.bagShop->relatedShop, ui.carShop->relatedShop})
      if (shop->canMoveShop) return shop;
    return nullptr;
  }
  // Flattens the pages in order. In the character shop the position in this list is also the
  // skin's index in the catalogue, which the tests rely on when they press button 2 and expect
  // skin 2. The pages keep ownership of the buttons.
  std::vector<UI_Shop_SkinButton*> Buttons(UI_Shop_Functions* shop) {
    std::vector<UI_Shop_SkinButton*> out;
    for (const auto& page : shop->listOfCategory)
      for (const auto& b : page->listOfButtons) out.push_back(b.get());
    return out;
  }
  /// A drag of `dx` pixels in one frame, then the finger held for `frames` more.
  void Drag(float dx, int frames = 40) {
    // Press and movement fall in separate frames, so the whole distance arrives as one frame's
    // movement. Holding the finger for 40 frames gives the page time to settle before the release.
    // A negative dx asks for the next page, a positive one for the previous.
    InputFeed::PointerDown(300, 900);
    world.Step();
    InputFeed::PointerMove(300 + dx, 900);
    world.Steps(frames);
    InputFeed::PointerUp(300 + dx, 900);
    world.Step();
  }
};

TEST_F(Shops, PagesByCategoryWithDotsAndArrows) {
  UI_Shop_Functions* carsShop = Open(ui.sets.carShop);
  ASSERT_NE(carsShop, nullptr);
  ASSERT_EQ(carsShop->listOfCategory.size(), 2u) << "normal, then rare";
  EXPECT_EQ(carsShop->listOfCategory[0]->listOfButtons.size(), 2u);
  EXPECT_EQ(carsShop->listOfCategory[1]->listOfButtons.size(), 1u);
  ASSERT_EQ(carsShop->listOfDotPage.size(), 2u);
  // Colour 0 marks the dot of the page in view and colour 1 the others, so the two swap when the
  // page turns. Arrow 0 leads back and is hidden on the first page; arrow 1 leads on and is hidden
  // on the last.
  EXPECT_EQ(carsShop->listOfDotPage[0]->color, carsShop->dotPageColors[0]);
  EXPECT_EQ(carsShop->listOfDotPage[1]->color, carsShop->dotPageColors[1]);
  EXPECT_FALSE(carsShop->arrowButtons[0]->gameObject()->activeSelf());
  EXPECT_TRUE(carsShop->arrowButtons[1]->gameObject()->activeSelf());
  // One page is 1000 units wide, so page 0 rests at x 0 and page 1 at -1000.
  const float page = carsShop->slideUnitMove;
  EXPECT_FLOAT_EQ(page, 1000.0f);

  Tap("CarShopNextPage");
  world.RunFor(0.6);
  EXPECT_FLOAT_EQ(carsShop->slideMovingRect->anchoredPosition.x, -page);
  EXPECT_EQ(carsShop->slideActivSub, 1);
  EXPECT_TRUE(carsShop->arrowButtons[0]->gameObject()->activeSelf());
  EXPECT_FALSE(carsShop->arrowButtons[1]->gameObject()->activeSelf());
  EXPECT_EQ(carsShop->listOfDotPage[1]->color, carsShop->dotPageColors[0]);
  // A negative amount asks for the next page, like a drag to the left; on the last page the
  // position and the index must stay as they are.
  carsShop->MoveMenu(-5);
  world.RunFor(0.6);
  EXPECT_FLOAT_EQ(carsShop->slideMovingRect->anchoredPosition.x, -page) << "no page after the last";
}

TEST_F(Shops, ACatalogueOfOneCategoryIsOnePageWithoutArrowsThatSwipesDoNotMove) {
  UI_Shop_Functions* bagShop = Open(ui.sets.bagShop);
  ASSERT_EQ(bagShop->listOfCategory.size(), 1u);
  EXPECT_EQ(bagShop->listOfCategory[0]->listOfButtons.size(), 4u);
  EXPECT_FALSE(bagShop->arrowButtons[0]->gameObject()->activeSelf());
  EXPECT_FALSE(bagShop->arrowButtons[1]->gameObject()->activeSelf());
  // Both directions are tried, since a single page has a neighbour on neither side. Each drag is
  // far above the distance that turns a page elsewhere.
  Drag(-30);
  Drag(+30);
  EXPECT_EQ(bagShop->slideActivSub, 0);
  EXPECT_FLOAT_EQ(bagShop->slideMovingRect->anchoredPosition.x, 0.0f);
}

TEST_F(Shops, OnlySwipesOfMoreThanTwoTurnThePage) {
  UI_Shop_Functions* carsShop = Open(ui.sets.carShop);
  // 1080 pixels are worth 360: 6 pixels give exactly 2.
  Drag(-6);
  EXPECT_EQ(carsShop->slideActivSub, 0);
  EXPECT_FLOAT_EQ(carsShop->slideMovingRect->anchoredPosition.x, 0.0f);
  // 9 pixels are worth 9 * 360 / 1080 = 3, which is over the limit of 2, so the page turns. The 30
  // pixels back are worth 10 and return to the first page.
  Drag(-9);
  EXPECT_EQ(carsShop->slideActivSub, 1);
  Drag(+30);
  EXPECT_EQ(carsShop->slideActivSub, 0);
  EXPECT_FLOAT_EQ(carsShop->slideMovingRect->anchoredPosition.x, 0.0f);
}

TEST_F(Shops, TheRandomUnlockIsTappableAndWhiteFromExactlyItsPrice) {
  UI_Shop_Functions* shop = Open(ui.sets.bagShop);
  const int price = shop->GetCategoryPrice(SkinCategory::normal);
  ASSERT_EQ(price, 2000) << "a quarter of the bags owned";
  // The three sums sit on the price and one to either side: 2000 and 2001 give a white, tappable
  // button, 1999 a red one that refuses taps.
  struct Case {
    int money;
    bool tappable;
    Color colour;
  } cases[] = {{price, true, Color::White()}, {price - 1, false, Color(1, 0, 0, 1)}, {price + 1, true, Color::White()}};
  for (const Case& c : cases) {
    money->runtimeValue = c.money;
    // Opening the set again while the shop is already up must refresh the price's colour and the
    // button, since the money was changed behind the shop's back.
    ui.sets.bagShop->OpenScene();
    EXPECT_EQ(TextOf(shop->randomText), "2000");
    EXPECT_EQ(shop->randomButton->interactable, c.tappable) << c.money;
    EXPECT_EQ(shop->randomText->color, c.colour) << c.money;
  }
  money->runtimeValue = price;
  // The button still shows the state for 2001 from the last case. Reopening brings it in line with
  // exactly 2000, and the wait makes sure the tap lands on a screen at rest.
  ui.sets.bagShop->OpenScene();
  world.RunFor(0.6);
  LogCapture log;
  Tap("BagShopRandom");
  EXPECT_EQ(money->runtimeValue, 0);
  // One of the four bags was owned before, so a purchase makes two. The chosen skin stays at 0,
  // because buying does not put the new bag on.
  EXPECT_EQ(bags->UnlockCount(), 2);
  EXPECT_EQ(bags->playerSkinChoice->runtimeValue, 0) << "unlocked, not worn";
  EXPECT_TRUE(log.Contains("SAVED"));
  EXPECT_EQ(TextOf(shop->textPlayerRes), "0");
  EXPECT_EQ(TextOf(shop->textMoneyBonus), "Current Bonus :\n     +10%");
}

TEST_F(Shops, AfterAPageMoveTheRandomButtonTakesTapsThatDoNothingWithoutTheMoney) {
  UI_Shop_Functions* shop = Open(ui.sets.carShop);
  money->runtimeValue = 10;
  // Turns to the rare page, whose single car is index 2, after the two normal ones. The move
  // leaves the button enabled although 10 is not enough, so the purchase itself has to check the
  // money; the button's state is no guard here.
  shop->MoveMenu(-5);
  world.RunFor(0.6);
  EXPECT_TRUE(shop->randomButton->interactable);
  Tap("CarShopRandom");
  EXPECT_EQ(money->runtimeValue, 10);
  EXPECT_FALSE(cars->listOfAllSkins[2].relatedVar->runtimeValue);
}

TEST_F(Shops, APageWhoseOnlyLockedSkinIsSpecialSellsNothing) {
  // Unlocks the first three characters, which leaves the special one at index 3 as the only locked
  // skin. The large sum below rules out the price as the reason that nothing is sold.
  for (size_t i = 0; i < 3; ++i) characters->listOfAllSkins[i].relatedVar->runtimeValue = true;
  money->runtimeValue = 100000;
  UI_Shop_Functions* shop = Open(ui.sets.charShop);
  EXPECT_TRUE(shop->randomButton->gameObject()->activeSelf());
  Tap("CharShopRandom");
  EXPECT_EQ(money->runtimeValue, 100000);
  EXPECT_FALSE(characters->listOfAllSkins[3].relatedVar->runtimeValue);
}

TEST_F(Shops, TappingAnUnlockedSkinWearsIt) {
  characters->listOfAllSkins[2].relatedVar->runtimeValue = true;
  UI_Shop_Functions* shop = Open(ui.sets.charShop);
  // The four buttons cover the cases: 0 is worn, 1 locked, 2 owned but not worn, and 3 the special
  // skin, locked yet still open to taps.
  std::vector<UI_Shop_SkinButton*> buttons = Buttons(shop);
  using S = UI_Shop_SkinButton::ButtonState;
  EXPECT_EQ(buttons[0]->state(), S::selected);
  EXPECT_EQ(buttons[1]->state(), S::locked);
  EXPECT_FALSE(buttons[1]->selfButton->interactable);
  EXPECT_EQ(buttons[2]->state(), S::unlocked);
  EXPECT_EQ(buttons[3]->state(), S::locked);
  EXPECT_TRUE(buttons[3]->selfButton->interactable) << "the special skin's badge takes taps";
  EXPECT_TRUE(Shown(buttons[3]->instagramImage));
  buttons[2]->selfButton->Press();
  EXPECT_EQ(characters->playerSkinChoice->runtimeValue, 2);
  EXPECT_EQ(buttons[2]->state(), S::selected);
  // The skin worn before drops back to unlocked, so that two buttons never show as selected
  // together.
  EXPECT_EQ(buttons[0]->state(), S::unlocked);
  EXPECT_TRUE(*UI_CharShop::hasChangedChar);
}

TEST_F(Shops, TheGenderSwitchRebuildsEveryModel) {
  UI_Shop_Functions* shop = Open(ui.sets.charShop);
  std::vector<UI_Shop_SkinButton*> buttons = Buttons(shop);
  EXPECT_EQ(buttons[0]->currentSkin->name, "Thief(Clone)");
  // One of the two gender buttons shows at a time: entry 1 while the thief is male, entry 0 after
  // the switch.
  EXPECT_TRUE(Shown(ui.charShop->genderButts[1]));
  EXPECT_FALSE(Shown(ui.charShop->genderButts[0]));
  ui.charShop->SwapGender();
  EXPECT_FALSE(isMale->runtimeValue);
  for (auto* b : buttons) {
    // The old models are replaced, so each button, locked ones included, needs a new one, and it
    // has to be put on the layer for models in the interface again. The F before "(Clone)" tells
    // the female model from "Thief(Clone)".
    ASSERT_TRUE(b->currentSkin);
    EXPECT_NE(b->currentSkin->name.find("F(Clone)"), std::string::npos) << b->currentSkin->name;
    EXPECT_EQ(b->currentSkin->layer(), kUiModelLayer);
  }
  EXPECT_TRUE(Shown(ui.charShop->genderButts[0]));
  EXPECT_TRUE(*UI_CharShop::hasChangedChar);
}

TEST_F(Shops, TheSocialMediaSkinUnlocksOnlyWithANetwork) {
  LogCapture log;
  // Counts the log lines that contain the address, so the test can tell how often the page was
  // opened without a browser.
  auto opened = [&] {
    int n = 0;
    for (const std::string& line : log.Texts())
      n += line.find(ui.charShop->socialMediaUrl) != std::string::npos ? 1 : 0;
    return n;
  };
  Device::SetInternetReachability(NetworkReachability::NotReachable);
  UI_Shop_Functions* shop = Open(ui.sets.charShop);
  UI_Shop_SkinButton* special = Buttons(shop)[3];
  // Without a network the page is still requested, but the skin stays locked and the text appears,
  // which offers a second try.
  special->selfButton->Press();
  ASSERT_EQ(opened(), 1);
  EXPECT_FALSE(characters->listOfAllSkins[3].relatedVar->runtimeValue);
  EXPECT_TRUE(Shown(ui.charShop->textSkinObj));
  // Mobile data counts as a network. Tapping the text opens the page again, and this time the skin
  // is unlocked and worn at once, and the text goes away.
  Device::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  Tap("SpecialSkinText");
  EXPECT_EQ(opened(), 2);
  EXPECT_TRUE(characters->listOfAllSkins[3].relatedVar->runtimeValue);
  EXPECT_EQ(characters->playerSkinChoice->runtimeValue, 3);
  EXPECT_FALSE(Shown(ui.charShop->textSkinObj));
}

TEST_F(Shops, BackHidesTheModelsReturnsToTheMenuAndClearsTheRebuildFlags) {
  // The second car has to be owned before its button is pressed, since the press must wear it and
  // so raise the flag that Back is to clear.
  cars->listOfAllSkins[1].relatedVar->runtimeValue = true;
  UI_Shop_Functions* shop = Open(ui.sets.carShop);
  Buttons(shop)[1]->selfButton->Press();
  EXPECT_TRUE(*UI_CarShop::hasChangedCar);
  // Remembered because the menu may have been opened before; Back must add exactly one opening.
  const int menuOpens = ui.sets.mainMenu->openCount;
  Tap("CarShopBack");
  EXPECT_FALSE(shop->canMoveShop);
  EXPECT_FALSE(*UI_CarShop::hasChangedCar);
  EXPECT_EQ(ui.sets.mainMenu->openCount, menuOpens + 1);
  // Passing true takes in renderers on inactive objects as well, so a model that is merely
  // switched off cannot hide one left enabled.
  for (auto* r : Buttons(shop)[0]->gameObject()->GetComponentsInChildren<MeshRenderer>(true))
    EXPECT_FALSE(r->enabled());
  world.RunFor(0.6);
  EXPECT_FALSE(shop->GetComponent<UI_SubCanvas>()->IsOpen());
  EXPECT_FLOAT_EQ(shop->GetComponent<UI_SubCanvas>()->PositionX(), 1080.0f) << "rests on the side it enters from";
}

}  // namespace

namespace {

TEST_F(Shops, ModelsTurnWhileTheShopIsUpAndStopHoweverItCloses) {
  UI_Shop_Functions* shop = Open(ui.sets.carShop);
  Transform* model = Buttons(shop)[0]->currentSkin->transform();
  const Quaternion before = model->localRotation();
  world.RunFor(0.5);
  // The inverse of the first rotation times the second is the turn between them: 60 degrees a
  // second for 0.5 seconds gives 30. The margin of 1.5 degrees covers 0.025 seconds of turning,
  // for steps that do not meet the half second exactly.
  EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(before) * model->localRotation())), 30.0f, 1.5f)
      << "60 degrees a second";
  ui.sets.mainMenu->OpenScene();  // not through Back
  // The rotation is sampled after the slide out has ended, as the model may still turn until then.
  // A full second later it must be identical, so the comparison has no tolerance.
  world.RunFor(0.6);
  const Quaternion closed = model->localRotation();
  world.RunFor(1.0);
  EXPECT_EQ(model->localRotation(), closed);
}

}  // namespace
