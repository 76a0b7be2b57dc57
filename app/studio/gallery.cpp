/*
 * Plays the authored houses headless at one or more picture sizes, photographs fixed moments of
 * play, and tiles the pictures into contact sheets. RunGallery turns arguments into options and
 * TakeGallery drives the work: for each size it makes one offscreen context and renderer, runs
 * each house twice through PlayHouse, then opens the interface screens. Each run gets its own
 * world, in which a Stage steers the thief with scripted pointer events and teleports. The shots
 * gather in one list; ContactSheet reads their PNG files back from disk, so it has to come after
 * the runs. RunGallery finally prints the list and turns faults into the exit code.
 */
#include "app/studio/gallery.h"

#include "app/studio/season_order.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <unordered_map>

#include <stb/stb_image.h>

#include "app/game_hooks.h"
#include "app/render/frame_renderer.h"
#include "app/render/offscreen.h"
#include "app/runner.h"
#include "app/studio/screen_preview.h"
#include "content/authored.h"
#include "game/actors/child_collider.h"
#include "game/actors/policeman.h"
#include "game/actors/policeman_cone_script.h"
#include "game/actors/prop_script.h"
#include "game/actors/sight.h"
#include "game/actors/sight_fan.h"
#include "game/actors/vehicle_motion.h"
#include "game/level/level_rules.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "game/state/savable.h"
#include "platform/engine.h"
#include "platform/services/services.h"

namespace heist::studio {
namespace {

using engine::Vector3;

// A save that starts the game at one level number, and keeps nothing.
class StartAtLevel : public engine::PrefsBackend {
 public:
  // For level 7 the save reads "Player>Level:7", and LoadAll hands it out under the game's own
  // save key, so the normal loading path puts the run at that level.
  explicit StartAtLevel(int level) : save_("Player>Level:" + std::to_string(level)) {}
  std::map<std::string, engine::PrefsValue> LoadAll() override { return {{Manager_Savable::kSaveKey, save_}}; }
  // Reports success while dropping the changes, so progress made in one run cannot move the
  // starting level of another.
  bool Commit(const std::map<std::string, std::optional<engine::PrefsValue>>&) override { return true; }

 private:
  std::string save_;
};

// The level data is borrowed from the season order, not owned. The stem of the authored file names
// the house in picture files, sheet rows and messages.
struct House {
  const LevelData* data = nullptr;
  int number = 0;
  std::string stem;
};

// Every authored house with the first level number that plays it (boss levels on), in play order.
std::vector<House> Houses() {
  std::vector<House> out;
  for (const app::SeasonSlot& slot : app::SeasonOrder())
    out.push_back({slot.data, slot.number, std::filesystem::path(slot.data->file).stem().string()});
  return out;
}

// Finds the most frequent colour and its share of the picture, from 0 to 1. Alpha is ignored.
// Where 1,036,800 pixels of a 1080x1920 picture have one colour, the result is 1,036,800 /
// 2,073,600 = 0.5. For an empty picture it returns 0 and leaves `colour` as it was.
double FlatShare(const render::Pixels& p, uint32_t* colour) {
  std::unordered_map<uint32_t, int> counts;
  counts.reserve(4096);
  int best = 0;
  for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
    const uint32_t c = uint32_t{p.rgba[i]} << 16 | uint32_t{p.rgba[i + 1]} << 8 | uint32_t{p.rgba[i + 2]};
    // The maximum is kept while counting, so no second pass over the map is needed; in a tie the
    // colour that reached the count first stays.
    if (const int n = ++counts[c]; n > best) {
      best = n;
      *colour = c;
    }
  }
  const double total = static_cast<double>(p.width) * p.height;
  return total > 0 ? best / total : 0;
}

// Plays one house in one world and takes the pictures of one path through it.
class Stage {
 public:
  Stage(engine::World& world, render::FrameRenderer& renderer, const House& house, const std::string& dir,
        std::vector<GalleryShot>& shots)
      : world_(world), renderer_(renderer), house_(house), dir_(dir), shots_(shots) {
    w_ = static_cast<float>(world.screenWidth());
    h_ = static_cast<float>(world.screenHeight());
  }

  // Steps until `done` or `seconds` of game time have passed; whether `done` came true.
  bool Until(const std::function<bool()>& done, double seconds) {
    // The limit is in game time, not wall time, so a slow renderer or machine does not shorten
    // what the game gets to do.
    const double end = engine::Time::timeAsDouble() + seconds;
    while (engine::Time::timeAsDouble() < end) {
      if (done && done()) return true;
      world_.Step();
    }
    // Looks once more after the last step, since that step may be the one that made the condition
    // true. Without a condition this is a plain wait and counts as reached.
    return done ? done() : true;
  }
  void Wait(double seconds) { Until(nullptr, seconds); }

  // Pictures the world as it stands, without stepping it, and appends a record even when something
  // went wrong. `problem` carries what the caller already knows; a failed write is noted only if
  // that is empty, so the earlier cause is the one reported.
  void Shot(const std::string& moment, bool play, const std::string& problem = {}) {
    GalleryShot s;
    s.level = house_.stem;
    s.moment = moment;
    s.play = play;
    s.width = static_cast<int>(w_);
    s.height = static_cast<int>(h_);
    s.problem = problem;
    renderer_.Render(s.width, s.height);
    // Drawing has to be complete before the framebuffer is read back and measured.
    glFinish();
    const render::Pixels image = render::ReadFramebuffer(s.width, s.height);
    s.flatShare = FlatShare(image, &s.flatColour);
    s.file = (std::filesystem::path(dir_) / (house_.stem + "_" + moment + ".png")).string();
    std::string error;
    if (!render::WritePng(image, s.file, error) && s.problem.empty()) s.problem = error;
    shots_.push_back(s);
  }

  // Looked up anew on each call and may be null, for instance before the level has built its
  // manager, so callers check it.
  Manager_Main* Main() const { return Manager_Main::instance->get(); }
  engine::GameObject* Thief() const { return Main() ? Main()->GetPlayer() : nullptr; }

  // Gives the level up to 12 s of game time to become playable. The extra 1.2 s passes in either
  // case, so that a failure picture also shows a settled scene.
  bool ReachMenu() {
    // The house is built, the thief has stepped out of his car and the rig has reached him.
    const bool ready = Until(
        [&] {
          Manager_Main* m = Main();
          return m && m->playerCanMove && m->playerCanMove->runtimeValue && Thief();
        },
        12);
    Wait(1.2);
    return ready;
  }

  // Sends one pointer event. The first call with `down` is a press and further ones are moves,
  // until a release; `fingerDown_` holds that state, so pointer events must go through here to
  // keep the sequence valid.
  void Finger(bool down, float x, float y) {
    app::ScriptEvent e;
    e.kind = down ? (fingerDown_ ? app::ScriptEvent::Kind::PointerMove : app::ScriptEvent::Kind::PointerDown)
                  : app::ScriptEvent::Kind::PointerUp;
    e.x = x;
    e.y = y;
    app::ApplyScriptEvent(e);
    fingerDown_ = down;
  }
  // Holds the finger down, pushed a little up the screen: the thief walks up the house.
  void Walk() {
    // The press and the push are separate events with 0.1 s between them, so the game sees a drag.
    // On a 1920 high screen the finger goes from y 768 to about 902.
    Finger(true, w_ * 0.5f, h_ * 0.4f);
    Wait(0.1);
    Finger(true, w_ * 0.5f, h_ * 0.47f);
  }
  // Leaves the thief out of hiding but not walking: the finger is down with no push. A finger
  // already down is lifted first, because otherwise the new position would arrive as a move and
  // act as a drag; the 0.05 s lets the game process the release.
  void Stand() {
    if (fingerDown_) Finger(false, 0, 0);
    Wait(0.05);
    Finger(true, w_ * 0.5f, h_ * 0.4f);
  }

  // Moves the thief in the ground plane and keeps his own height, so a target taken from a prop, a
  // ray or a car cannot lift or sink him. Without a thief it does nothing.
  void Teleport(const Vector3& p) {
    if (engine::GameObject* t = Thief()) t->transform()->SetPosition({p.x, t->transform()->position().y, p.z});
  }

  // Rebuilt on each call from the manager's list, passing over empty entries and objects without
  // the component. No manager gives an empty list.
  std::vector<Policeman*> Police() const {
    std::vector<Policeman*> out;
    if (Manager_Main* m = Main())
      for (const auto& o : m->GetPoliceList())
        if (o)
          if (auto* p = o->GetComponent<Policeman>()) out.push_back(p);
    return out;
  }

  // The loot still waiting, farthest from the police first.
  std::vector<Vector3> LootByDistance() const {
    std::vector<std::pair<float, Vector3>> scored;
    Manager_Generator* g = Manager_Generator::instance->get();
    if (!g) return {};
    for (const auto& ref : g->totalProps) {
      PropScript* prop = ref.get();
      // A prop counts as waiting once it has popped up and while its collider is enabled; the
      // others are left out, so callers do not teleport to loot that cannot be picked up.
      if (!prop || !prop->hasPoppedUp || !prop->selfcollider || !prop->selfcollider->enabled()) continue;
      const Vector3 at = prop->transform()->position();
      // With no police this value stays for each prop, so all of them tie and their order means
      // nothing.
      float nearest = 1e9f;
      for (Policeman* p : Police()) nearest = std::min(nearest, glm::distance(at, p->transform()->position()));
      scored.emplace_back(nearest, at);
    }
    std::sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Vector3> out;
    for (const auto& [d, p] : scored) out.push_back(p);
    return out;
  }

  // When `officer` is null, `anyView` separates the two failures: views were tried and nobody
  // noticed, or there was no view to try.
  struct Watch {
    Policeman* officer = nullptr;  // who saw the thief
    bool anyView = false;          // whether anyone had a view to step into
  };

  // The thief steps out of the box where a policeman looks: on the middle ray of his view, near
  // him, so that his turning on his round does not take the spot away, and in sight past the
  // walls by the test detection makes. At the end of a round a policeman can face a wall with
  // no view at all, so this waits for one; when he was not seen (the policeman turned in the
  // meantime) the thief hides again, which takes him out of every view, and tries anew. One who
  // saw him earlier on the way (taking the loot) is chasing already: stepping into his view
  // shows that.
  Watch StepIntoView(double seconds) {
    Watch out;
    const double end = engine::Time::timeAsDouble() + seconds;
    while (engine::Time::timeAsDouble() < end) {
      // The search starts over on each try, because the police move and their fans change while
      // the world steps.
      Policeman* watcher = nullptr;
      Vector3 spot(0);
      float best = 0;
      for (Policeman* p : Police()) {
        const SightFan* fan = p->GetComponentInChildren<SightFan>();
        const engine::StripRenderer* strip = fan ? fan->strip() : nullptr;
        if (!strip || strip->a.empty()) continue;
        const size_t rays = strip->a.size();
        // Avoids dividing by zero for a fan of a single ray.
        const float last = rays > 1 ? static_cast<float>(rays - 1) : 1.0f;
        for (size_t k = 0; k < rays; ++k) {
          const Vector3 a = strip->a[k], b = strip->b[k];
          const float reach = glm::distance(a, b);
          // Skips views cut short by something close, and also keeps the division by `reach` below
          // away from zero.
          if (reach < 1.0f) continue;
          // Rays near the middle of the fan first, then the longer ones.
          const float middle = 1 - std::abs(static_cast<float>(k) / last - 0.5f);
          // The middle part runs from 2 at the edges of the fan to 4 at its centre, and the length
          // adds at most 4. A centre ray of length 1.5 scores 5.5, while an edge ray of length 4
          // scores 6 and wins.
          const float score = middle * 4 + std::min(reach, 4.0f);
          // Half way along the ray, but at most 1.6 from its start: a ray of length 2 gives a spot
          // 1.0 along, one of length 10 a spot 1.6 along.
          const Vector3 at = a + (b - a) * (std::min(reach * 0.5f, 1.6f) / reach);
          const Vector3 eye = fan->EyePoint();
          // The cheap score test comes first, so the sight test runs just for rays that would take
          // the lead. The spot is raised or lowered to eye height to make the line level.
          if (score <= best || !sight::CanSee(eye, {at.x, eye.y, at.z}, fan->blockers)) continue;
          best = score;
          watcher = p;
          spot = at;
        }
      }
      if (!watcher) {
        Wait(0.1);
        continue;
      }
      out.anyView = true;
      Teleport(spot);
      Stand();
      // `hasNani` is the sign that this policeman noticed the thief; 0.6 s is allowed for it
      // before the try is given up.
      if (Until([&] { return watcher->hasNani; }, 0.6)) {
        out.officer = watcher;
        return out;
      }
      Finger(false, 0, 0);
      Wait(0.3);
    }
    return out;
  }

  // The steps build on one another: the walk brings the thief out, loot is visited with the finger
  // still down, and lifting it hides him for the "hidden" picture. When a later moment cannot be
  // reached, a shot is still recorded with the reason, so the gap shows up in the report.
  void PathOfPlay() {
    if (!ReachMenu()) return Shot("menu", false, "the level did not reach its menu");
    Shot("menu", false);
    Walk();
    Wait(0.9);
    Shot("play1", true);
    // The positions are copied once, before the first visit, so the second stop is the next entry
    // of the same list. A house with fewer than two pieces still gets both pictures, taken where
    // the thief is.
    std::vector<Vector3> loot = LootByDistance();
    for (int k = 0; k < 2; ++k) {
      if (static_cast<size_t>(k) < loot.size()) Teleport(loot[static_cast<size_t>(k)] + Vector3(0, 0, -0.8f));
      Wait(0.8);
      Shot(k == 0 ? "play2" : "play3", true);
    }
    Finger(false, 0, 0);
    Wait(0.8);
    Shot("hidden", true);

    if (Police().empty()) return;  // a house without police has no spotted or bust moment
    const Watch watch = StepIntoView(12);
    if (!watch.officer) {
      Shot("spotted", true,
           watch.anyView ? "no policeman saw the thief in 12 s of tries" : "no policeman with a view to step into");
      Shot("bust", false, "no chase, so no bust");
      return;
    }
    Wait(0.45);
    Shot("spotted", true);
    // The flag is static, shared by all policemen, so an arrest by another than the watcher counts
    // too.
    const bool busted = Until([] { return *Policeman::isBusted; }, 8);
    Wait(1.2);
    Shot("bust", false, busted ? "" : "no bust within 8 s of the chase");
  }

  // Runs in a world of its own, because it switches off detection, which the play path needs for
  // its spotted and bust pictures. If the menu is not reached it leaves without a shot; PathOfPlay
  // is the one that records that.
  void PathOfEscape() {
    if (!ReachMenu()) return;
    // Staged: nobody watches, so the loot can be taken in any order.
    for (Policeman* p : Police())
      if (auto* cone = p->GetComponentInChildren<Policeman_ConeScript>())
        if (auto* c = cone->GetComponent<engine::Collider>()) c->SetEnabled(false);
    // The colliders of the camera beams are switched off as well, for the same reason as the cones
    // of the police.
    if (Manager_Generator* g = Manager_Generator::instance->get(); g && g->GetCurrentLevel())
      for (auto* beam : g->GetCurrentLevel()->GetComponentsInChildren<ChildColliderCamera>())
        if (auto* c = beam->GetComponent<engine::Collider>()) c->SetEnabled(false);
    Walk();
    Manager_Main* main = Main();
    // Stops at 70 % completion. The limit of 60 rounds, about 15 s of game time at 0.25 s each,
    // ends the loop if a piece cannot be taken and keeps coming up first.
    for (int guard = 0; guard < 60 && main && main->GetCompletionRate() < 0.7f; ++guard) {
      // Listed again in each round, so that pieces taken meanwhile drop out.
      std::vector<Vector3> loot = LootByDistance();
      if (loot.empty()) break;
      Teleport(loot.front() + Vector3(0, 0, -0.5f));
      Wait(0.25);
    }
    engine::GameObject* car = main ? main->GetPlayerCar() : nullptr;
    VehicleMotion* motion = car ? car->GetComponent<VehicleMotion>() : nullptr;
    if (!car || !motion) return Shot("escape", false, "no car to leave in");
    Teleport(car->transform()->position());
    // Waits until the car has driven for 0.8 s, so the picture catches it under way rather than
    // still parked; after 4 s the picture is taken anyway with the problem noted.
    const bool driving = Until([&] { return motion->TimeDriving() >= 0.8f; }, 4);
    Shot("escape", false, driving ? "" : "the car did not drive off");
    Finger(false, 0, 0);
    Wait(3.5);
    Shot("end", false);
  }

 private:
  engine::World& world_;
  render::FrameRenderer& renderer_;
  // Held by reference like the world, renderer and shot list, so these must outlive the stage; in
  // PlayHouse they do, as the stage lives within one run.
  const House& house_;
  std::string dir_;
  std::vector<GalleryShot>& shots_;
  float w_ = 0, h_ = 0;
  bool fingerDown_ = false;
};

// Plays one path in a fresh headless run. False means that the run itself returned an error code;
// trouble along the path is kept in the shots instead and does not stop the gallery.
bool PlayHouse(const House& house, int width, int height, bool escape, render::FrameRenderer& renderer,
               const std::string& dir, std::vector<GalleryShot>& shots) {
  app::Options run;
  run.headless = true;
  // The process id keeps galleries running side by side apart. Runs within one process share the
  // path, which works because they follow one another and the folder is removed after each.
  run.dataDir = (std::filesystem::temp_directory_path() / ("heist-gallery-" + std::to_string(::getpid()))).string();
  app::RunHooks hooks;
  hooks.configureWorld = [&](engine::WorldOptions& wo) {
    // Each world needs its own backend, since the world options take ownership of it.
    wo.prefs = std::make_unique<StartAtLevel>(house.number);
    wo.screenWidth = width;
    wo.screenHeight = height;
  };
  hooks.runFrames = [&](engine::World& world) {
    engine::Outbox::SetDirectory("");  // what these runs send is nobody's
    Stage stage(world, renderer, house, dir, shots);
    if (escape)
      stage.PathOfEscape();
    else
      stage.PathOfPlay();
    return 0;
  };
  const int code = app::RunHeadless(run, hooks);
  engine::Outbox::Clear();
  std::error_code ec;
  std::filesystem::remove_all(run.dataDir, ec);
  return code == 0;
}

// Every screen --screen opens, settled, in one world each: the row "screens" of the gallery.
bool ShootScreens(int width, int height, render::FrameRenderer& renderer, const std::string& dir,
                  std::vector<GalleryShot>& shots) {
  for (const std::string& name : app::PreviewScreenNames()) {
    app::Options run;
    run.headless = true;
    run.dataDir = (std::filesystem::temp_directory_path() / ("heist-gallery-" + std::to_string(::getpid()))).string();
    app::RunHooks hooks;
    hooks.configureWorld = [&](engine::WorldOptions& wo) {
      wo.screenWidth = width;
      wo.screenHeight = height;
    };
    app::AddScreenPreview(hooks, name, true);
    // The picture is taken once the preview's frames have run and while the world still exists, so
    // the screen is settled.
    hooks.afterRun = [&](engine::World&) {
      GalleryShot s;
      s.level = "screens";
      s.moment = name;
      s.width = width;
      s.height = height;
      renderer.Render(width, height);
      glFinish();
      const render::Pixels image = render::ReadFramebuffer(width, height);
      s.flatShare = FlatShare(image, &s.flatColour);
      s.file = (std::filesystem::path(dir) / ("screen_" + name + ".png")).string();
      std::string error;
      if (!render::WritePng(image, s.file, error)) s.problem = error;
      shots.push_back(s);
      return true;
    };
    engine::Outbox::SetDirectory("");
    const int code = app::RunHeadless(run, hooks);
    engine::Outbox::Clear();
    std::error_code ec;
    std::filesystem::remove_all(run.dataDir, ec);
    // One screen that fails ends the whole series; the shots taken before it stay in `shots`.
    if (code != 0) return false;
  }
  return true;
}

// A column per moment of `moments`, a row per house (a shot of another moment is left out).
void ContactSheet(const std::vector<GalleryShot>& shots, const std::vector<std::string>& moments, int width, int height,
                  const std::string& file) {
  // Rows follow the order in which levels first appear among shots of this size. The list may hold
  // other sizes too, so both passes apply the same filter.
  std::vector<std::string> levels;
  for (const GalleryShot& s : shots) {
    if (s.width != width || s.height != height) continue;
    if (std::find(levels.begin(), levels.end(), s.level) == levels.end()) levels.push_back(s.level);
  }
  if (levels.empty()) return;
  // The thumbnail keeps the picture's proportions: 1080x1920 gives 200x355. Nine moments then make
  // a sheet 9 * 206 + 6 = 1860 pixels wide.
  const int tw = 200, th = std::max(1, tw * height / width), gap = 6;
  render::Pixels sheet;
  sheet.width = static_cast<int>(moments.size()) * (tw + gap) + gap;
  sheet.height = static_cast<int>(levels.size()) * (th + gap) + gap;
  // Fills the sheet with dark grey, alpha included; the loop after it makes the sheet opaque.
  // Cells without a picture stay grey.
  sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 40);
  for (size_t i = 3; i < sheet.rgba.size(); i += 4) sheet.rgba[i] = 255;
  for (const GalleryShot& s : shots) {
    if (s.width != width || s.height != height) continue;
    const auto column = std::find(moments.begin(), moments.end(), s.moment);
    if (column == moments.end()) continue;
    int x0 = gap, y0 = gap;
    x0 += static_cast<int>(column - moments.begin()) * (tw + gap);
    y0 += static_cast<int>(std::find(levels.begin(), levels.end(), s.level) - levels.begin()) * (th + gap);
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(s.file.c_str(), &w, &h, &n, 4);
    if (!data) continue;
    // Each thumbnail pixel is the average of the block of the picture it covers.
    for (int ty = 0; ty < th; ++ty)
      for (int tx = 0; tx < tw; ++tx) {
        // For a picture 1080 wide the first thumbnail pixel covers columns 0 to 4 and the second 5
        // to 9. When the picture is smaller than the thumbnail, the `+ 1` keeps the block from
        // being empty.
        const int sx0 = tx * w / tw, sx1 = std::max(sx0 + 1, (tx + 1) * w / tw);
        const int sy0 = ty * h / th, sy1 = std::max(sy0 + 1, (ty + 1) * h / th);
        unsigned sum[3] = {0, 0, 0}, count = 0;
        // Taking every second row and column is enough for an average and much cheaper: a block of
        // 5x5 is judged by 9 pixels.
        for (int y = sy0; y < sy1; y += 2)
          for (int x = sx0; x < sx1; x += 2) {
            const unsigned char* p = data + (static_cast<size_t>(y) * w + x) * 4;
            sum[0] += p[0];
            sum[1] += p[1];
            sum[2] += p[2];
            ++count;
          }
        unsigned char* q = sheet.rgba.data() + (static_cast<size_t>(y0 + ty) * sheet.width + x0 + tx) * 4;
        for (int c = 0; c < 3; ++c) q[c] = static_cast<unsigned char>(sum[c] / std::max(1u, count));
      }
    stbi_image_free(data);
  }
  std::string error;
  render::WritePng(sheet, file, error);
}

// Accepts "1080x1920" and refuses "1080x1920px", because `used` must cover the whole text on each
// side of the x. Missing or too large numbers make stoi throw and end as false. `w` and `h` may
// already be changed when it returns false.
bool ParseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  try {
    size_t used = 0;
    w = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    h = std::stoi(text.substr(x + 1), &used);
    if (used != text.size() - x - 1) return false;
  } catch (...) {
    return false;
  }
  return w >= 64 && h >= 64 && w <= 4096 && h <= 4096;
}

}  // namespace

bool TakeGallery(const GalleryOptions& options, std::vector<GalleryShot>& shots, std::string& error) {
  std::vector<House> houses = Houses();
  if (!options.levels.empty()) {
    std::vector<House> chosen;
    // Filtering the full list, rather than looking up each name, keeps the play order and takes a
    // house once even if it is named twice. Either the file stem or the level's own name matches.
    for (const House& h : houses)
      if (std::find(options.levels.begin(), options.levels.end(), h.stem) != options.levels.end() ||
          std::find(options.levels.begin(), options.levels.end(), h.data->name) != options.levels.end())
        chosen.push_back(h);
    if (chosen.empty()) {
      error = "none of the levels named is an authored house; the houses are:";
      for (const House& h : houses) error += " " + h.stem;
      return false;
    }
    houses = chosen;
  }
  std::vector<std::pair<int, int>> sizes = options.sizes;
  if (sizes.empty()) sizes.push_back({1080, 1920});
  for (const auto& [w, h] : sizes) {
    const std::string dir =
        (std::filesystem::path(options.outDir) / (std::to_string(w) + "x" + std::to_string(h))).string();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      error = "the folder '" + dir + "' cannot be made: " + ec.message();
      return false;
    }
    // Declared before the renderer, so it is destroyed after it on each way out of the loop body,
    // and the context is still there while the renderer is torn down.
    render::OffscreenContext context;
    if (!context.Create(w, h, error)) return false;
    render::FrameRenderer renderer;
    if (!renderer.Init(error)) return false;
    for (const House& house : houses)
      for (bool escape : {false, true})
        if (!PlayHouse(house, w, h, escape, renderer, dir, shots)) {
          error = "the run of " + house.stem + " could not start";
          return false;
        }
    // The moments of a run in the order they happen.
    ContactSheet(
        shots, {"menu", "play1", "play2", "play3", "hidden", "spotted", "bust", "escape", "end"}, w, h,
        (std::filesystem::path(options.outDir) / ("contact_" + std::to_string(w) + "x" + std::to_string(h) + ".png"))
            .string());
    // The screens on a sheet of their own: one row of every screen at this size.
    std::vector<GalleryShot> screens;
    if (!ShootScreens(w, h, renderer, dir, screens)) {
      error = "a screen of the interface could not be opened";
      return false;
    }
    std::vector<std::string> names;
    for (const GalleryShot& s : screens) names.push_back(s.moment);
    ContactSheet(
        screens, names, w, h,
        (std::filesystem::path(options.outDir) / ("screens_" + std::to_string(w) + "x" + std::to_string(h) + ".png"))
            .string());
    shots.insert(shots.end(), screens.begin(), screens.end());
  }
  return true;
}

// Returns 0 when no picture has a fault, 1 when some do, and 2 when the arguments are wrong or the
// gallery could not be completed.
int RunGallery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  GalleryOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option at the end without its value matches none of the branches that need one and is
    // refused by the last.
    const bool hasValue = i + 1 < args.size();
    if (a == "--out" && hasValue) {
      options.outDir = args[++i];
    } else if (a == "--size" && hasValue) {
      int w = 0, h = 0;
      if (!ParseSize(args[++i], w, h)) {
        err << "heist: --size wants WIDTHxHEIGHT between 64 and 4096, got '" << args[i] << "'\n";
        return 2;
      }
      options.sizes.push_back({w, h});
    } else if (a == "--level" && hasValue) {
      options.levels.push_back(args[++i]);
    } else {
      err << "heist: gallery takes --out DIR, --size WxH and --level NAME, got '" << a << "' (see heist --help)\n";
      return 2;
    }
  }
  if (options.outDir.empty()) {
    err << "heist: gallery needs --out DIR, the folder for the pictures\n";
    return 2;
  }
  std::vector<GalleryShot> shots;
  std::string error;
  if (!TakeGallery(options, shots, error)) {
    err << "heist: gallery: " << error << "\n";
    return 2;
  }
  int faults = 0;
  char line[256];
  for (const GalleryShot& s : shots) {
    // Flatness is judged for shots marked as play alone; menus, end pictures and the like may
    // rightly show large areas of one colour.
    const bool tooFlat = s.play && s.flatShare > kMaxFlatShare;
    std::snprintf(line, sizeof line, "%4dx%-5d %-16s %-8s flat %5.1f %% #%06x%s%s%s\n", s.width, s.height,
                  s.level.c_str(), s.moment.c_str(), s.flatShare * 100, s.flatColour, tooFlat ? "  TOO FLAT" : "",
                  s.problem.empty() ? "" : "  ", s.problem.c_str());
    out << line;
    // Counts pictures, not causes: one that is both too flat and has a problem adds one.
    if (tooFlat || !s.problem.empty()) ++faults;
  }
  out << shots.size() << " pictures in " << options.outDir << "; " << faults << " with a fault\n";
  return faults == 0 ? 0 : 1;
}

}  // namespace heist::studio
