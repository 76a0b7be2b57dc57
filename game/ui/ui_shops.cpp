/*
 * Builds and runs a shop screen: sliding pages of skin buttons with turning models, plus buying,
 * selecting and leaving. The first opening creates the pages from the skin catalogue; each opening
 * returns to the first page and starts a frame loop that reads swipes and turns the models. A
 * click travels from the button to SelectSkin, which stores the choice as a catalogue index.
 * Character and car changes are only flagged in world statics, which OnClickBackButton acts on,
 * while a bag change goes to the level generator at once. Buttons keep pointers into the
 * catalogue, so its elements must not move once the buttons exist.
 */
#include "game/ui/ui_shops.h"

#include <algorithm>
#include <cmath>

#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "game/ui/ui_sub_canvas.h"
#include "platform/device.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/render_data.h"

using engine::Ref;

// Raised by SelectSkin and SwapGender and lowered by OnClickBackButton, so several changes in one
// visit cost one player refresh.
engine::WorldStatic<bool> UI_CharShop::hasChangedChar;
engine::WorldStatic<bool> UI_CarShop::hasChangedCar;

namespace {

// Accepts an empty reference, so a button that lacks one of the state images still goes through
// its state changes.
void SetActive(const Ref<engine::GameObject>& _go, bool _active) {
  if (_go) _go->SetActive(_active);
}

// A skin without a relatedVar counts as locked.
bool Unlocked(const Skin_Data& _skin) { return _skin.relatedVar && _skin.relatedVar->runtimeValue; }

void Save() {
  if (Manager_Main* main = engine::Instance<Manager_Main>(); main && main->savable) main->savable->Save();
}

}  // namespace

// --- UI_Shop_SkinButton ---

void UI_Shop_SkinButton::SetUp(const Skin_Data* _related, UI_Shop_Functions* _relatedShop) {
  // Must be the address of a catalogue element: RefreshAllGraphics and AdaptPlayerSkinChoice
  // compare addresses, so a copy of the skin would never match.
  relatedSkinData = _related;
  relatedShop = _relatedShop;
  CreateModel();
}

void UI_Shop_SkinButton::RefreshSkinVariant() {
  if (currentSkin) engine::Destroy(currentSkin.get());
  // Cleared before the rebuild because CreateModel can return early, which would leave a reference
  // to the destroyed model.
  currentSkin = nullptr;
  CreateModel();
}

void UI_Shop_SkinButton::CreateModel() {
  if (!relatedSkinData || !refTr) return;
  engine::GameObject* copy = engine::Instantiate(relatedSkinData->Skin(), refTr.get());
  if (!copy) return;
  engine::Transform* t = copy->transform();
  t->SetLocalPosition({0, 0, 0});
  // With the button at angles (0, 0, 0) the model gets (0, 180, 0), half a turn from the button's
  // own facing.
  t->SetLocalRotation(engine::Euler(transform()->eulerAngles() + engine::Vector3(0, 180, 0)));
  t->SetLocalScale({1, 1, 1});
  // With its animator off, the model's motion comes from TurnModel.
  if (auto* animator = copy->GetComponent<engine::Animator>()) animator->SetEnabled(false);
  engine::SetLayerRecursively(copy, meshParentTr ? meshParentTr->gameObject()->layer() : engine::kUiModelLayer);
  currentSkin = copy;
}

void UI_Shop_SkinButton::TurnModel(float _deltaTime) {
  // Scaled by the frame time, so the speed does not hang on the frame rate: a frame of 0.02 s
  // turns the model 1.2 degrees.
  if (currentSkin) currentSkin->transform()->Rotate({0, 60 * _deltaTime, 0});
}

void UI_Shop_SkinButton::SetMeshRenderer(bool _enabled) {
  for (auto* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) r->SetEnabled(_enabled);
}

void UI_Shop_SkinButton::RefreshGraphics(ButtonState _state) {
  switch (_state) {
    case ButtonState::locked: SetLocked(); break;
    case ButtonState::unlocked: SetUnlocked(); break;
    case ButtonState::selected: SetSelected(); break;
  }
  state_ = _state;
}

void UI_Shop_SkinButton::SetLocked() {
  // A skin that money cannot buy stays clickable while locked, because OnClickAction turns that
  // click into InstagramButton. Other locked skins take no clicks.
  const bool special = relatedSkinData && relatedSkinData->cantBuyWithMoney;
  SetActive(availableImage, false);
  SetActive(selectedImage, false);
  SetActive(lockedImage, true);
  if (meshParentTr) meshParentTr->gameObject()->SetActive(false);
  if (selfButton) selfButton->interactable = special;
  SetActive(instagramImage, special);
}

void UI_Shop_SkinButton::SetUnlocked() {
  // A locked image that is still active means the button is just leaving the locked look, so the
  // pop plays then and not at every redraw. The test has to come before the image is hidden below.
  if (lockedImage && lockedImage->activeSelf()) CallButtonAnim();
  SetActive(availableImage, true);
  SetActive(selectedImage, false);
  SetActive(lockedImage, false);
  if (selfButton) selfButton->interactable = true;
  if (meshParentTr) meshParentTr->gameObject()->SetActive(true);
  SetActive(instagramImage, false);
}

void UI_Shop_SkinButton::SetSelected() {
  SetActive(selectedImage, true);
  SetActive(availableImage, false);
  SetActive(lockedImage, false);
  if (selfButton) selfButton->interactable = true;
  if (meshParentTr) meshParentTr->gameObject()->SetActive(true);
  SetActive(instagramImage, false);
}

void UI_Shop_SkinButton::OnClickAction() {
  if (!relatedSkinData || !relatedShop) return;
  if (!Unlocked(*relatedSkinData) && relatedSkinData->cantBuyWithMoney) {
    if (UI_CharShop* chars = engine::Instance<UI_CharShop>()) chars->InstagramButton();
    // Ends here because InstagramButton calls SelectSkin itself when it unlocks the skin.
    return;
  }
  relatedShop->SelectSkin(relatedSkinData, true);
  CallButtonAnim();
}

void UI_Shop_SkinButton::CallButtonAnim() {
  // Two running animations would both write the scale, so the old one stops first. It may leave
  // the scale anywhere from 1 to 1.2, which is why AnimOnClick begins by setting it back to 1.
  if (anim_) StopRoutine(anim_);
  anim_ = StartRoutine(AnimOnClick());
}

engine::Routine UI_Shop_SkinButton::AnimOnClick() {
  engine::Transform* t = transform();
  t->SetLocalScale({1, 1, 1});
  // Grows from 1 to 1.2 in 0.1 s; the second loop shrinks it again in the same time. The min holds
  // the last, overlong step: e = 0.12 gives 1.2 and not 1.24.
  for (float e = 0; e < 0.1f; co_await engine::NextFrame{}) {
    e += engine::Time::deltaTime();
    t->SetLocalScale(engine::Vector3(1 + 0.2f * std::min(e / 0.1f, 1.0f)));
  }
  for (float e = 0; e < 0.1f; co_await engine::NextFrame{}) {
    e += engine::Time::deltaTime();
    t->SetLocalScale(engine::Vector3(1.2f - 0.2f * std::min(e / 0.1f, 1.0f)));
  }
  t->SetLocalScale({1, 1, 1});
}

// --- UI_Shop_Functions ---

int UI_Shop_Functions::PlayerMoney() const {
  Manager_Main* main = engine::Instance<Manager_Main>();
  return main && main->playerMoney ? main->playerMoney->runtimeValue : 0;
}

int UI_Shop_Functions::GetCategoryPrice(SkinCategory _categ) const {
  return selfSkinManager ? selfSkinManager->GetCategoryPrice(_categ) : 0;
}

UI_Shop_SkinCategory* UI_Shop_Functions::CurrentPage() const {
  // Also gives null for a shop without pages, where index 0 is already past the end.
  if (slideActivSub < 0 || slideActivSub >= static_cast<int>(listOfCategory.size())) return nullptr;
  return listOfCategory[static_cast<size_t>(slideActivSub)].get();
}

void UI_Shop_Functions::OnOpenShopMenu() {
  if (!hasBeenCreated) {
    OnFirstOpen();
  }
  // Done at each opening, so a shop left on its third page comes back on the first.
  PlaceSubMenu();
  DisplayMeshes(true);
  // Set before the loop starts, since OpenFrames tests it first. A loop still running after a
  // quick close and reopen is kept; a second one would turn the models at double speed.
  canMoveShop = true;
  if (!frames_.isRunning()) frames_ = StartRoutine(OpenFrames());
}

void UI_Shop_Functions::OnFirstOpen() {
  if (UI_CharShop* chars = engine::Instance<UI_CharShop>()) {
    chars->CheckIfInstaUnlocked();
    chars->RefreshGenderButt();
  }
  CreateCategoryObjects();
  // MoveMenu and CheckNewIcon read this as a sign that the pages exist, so it is set after they
  // are made.
  hasBeenCreated = true;
}

float UI_Shop_Functions::SwipeDelta() {
  if (engine::Input::touchCount() == 0 || engine::Screen::width() <= 0) return 0;
  const engine::Touch touch = engine::Input::GetTouch(0);
  // Makes the value independent of the resolution. On a screen 1080 wide, 6 pixels give 6 * 360 /
  // 1080 = 2, and 30 pixels give 10, which the clamp cuts to 9.
  const float x = touch.deltaPosition.x * (360.0f / static_cast<float>(engine::Screen::width()));
  return std::clamp(x, -9.0f, 9.0f);
}

engine::Routine UI_Shop_Functions::OpenFrames() {
  // Only while the shop is up: a closed shop costs nothing per frame.
  auto* screen = GetComponent<UI_SubCanvas>();
  // Either closing the screen or clearing canMoveShop ends the loop. A shop object without a
  // UI_SubCanvas depends on canMoveShop alone.
  while (canMoveShop && (!screen || screen->IsOpen())) {
    const float x = SwipeDelta();
    // Small movements are ignored: on a screen 1080 wide the finger must cover more than 6 pixels
    // within one frame to turn the page.
    if (std::abs(x) > 2 && engine::Input::GetMouseButton(0)) MoveMenu(x);
    const float dt = engine::Time::deltaTime();
    for (const auto& page : listOfCategory)
      if (page)
        for (const auto& button : page->listOfButtons)
          if (button) button->TurnModel(dt);
    co_await engine::NextFrame{};
  }
}

void UI_Shop_Functions::CreateCategoryObjects() {
  if (!selfSkinManager) return;
  // Keeps the order in which categories first appear, which becomes the page order: skins of
  // categories A, B, A give the pages A, B.
  std::vector<SkinCategory> categories;
  for (const Skin_Data& s : selfSkinManager->listOfAllSkins)
    if (std::find(categories.begin(), categories.end(), s.currentCategory) == categories.end())
      categories.push_back(s.currentCategory);
  for (SkinCategory c : categories) {
    engine::GameObject* pageObject =
        engine::Instantiate(prefabSkinCateg, slideMovingRect ? slideMovingRect->transform() : transform());
    auto* page = pageObject ? pageObject->GetComponent<UI_Shop_SkinCategory>() : nullptr;
    // A category whose page could not be made is left out, and CreateButtonSkins then skips its
    // skins.
    if (!page) continue;
    page->categoryName = c;
    listOfCategory.emplace_back(page);
  }
  // Needs the finished page list, as each button is placed on the page of its category.
  CreateButtonSkins();
  ClearDotList();
  // One dot for each page, in page order, because ShowDotPrefab matches dots to pages by index.
  for (size_t i = 0; i < listOfCategory.size(); ++i) CreateDotPrefab();
}

void UI_Shop_Functions::CreateButtonSkins() {
  for (const Skin_Data& skin : selfSkinManager->listOfAllSkins) {
    UI_Shop_SkinCategory* page = nullptr;
    // Page categories are distinct, so at most one page matches and the loop needs no early exit.
    for (const auto& p : listOfCategory)
      if (p && p->categoryName == skin.currentCategory) page = p.get();
    if (!page) continue;
    engine::Transform* parent = page->listRect ? page->listRect->transform() : page->transform();
    engine::GameObject* buttonObject = engine::Instantiate(prefabSkinButton, parent);
    auto* button = buttonObject ? buttonObject->GetComponent<UI_Shop_SkinButton>() : nullptr;
    if (!button) continue;
    // The loop variable is a reference, so this is the address of the catalogue element itself.
    // Looping by value would leave the button with a dangling pointer.
    button->SetUp(&skin, this);
    page->listOfButtons.emplace_back(button);
  }
}

void UI_Shop_Functions::ClearDotList() {
  for (const auto& dot : listOfDotPage)
    if (dot) engine::Destroy(dot->gameObject());
  listOfDotPage.clear();
}

void UI_Shop_Functions::CreateDotPrefab() {
  engine::GameObject* dot = engine::Instantiate(dotPagePrefab, dotPageParent.get());
  if (auto* image = dot ? dot->GetComponent<engine::Image>() : nullptr) listOfDotPage.emplace_back(image);
}

void UI_Shop_Functions::ShowDotPrefab(int _active) {
  // The first colour marks the active page and the second the others. With fewer than two colours
  // the dots keep the colour they have.
  for (size_t i = 0; i < listOfDotPage.size(); ++i)
    if (listOfDotPage[i] && dotPageColors.size() >= 2)
      listOfDotPage[i]->color = dotPageColors[static_cast<int>(i) == _active ? 0 : 1];
}

void UI_Shop_Functions::DisplayArrowButton(int _activeSub) {
  // The previous arrow hides on page 0 and the next arrow on the last page: with 3 pages, index 2
  // gives 2 + 1 == 3. Without pages, 0 + 1 != 0 would show the next arrow, hence the extra test on
  // pages.
  const int pages = static_cast<int>(listOfCategory.size());
  if (arrowButtons.size() >= 1 && arrowButtons[0]) arrowButtons[0]->gameObject()->SetActive(_activeSub != 0);
  if (arrowButtons.size() >= 2 && arrowButtons[1])
    arrowButtons[1]->gameObject()->SetActive(_activeSub + 1 != pages && pages > 0);
}

void UI_Shop_Functions::PlaceSubMenu() {
  if (slideMovingRect) slideMovingRect->anchoredPosition = {0, 0};
  // One page is as wide as the visible area, and a slide moves the strip by that much. With a
  // width of 400 the pages stand at 0, 400 and 800, and the strip at -800 shows the third.
  const float width = slideRefRect ? slideRefRect->rect().width : 0;
  slideUnitMove = width;
  slideActivSub = 0;
  if (!arrowButtons.empty() && arrowButtons[0]) arrowButtons[0]->gameObject()->SetActive(false);
  ShowDotPrefab(0);
  DisplayArrowButton(0);
  DisplayCategoryRandomButton();
  UpdatePlayerRes();
  RefreshAllGraphics();
  for (size_t i = 0; i < listOfCategory.size(); ++i) {
    if (!listOfCategory[i]) continue;
    engine::RectTransform* r = engine::RectTransform::Of(listOfCategory[i]->gameObject());
    r->sizeDelta.x = width;
    r->anchoredPosition = {width * static_cast<float>(i), 0};
  }
}

void UI_Shop_Functions::UpdatePlayerRes() {
  if (textPlayerRes) textPlayerRes->text = std::to_string(PlayerMoney());
  if (textMoneyBonus) {
    const float bonus = engine::Instance<Manager_Main>() ? engine::Instance<Manager_Main>()->GetBagMoneyBonus() : 0;
    // Rounded to the nearest whole percent, where a plain cast would cut: 0.256 shows as 26 and
    // not 25.
    textMoneyBonus->text =
        "Current Bonus :\n     +" + std::to_string(static_cast<int>(std::nearbyint(bonus * 100))) + "%";
  }
}

void UI_Shop_Functions::RefreshAllGraphics() {
  if (!selfSkinManager) return;
  // Compared by address with each button's skin. This test comes before the unlocked one, so the
  // worn skin shows as selected whatever its own flag says.
  const Skin_Data* worn = &selfSkinManager->GetPlayerSkin();
  for (const auto& page : listOfCategory) {
    if (!page) continue;
    for (const auto& button : page->listOfButtons) {
      if (!button || !button->relatedSkinData) continue;
      using S = UI_Shop_SkinButton::ButtonState;
      button->RefreshGraphics(button->relatedSkinData == worn      ? S::selected
                              : Unlocked(*button->relatedSkinData) ? S::unlocked
                                                                   : S::locked);
    }
  }
}

void UI_Shop_Functions::RefreshSkinVariant() {
  for (const auto& page : listOfCategory)
    if (page)
      for (const auto& button : page->listOfButtons)
        if (button) button->RefreshSkinVariant();
}

void UI_Shop_Functions::DisplayCategoryRandomButton() {
  if (!randomButton) return;
  UI_Shop_SkinCategory* page = CurrentPage();
  int unlocked = 0, total = 0;
  if (page)
    for (const auto& b : page->listOfButtons)
      if (b && b->relatedSkinData) {
        ++total;
        unlocked += Unlocked(*b->relatedSkinData) ? 1 : 0;
      }
  // Equal counts mean that nothing is left to win here. A page without buttons, 0 of 0, falls
  // under this too.
  if (!page || unlocked == total) {
    randomButton->gameObject()->SetActive(false);
    return;
  }
  randomButton->gameObject()->SetActive(true);
  const int price = GetCategoryPrice(page->categoryName);
  // Having exactly the price is enough. The same result sets the text colour and whether the
  // button takes presses.
  const bool affordable = PlayerMoney() >= price;
  if (randomText) {
    randomText->text = std::to_string(price);
    randomText->color = affordable ? engine::Color::White() : engine::Color(1, 0, 0, 1);
  }
  randomButton->interactable = affordable;
}

void UI_Shop_Functions::OnClickRandomButton() {
  UI_Shop_SkinCategory* page = CurrentPage();
  Manager_Main* main = engine::Instance<Manager_Main>();
  if (!page || !main || !main->playerMoney) return;
  const int price = GetCategoryPrice(page->categoryName);
  // Tested against the money held now, whatever state the button was in when pressed.
  if (main->playerMoney->runtimeValue < price) return;
  // Only locked skins that money can buy enter the draw.
  std::vector<const Skin_Data*> candidates;
  for (const auto& b : page->listOfButtons)
    if (b && b->relatedSkinData && !Unlocked(*b->relatedSkinData) && !b->relatedSkinData->cantBuyWithMoney)
      candidates.push_back(b->relatedSkinData);
  // With no candidates nothing is charged or saved; only the refreshes below run.
  if (!candidates.empty()) {
    // Range must leave out its upper bound for this to be a valid index: 3 candidates allow 0 to
    // 2.
    const Skin_Data* won =
        candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    if (won->relatedVar) won->relatedVar->runtimeValue = true;
    main->playerMoney->runtimeValue -= price;
    // Comes after both the unlock and the payment, so one save holds the two together.
    Save();
  }
  UpdatePlayerRes();
  DisplayCategoryRandomButton();
  // The skin won is unlocked but not put on. Its button pops through SetUnlocked, since its locked
  // image is still showing.
  RefreshAllGraphics();
  CheckNewIcon();
}

void UI_Shop_Functions::MoveMenu(float _xMove) {
  // Turned away while a slide runs, because MoveMenuRoutine takes the strip's current position as
  // its starting point.
  if (!hasBeenCreated || !canMoveShop || isMenuMoving || !slideMovingRect) return;
  const float x = slideMovingRect->anchoredPosition.x;
  const float pages = static_cast<float>(listOfCategory.size());
  // Only the sign of _xMove counts; the slide is one page long. A finger moving left brings the
  // next page, up to the last: 3 pages of 400 stop at -800.
  if (_xMove < 0) {
    if (x <= -slideUnitMove * (pages - 1)) return;
    StartRoutine(MoveMenuRoutine(false));
  } else if (_xMove > 0) {
    if (x >= 0) return;
    StartRoutine(MoveMenuRoutine(true));
  }
}

engine::Routine UI_Shop_Functions::MoveMenuRoutine(bool _left) {
  // A swipe lasts several frames, and this keeps the frames after the first from starting more
  // slides.
  isMenuMoving = true;
  slideActivSub += _left ? -1 : 1;
  DisplayArrowButton(slideActivSub);
  ShowDotPrefab(slideActivSub);
  // Off during the slide, as its price still belongs to the page being left.
  if (randomButton) randomButton->interactable = false;
  const float from = slideMovingRect->anchoredPosition.x;
  const float to = from + (_left ? slideUnitMove : -slideUnitMove);
  for (float e = 0; e < 0.4f; co_await engine::NextFrame{}) {
    e += engine::Time::deltaTime();
    if (slideMovingRect) slideMovingRect->anchoredPosition.x = from + (to - from) * std::min(e / 0.4f, 1.0f);
  }
  // Sets the exact end position, because the interpolation can miss it by a rounding error and
  // MoveMenu compares against exact page limits.
  if (slideMovingRect) slideMovingRect->anchoredPosition.x = to;
  co_await engine::WaitSeconds{0.1f};
  DisplayCategoryRandomButton();
  if (randomButton) randomButton->interactable = true;
  isMenuMoving = false;
}

void UI_Shop_Functions::CheckNewIcon() {
  if (!newIconGO) return;
  bool affordable = false;
  // Prices are looked up by page, so the icon stays hidden until the shop has been opened once and
  // has its pages.
  if (hasBeenCreated)
    for (const auto& page : listOfCategory)
      if (page && PlayerMoney() >= GetCategoryPrice(page->categoryName)) affordable = true;
  newIconGO->SetActive(affordable);
}

void UI_Shop_Functions::AdaptPlayerSkinChoice(const Skin_Data* _requested) {
  if (!selfSkinManager || !selfSkinManager->playerSkinChoice) return;
  const auto& skins = selfSkinManager->listOfAllSkins;
  // Finds the index by address; a skin from outside this catalogue leaves the choice as it was.
  // The choice is a position, so reordering the catalogue changes which skin a stored number
  // means.
  for (size_t i = 0; i < skins.size(); ++i)
    if (&skins[i] == _requested) selfSkinManager->playerSkinChoice->runtimeValue = static_cast<int32_t>(i);
}

void UI_Shop_Functions::SelectSkin(const Skin_Data* _requested, bool _refreshUI) {
  // The same code serves all kinds of shop, so it learns which one it is by comparing each kind's
  // relatedShop with itself.
  UI_CarShop* cars = engine::Instance<UI_CarShop>();
  UI_BagShop* bags = engine::Instance<UI_BagShop>();
  UI_CharShop* chars = engine::Instance<UI_CharShop>();
  if (cars && cars->relatedShop == this) *UI_CarShop::hasChangedCar = true;
  // Stored before the redraw, which asks the skin manager for the worn skin.
  AdaptPlayerSkinChoice(_requested);
  if (_refreshUI) RefreshAllGraphics();
  if (bags && bags->relatedShop == this)
    if (Manager_Generator* generator = engine::Instance<Manager_Generator>()) generator->RefreshBag();
  if (chars && chars->relatedShop == this) *UI_CharShop::hasChangedChar = true;
}

void UI_Shop_Functions::DisplayMeshes(bool _display) {
  for (const auto& page : listOfCategory)
    if (page)
      for (const auto& button : page->listOfButtons)
        if (button) button->SetMeshRenderer(_display);
}

void UI_Shop_Functions::OnClickBackButton() {
  // Makes OpenFrames end at its next test and MoveMenu refuse further swipes.
  canMoveShop = false;
  DisplayMeshes(false);
  Manager_Main* main = engine::Instance<Manager_Main>();
  if (main && main->mainGameScene) main->mainGameScene->OpenScene();
  // The flags belong to the world and not to one shop. Each is lowered as it is handled, so the
  // next way out does not repeat the reset.
  if (*UI_CarShop::hasChangedCar) {
    *UI_CarShop::hasChangedCar = false;
    if (main) main->CallResetPlayerIntro();
  }
  if (*UI_CharShop::hasChangedChar) {
    *UI_CharShop::hasChangedChar = false;
    if (main) main->CallRefreshPlayer();
  }
}

// --- The kinds ---

const Skin_Data* UI_CharShop::GetNextSkin() const {
  // The first match in catalogue order wins, so that order decides which skin is next.
  if (!relatedShop || !relatedShop->selfSkinManager) return nullptr;
  for (const Skin_Data& s : relatedShop->selfSkinManager->listOfAllSkins)
    if (!Unlocked(s) && !s.cantBuyWithMoney) return &s;
  return nullptr;
}

const Skin_Data* UI_CharShop::GetSpecialSkin() const {
  if (!relatedShop || !relatedShop->selfSkinManager) return nullptr;
  // Only the first such skin is found, so InstagramButton can unlock no other.
  for (const Skin_Data& s : relatedShop->selfSkinManager->listOfAllSkins)
    if (s.cantBuyWithMoney) return &s;
  return nullptr;
}

void UI_CharShop::InstagramButton() {
  // Opens on each press, before the tests below, which decide only about the unlock.
  engine::Device::OpenURL(socialMediaUrl);
  const Skin_Data* special = GetSpecialSkin();
  const bool online = engine::Device::InternetReachability() != engine::NetworkReachability::NotReachable;
  if (!online || !special || Unlocked(*special)) return;
  if (special->relatedVar) special->relatedVar->runtimeValue = true;
  if (relatedShop) relatedShop->SelectSkin(special, true);
  // Reads the unlock flag, so it has to follow the line that sets it.
  CheckIfInstaUnlocked();
}

void UI_CharShop::CheckIfInstaUnlocked() {
  const Skin_Data* special = GetSpecialSkin();
  if (textSkinObj && special && Unlocked(*special)) textSkinObj->SetActive(false);
}

void UI_CharShop::SwapGender() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  if (main && main->isMale) main->isMale->runtimeValue = !main->isMale->runtimeValue;
  *hasChangedChar = true;
  // The models must be rebuilt after the flip, so that each button asks its skin for a model
  // again.
  if (relatedShop) relatedShop->RefreshSkinVariant();
  RefreshGenderButt();
}

void UI_CharShop::RefreshGenderButt() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  // Without a manager or its variable this is false, and the first of the two buttons shows.
  const bool male = main && main->isMale && main->isMale->runtimeValue;
  if (genderButts.size() >= 1 && genderButts[0]) genderButts[0]->SetActive(!male);
  if (genderButts.size() >= 2 && genderButts[1]) genderButts[1]->SetActive(male);
}

const Skin_Data* UI_BagShop::GetNextBag() const {
  if (!relatedShop || !relatedShop->selfSkinManager) return nullptr;
  for (const Skin_Data& s : relatedShop->selfSkinManager->listOfAllSkins)
    if (!Unlocked(s)) return &s;
  return nullptr;
}
