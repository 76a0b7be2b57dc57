// The game's own screens as a player sees them: the real game scene, played by the headless runner
// (the autoplay bot, or a reckless finger for the bust) up to the screen, drawn offscreen and read
// back by where the layout puts things. The pictures are left in the build tree.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include <gtest/gtest.h>

#include "app/game_hooks.h"
#include "app/render/offscreen.h"
#include "app/studio/season_order.h"
#include "app/runner.h"
#include "content/screens/game_ui.h"
#include "content/screens/ui_kit.h"
#include "game/actors/policeman.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "game/state/savable.h"
#include "game/ui/ui_sub_canvas.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/navigation.h"
#include "platform/ui/ui.h"
#include "render_test_support.h"

using heist::render::Pixels;
using heist::render::testing::At;
using heist::render::testing::Pixel;
using heist::render::testing::Share;
using namespace engine;
namespace palette = heist::screens::palette;

namespace {

enum class Shown { MainMenu, Hud, EndGame, GameOver };

const char* NameOf(Shown s) {
  switch (s) {
    case Shown::MainMenu: return "MainMenu";
    case Shown::Hud: return "Hud";
    case Shown::EndGame: return "EndGame";
    case Shown::GameOver: return "GameOver";
  }
  return "?";
}

// The screen's panel, by which the layout finds its widgets.
const char* PanelOf(Shown s) {
  namespace names = heist::screens::names;
  switch (s) {
    case Shown::MainMenu: return names::kMainMenu;
    case Shown::Hud: return names::kInGame;
    case Shown::EndGame: return names::kEndGame;
    case Shown::GameOver: return names::kGameOver;
  }
  return "?";
}

struct ScreenCase {
  Shown screen;
  int width, height;
};

std::string CaseName(const ::testing::TestParamInfo<ScreenCase>& info) {
  return std::string(NameOf(info.param.screen)) + "_" + std::to_string(info.param.width) + "x" +
         std::to_string(info.param.height);
}

bool ScreenOpen(const std::string& name) {
  const auto& all = *UI_SubCanvas::globalSubCanvasDict;
  auto it = all.find(name);
  return it != all.end() && it->second && it->second->IsOpen();
}

Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }

// Walks the thief along the walkable floor towards `target`, as a finger dragged that way would.
void Steer(const Vector3& from, const Vector3& target, bool& fingerDown) {
  Vector3 next = target;
  static thread_local std::vector<Vector3> corners;
  if (NavSurface* surface = NavSurface::Active(); surface && surface->FindPath(from, target, corners))
    for (const Vector3& c : corners)
      if (glm::length(Flat(c - from)) > 0.05f) {
        next = c;
        break;
      }
  const float cx = Screen::width() * 0.5f, cy = Screen::height() * 0.5f;
  if (!fingerDown) {
    InputFeed::PointerDown(cx, cy);
    fingerDown = true;
    return;
  }
  const Vector3 dir = Flat(next - from);
  const float len = std::max(1e-4f, glm::length(dir));
  const float reach = 0.05f * static_cast<float>(Screen::height());
  InputFeed::PointerMove(cx + dir.x / len * reach, cy + dir.z / len * reach);
}

// Brings the game to one screen and says when it is there and settled.
class Director {
 public:
  explicit Director(Shown goal) : goal_(goal), bot_(0) {}

  void BeforeFrame() {
    const double now = Time::timeAsDouble();
    Manager_Main* main = engine::Instance<Manager_Main>();
    if (!main) return;
    GameObject* thief = main->GetPlayer();
    const bool playing = main->playerCanMove && main->playerCanMove->runtimeValue && thief &&
                         thief->activeInHierarchy() && !*Policeman::isBusted;
    const int level = main->playerLevel ? main->playerLevel->runtimeValue : 0;
    switch (goal_) {
      case Shown::MainMenu:
        if (!settledSince_ && ScreenOpen(PanelOf(Shown::MainMenu)) && CurtainGone()) settledSince_ = now;
        break;
      case Shown::Hud:
        // The tutorial is over in seconds; the second house, with its policeman, is the one to see,
        // a few seconds into the play. The HUD has no entrance to wait for.
        bot_.BeforeFrame();
        if (!playStart_ && playing && level > 0) playStart_ = now;
        if (!settledSince_ && playStart_ && playing && now - *playStart_ >= 5.0) settledSince_ = now - kSettle;
        break;
      case Shown::EndGame:
        // The bot takes the tutorial's loot to the car; then hands off, so that the end screen stays.
        if (!departed_) bot_.BeforeFrame();
        if (thief && !thief->activeInHierarchy() && main->GetCurrentItemCount() > 0) departed_ = true;
        if (!settledSince_ && departed_ && ScreenOpen(PanelOf(Shown::EndGame))) settledSince_ = now;
        break;
      case Shown::GameOver:
        // The tutorial has no police: the bot clears it, and in the next house the finger walks
        // straight at a policeman.
        if (level == 0 || !playing) {
          if (level == 0) bot_.BeforeFrame();
          if (fingerDown_ && level > 0) {
            InputFeed::PointerUp(Screen::width() * 0.5f, Screen::height() * 0.5f);
            fingerDown_ = false;
          }
        } else if (!main->GetPoliceList().empty() && main->GetPoliceList().front()) {
          Steer(thief->transform()->position(), main->GetPoliceList().front()->transform()->position(), fingerDown_);
        }
        if (!settledSince_ && ScreenOpen(PanelOf(Shown::GameOver))) settledSince_ = now;
        break;
    }
  }
  // The screens' entrances take well under two seconds.
  static constexpr double kSettle = 2.0;
  bool Settled() const { return settledSince_ && Time::timeAsDouble() - *settledSince_ >= kSettle; }

 private:
  static bool CurtainGone() {
    Animator* curtain = UI_SubCanvas::LoadingScreen();
    return !curtain || !curtain->gameObject()->activeInHierarchy();
  }

  Shown goal_;
  heist::app::AutoplayBot bot_;
  bool departed_ = false, fingerDown_ = false;
  std::optional<double> settledSince_, playStart_;
};

// ---------------------------------------------------------------- reading the picture

int Luma(const Pixel& p) { return (p.r * 299 + p.g * 587 + p.b * 114) / 1000; }

// Share of neighbouring pixel pairs (across and down) in `r` whose brightness differs clearly:
// letters are all edges, a flat fill has none.
double EdgeDensity(const Pixels& image, const Rect& r) {
  int edges = 0, pairs = 0;
  const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(image.width - 1, static_cast<int>(r.xMax()));
  const int y0 = std::max(0, static_cast<int>(r.y)), y1 = std::min(image.height - 1, static_cast<int>(r.yMax()));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const int l = Luma(At(image, x, y));
      edges += std::abs(l - Luma(At(image, x + 1, y))) > 40;
      edges += std::abs(l - Luma(At(image, x, y + 1))) > 40;
      pairs += 2;
    }
  return pairs ? static_cast<double>(edges) / pairs : 0;
}

bool Near(const Pixel& p, const Color& c, int tolerance = 24) {
  return std::abs(p.r - static_cast<int>(std::lround(c.r * 255))) <= tolerance &&
         std::abs(p.g - static_cast<int>(std::lround(c.g * 255))) <= tolerance &&
         std::abs(p.b - static_cast<int>(std::lround(c.b * 255))) <= tolerance;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
         inner.yMax() <= outer.yMax() + 0.5f;
}

Rect Inset(const Rect& r, float by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }

// The named active object under the named screen.
GameObject* Under(const std::string& screen, const std::string& name) {
  GameObject* root = GameObject::Find(screen);
  if (!root) return nullptr;
  std::function<GameObject*(Transform*)> visit = [&](Transform* t) -> GameObject* {
    for (Transform* child : t->children()) {
      if (!child->gameObject()->activeInHierarchy()) continue;
      if (child->gameObject()->name == name) return child->gameObject();
      if (GameObject* found = visit(child)) return found;
    }
    return nullptr;
  };
  return visit(root->transform());
}

Rect RectOf(GameObject* go) { return RectTransform::Of(go)->GetScreenRect(); }

// What each screen must show: buttons and panels in their colours, each carrying its label or
// figure, and texts.
struct Expect {
  std::vector<std::pair<const char*, Color>> cards;
  std::vector<const char*> texts;
};

Expect ExpectedOn(Shown s) {
  switch (s) {
    case Shown::MainMenu:
      return {{{"CarShopButton", palette::kButton}, {"OptionsButton", palette::kButtonAlt}, {"Money", palette::kPanel}},
              {"TotalGold", "Label"}};
    case Shown::Hud: return {{{"Bag", palette::kPanel}}, {"LevelText", "BagGold"}};
    case Shown::EndGame:
      return {{{"ContinueButton", palette::kButton}, {"PlayAgainButton", palette::kButtonAlt}},
              {"SuccessText", "LevelText", "TotalLabel"}};
    case Shown::GameOver:
      return {{{"SkipButton", palette::kReward}, {"TryAgainButton", palette::kButtonAlt}}, {"Title", "GameOverText"}};
  }
  return {};
}

// Reads the picture of the screen `c` is about, with the world still there to say where things are.
void CheckScreen(const ScreenCase& c, const Rect& safe, const std::string& name) {
  Pixels image;
  std::string error;
  EXPECT_TRUE(heist::render::RenderWorldOffscreen(c.width, c.height, false, image, error)) << error;
  if (image.rgba.empty()) return;
  std::filesystem::create_directories(HEIST_ARTEFACT_DIR);
  EXPECT_TRUE(heist::render::WritePng(image, std::string(HEIST_ARTEFACT_DIR) + "/" + name + ".png", error)) << error;
  const Rect whole(0, 0, static_cast<float>(c.width), static_cast<float>(c.height));

  // Not blank: many tones, and no one colour over most of the screen.
  std::map<int, int> tones;
  for (size_t i = 0; i < image.rgba.size(); i += 4)
    ++tones[(image.rgba[i] / 16) * 256 + (image.rgba[i + 1] / 16) * 16 + image.rgba[i + 2] / 16];
  int commonest = 0;
  for (const auto& [tone, n] : tones) commonest = std::max(commonest, n);
  EXPECT_GT(tones.size(), 40u);
  EXPECT_LT(static_cast<double>(commonest) / (c.width * c.height), 0.6);

  const Expect expect = ExpectedOn(c.screen);
  for (const auto& [button, colour] : expect.cards) {
    GameObject* go = Under(PanelOf(c.screen), button);
    ASSERT_NE(go, nullptr) << button << " is shown";
    const Rect r = RectOf(go);
    EXPECT_TRUE(Inside(r, safe)) << button << " lies inside the safe area";
    EXPECT_TRUE(Inside(r, whole)) << button << " lies on the screen";
    const Color& want = go->GetComponent<Image>()->color;
    EXPECT_TRUE(
        Near(Pixel{static_cast<int>(want.r * 255), static_cast<int>(want.g * 255), static_cast<int>(want.b * 255)},
             colour, 2))
        << button << " is painted from the palette";
    // Its fill around the label, and the label's dark letters inside.
    const double fill = Share(image, Inset(r, r.height * 0.15f), [&](Pixel p) { return Near(p, colour); });
    EXPECT_GT(fill, 0.45) << button;
    EXPECT_LT(fill, 0.97) << button << " carries its label";
  }
  for (const char* text : expect.texts) {
    GameObject* go = Under(PanelOf(c.screen), text);
    ASSERT_NE(go, nullptr) << text << " is shown";
    Text* t = go->GetComponent<Text>();
    ASSERT_NE(t, nullptr) << text;
    EXPECT_FALSE(t->text.empty()) << text;
    const Rect r = RectOf(go);
    EXPECT_TRUE(Inside(r, safe)) << text << " lies inside the safe area";
    EXPECT_GT(EdgeDensity(image, r), 0.004) << text << " \"" << t->text << "\": letters have edges";
    EXPECT_GT(Share(image, r, [&](Pixel p) { return Near(p, t->color, 40); }), 0.01) << text << " in its own colour";
  }
  if (safe.height < c.height) {
    // Nothing of the interface's but full-screen backdrops reaches past the notch: the band above
    // the safe area has no more edges than the scene alone gives it.
    const Rect notch(0, safe.yMax() + 2, static_cast<float>(c.width), c.height - safe.yMax() - 2);
    const double withUi = EdgeDensity(image, notch);
    GameObject* ui = GameObject::Find(UI_SubCanvas::mainCanvasName);
    ASSERT_NE(ui, nullptr);
    ui->SetActive(false);
    World::Current().Step();
    Pixels scene;
    ASSERT_TRUE(heist::render::RenderWorldOffscreen(c.width, c.height, false, scene, error)) << error;
    EXPECT_LE(withUi, EdgeDensity(scene, notch) + 0.002) << "the notch band";
  }
}

class GameScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(GameScreens, ShowTheirWidgetsInTheirColoursInsideTheSafeArea) {
  const ScreenCase c = GetParam();
  const std::string name = CaseName({c, 0});
  const auto dataDir = std::filesystem::temp_directory_path() / ("heist-screens-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  heist::app::Options options;
  options.headless = true;
  options.frames = 60 * 150;
  options.dataDir = dataDir.string();

  // A tall phone has a notch at the top and a bar at the bottom; the standard one has neither.
  const bool notched = c.height > 2000;
  const Rect safe = notched ? Rect(0, c.height * 0.035f, static_cast<float>(c.width), c.height * (1 - 0.035f - 0.05f))
                            : Rect(0, 0, static_cast<float>(c.width), static_cast<float>(c.height));
  Director director(c.screen);
  bool reached = false;
  heist::app::RunHooks hooks;
  hooks.configureWorld = [&](WorldOptions& wo) {
    wo.screenWidth = c.width;
    wo.screenHeight = c.height;
  };
  hooks.beforeFrame = [&] {
    if (notched && Screen::safeArea() != safe) Screen::SetSafeArea(safe);
    director.BeforeFrame();
  };
  hooks.finished = [&] { return director.Settled(); };
  hooks.afterRun = [&](World&) {
    reached = director.Settled();
    if (reached) CheckScreen(c, safe, name);
    return true;
  };
  const int code = heist::app::RunHeadless(options, hooks);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(reached) << NameOf(c.screen) << " was not reached in " << *options.frames / 60 << " s";
  std::filesystem::remove_all(dataDir);
}

const ScreenCase kCases[] = {
    {Shown::MainMenu, 1080, 1920}, {Shown::MainMenu, 1080, 2340}, {Shown::Hud, 1080, 1920},
    {Shown::Hud, 1080, 2340},      {Shown::EndGame, 1080, 1920},  {Shown::EndGame, 1080, 2340},
    {Shown::GameOver, 1080, 1920}, {Shown::GameOver, 1080, 2340},
};
INSTANTIATE_TEST_SUITE_P(Screens, GameScreens, ::testing::ValuesIn(kCases), CaseName);

// ---------------------------------------------------------------- framing

// Where the house and the thief sit on a portrait screen, measured against the play area: the part
// of the screen below the HUD's top bar (0 its bottom, 1 the bar).
struct Framing {
  double houseX = -1, houseY = -1;  // centroid of the house's pixels
  double houseTop = -1;             // its highest pixel
  double thiefX = -1, thiefY = -1;  // the thief's feet
};

// The tutorial house seen from the thief's camera mount, with him waiting by his car or, when
// `inside`, put down in the middle of the house.
Framing Frame(int width, int height, bool inside) {
  Framing out;
  const auto dataDir = std::filesystem::temp_directory_path() / ("heist-framing-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  heist::app::Options options;
  options.headless = true;
  options.frames = 60 * 60;
  options.dataDir = dataDir.string();
  Director director(Shown::MainMenu);
  heist::app::RunHooks hooks;
  hooks.configureWorld = [&](WorldOptions& wo) {
    wo.screenWidth = width;
    wo.screenHeight = height;
  };
  hooks.beforeFrame = [&] { director.BeforeFrame(); };
  hooks.finished = [&] { return director.Settled(); };
  hooks.afterRun = [&](World& world) {
    if (!director.Settled()) return true;
    GameObject* bar = Under(PanelOf(Shown::Hud), "Bag");
    Manager_Main* main = engine::Instance<Manager_Main>();
    Manager_Generator* generator = engine::Instance<Manager_Generator>();
    Camera* camera = Camera::main();
    GameObject* level = generator ? generator->GetCurrentLevel() : nullptr;
    GameObject* thief = main ? main->GetPlayer() : nullptr;
    Transform* ground = level ? level->transform()->Find("Ground") : nullptr;
    if (!bar || !thief || !ground || !camera) {
      ADD_FAILURE() << "the game scene lacks the HUD's bar, the level, the thief or the camera";
      return true;
    }
    if (inside) {
      // The middle of the house's rooms (the ground's pieces but the lot).
      Bounds rooms;
      bool first = true;
      for (Transform* piece : ground->children()) {
        auto* r = piece->gameObject()->GetComponent<MeshRenderer>();
        if (!r || piece->gameObject()->name == "Floor") continue;
        if (first) rooms = r->bounds();
        rooms.Encapsulate(r->bounds());
        first = false;
      }
      thief->transform()->SetPosition({rooms.center.x, 0, rooms.center.z});
      world.Step();
    }
    const float top = RectOf(bar).y;
    const Vector3 feet = camera->WorldToScreenPoint(thief->transform()->position());
    out.thiefX = feet.x / width;
    out.thiefY = feet.y / top;
    // The house alone: no interface, lot, neighbourhood, cars or people. The rig rides on the thief's mount: it
    // is taken off first, where it is.
    camera->transform()->SetParent(nullptr, true);
    GameObject::Find(UI_SubCanvas::mainCanvasName)->SetActive(false);
    if (Transform* lot = ground->Find("Floor")) lot->gameObject()->SetActive(false);
    if (Transform* around = level->transform()->Find("Surroundings")) around->gameObject()->SetActive(false);
    if (Transform* police = level->transform()->Find("PoliceVehicle")) police->gameObject()->SetActive(false);
    for (GameObject* go : {thief, main->GetPlayerCar()})
      if (go) go->SetActive(false);
    world.Step();
    Pixels image;
    std::string error;
    if (!heist::render::RenderWorldOffscreen(width, height, false, image, error)) {
      ADD_FAILURE() << error;
      return true;
    }
    const Color bg = camera->backgroundColor;
    double sx = 0, sy = 0, n = 0;
    int highest = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (!Near(At(image, x, y), bg, 6)) {
          sx += x;
          sy += y;
          ++n;
          highest = y;
        }
    if (n > 0) {
      out.houseX = sx / n / width;
      out.houseY = sy / n / top;
      out.houseTop = highest / top;
    }
    return true;
  };
  EXPECT_EQ(heist::app::RunHeadless(options, hooks), 0);
  std::filesystem::remove_all(dataDir);
  return out;
}

class GameFraming : public ::testing::TestWithParam<int> {};

TEST_P(GameFraming, TheThiefsCameraCentresTheHouseHeIsIn) {
  const Framing waiting = Frame(1080, GetParam(), false);
  EXPECT_NEAR(waiting.thiefX, 0.5, 0.05);
  EXPECT_GT(waiting.thiefY, 0.3) << "by his car, clear of the buttons at the bottom";
  EXPECT_NEAR(waiting.houseX, 0.5, 0.05) << "the house across the screen";
  EXPECT_GT(waiting.houseY, waiting.thiefY) << "the house ahead of him";
  EXPECT_LT(waiting.houseTop, 1.0) << "the whole house below the HUD's top bar";

  const Framing inside = Frame(1080, GetParam(), true);
  EXPECT_NEAR(inside.thiefY, 0.5, 0.08) << "the thief in the middle of the play area";
  EXPECT_NEAR(inside.houseX, 0.5, 0.05);
  EXPECT_NEAR(inside.houseY, 0.5, 0.1) << "and the house around him";
}

INSTANTIATE_TEST_SUITE_P(Screens, GameFraming, ::testing::Values(1920, 2340));

// A save that starts the game at one level number.
class StartAt : public engine::PrefsBackend {
 public:
  explicit StartAt(int level) : save_("Player>Level:" + std::to_string(level)) {}
  std::map<std::string, engine::PrefsValue> LoadAll() override { return {{Manager_Savable::kSaveKey, save_}}; }
  bool Commit(const std::map<std::string, std::optional<engine::PrefsValue>>&) override { return true; }

 private:
  std::string save_;
};

// The share of the picture its most common exact colour covers.
double FlattestShare(const Pixels& image) {
  std::unordered_map<uint32_t, int> counts;
  int best = 0;
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    best = std::max(best, ++counts[uint32_t{image.rgba[i]} << 16 | uint32_t{image.rgba[i + 1]} << 8 | image.rgba[i + 2]]);
  return static_cast<double>(best) / (static_cast<double>(image.width) * image.height);
}

// The widest authored house in play, the window changed from one phone or tablet shape to the
// next: after each change the view frames the house again, its whole width on the screen and
// no flat colour (the bare background least of all) over a tenth of the picture.
TEST(GameFraming, ResizingTheWindowReframesTheWholeHouse) {
  const heist::app::SeasonSlot* widest = nullptr;
  const std::vector<heist::app::SeasonSlot> season = heist::app::SeasonOrder();
  for (const heist::app::SeasonSlot& slot : season)
    if (!widest || slot.data->floor.size.x > widest->data->floor.size.x) widest = &slot;
  ASSERT_NE(widest, nullptr);
  const auto dataDir = std::filesystem::temp_directory_path() / ("heist-resize-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  heist::app::Options options;
  options.headless = true;
  options.dataDir = dataDir.string();
  heist::app::RunHooks hooks;
  hooks.configureWorld = [&](WorldOptions& wo) {
    wo.prefs = std::make_unique<StartAt>(widest->number);
    wo.screenWidth = 1080;
    wo.screenHeight = 1920;
  };
  hooks.runFrames = [&](World& world) {
    auto until = [&](const std::function<bool()>& done, double seconds) {
      const double end = Time::timeAsDouble() + seconds;
      while (Time::timeAsDouble() < end && !(done && done())) world.Step();
      return !done || done();
    };
    const bool ready = until(
        [&] {
          Manager_Main* main = engine::Instance<Manager_Main>();
          return main && main->playerCanMove && main->playerCanMove->runtimeValue && main->GetPlayer();
        },
        15);
    Manager_Generator* generator = engine::Instance<Manager_Generator>();
    GameObject* level = generator ? generator->GetCurrentLevel() : nullptr;
    if (!ready || !level) {
      ADD_FAILURE() << widest->data->name << " did not come into play";
      return 0;
    }
    // Nobody may end the level while the window changes: the police stand down, the cameras'
    // beams are off.
    for (Collider* c : level->GetComponentsInChildren<Collider>())
      if (c->isTrigger() && c->gameObject()->layer() != 9) c->SetEnabled(false);
    if (Manager_Main* main = engine::Instance<Manager_Main>())
      for (const auto& officer : main->GetPoliceList())
        if (officer) officer->SetActive(false);
    // The finger down and a little up the screen: the thief walks into the house.
    InputFeed::PointerDown(540, 768);
    until(nullptr, 0.1);
    InputFeed::PointerMove(540, 900);
    until(nullptr, 1.0);
    InputFeed::PointerMove(540, 768);
    // The house's footprint: the walls' bounds on the floor.
    float left = 1e9f, right = -1e9f, lo = 1e9f, hi = -1e9f;
    for (Collider* c : level->GetComponentsInChildren<Collider>()) {
      if (c->isTrigger() || c->gameObject()->layer() != 9) continue;
      const Bounds b = c->bounds();
      left = std::min(left, b.min().x);
      right = std::max(right, b.max().x);
      lo = std::min(lo, b.min().z);
      hi = std::max(hi, b.max().z);
    }
    const std::pair<int, int> sizes[] = {{1536, 2048}, {540, 960}, {1080, 2340}, {1080, 1920}, {1536, 2048}};
    std::filesystem::create_directories(HEIST_ARTEFACT_DIR);
    int from = 1080, step = 0;
    for (const auto& [w, h] : sizes) {
      world.SetScreenSize(w, h);
      until(nullptr, 2.5);  // the rig's glide to the new mounts
      Camera* camera = Camera::main();
      if (!camera) {
        ADD_FAILURE() << "no camera";
        return 0;
      }
      const std::string change = std::to_string(from) + " wide to " + std::to_string(w) + "x" + std::to_string(h);
      from = w;
      for (float x : {left, right})
        for (float z : {lo, hi}) {
          const Vector3 p = camera->WorldToScreenPoint({x, 0, z});
          EXPECT_TRUE(p.x >= 0 && p.x <= static_cast<float>(w) && p.z > 0)
              << "from " << change << ": the house's corner (" << x << ", " << z << ") is at x " << p.x << " of " << w;
        }
      Pixels image;
      std::string error;
      if (!heist::render::RenderWorldOffscreen(w, h, false, image, error)) {
        ADD_FAILURE() << error;
        return 0;
      }
      EXPECT_TRUE(heist::render::WritePng(
          image, std::string(HEIST_ARTEFACT_DIR) + "/resized_" + std::to_string(++step) + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png",
          error))
          << error;
      const double flat = FlattestShare(image);
      EXPECT_LE(flat, 0.10) << "from " << change << ": one colour covers " << flat * 100 << " % of the picture";
      const Color bg = camera->backgroundColor;
      const double bare = Share(image, {0, 0, static_cast<float>(w), static_cast<float>(h)}, [&](const Pixel& p) { return Near(p, bg, 2); });
      EXPECT_LE(bare, 0.10) << "from " << change << ": " << bare * 100 << " % bare background";
    }
    InputFeed::PointerUp(540, 768);
    return 0;
  };
  EXPECT_EQ(heist::app::RunHeadless(options, hooks), 0);
  std::filesystem::remove_all(dataDir);
}

}  // namespace
