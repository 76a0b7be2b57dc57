/*
 * Works out where the camera must stand so that the level's measured bounds fill a band of the
 * screen. LateUpdate measures and solves when the level or the screen size differs from the one
 * last solved for, and keeps two eye positions: the overview with the street, and play with the
 * house alone. On other frames it just shifts the play position along z with the thief, within
 * limits found by testing the floor corners against the band. The fit itself is a numeric search
 * that projects the corners of a box through a simple perspective view.
 */
#include "game/actors/house_framing.h"

#include <algorithm>
#include <cmath>

#include "game/actors/camera_script.h"
#include "game/actors/player_control.h"
#include "game/level/global_level.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/physics.h"

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kWallLayer = 9;

struct View {
  Vector3 right, up, forward;
  float tanHalf, aspect;
  Vector2 Project(const Vector3& eye, const Vector3& p) const {
    const Vector3 d = p - eye;
    // Gives 0 at the screen's centre and ±1 at its edges: with tanHalf 0.5, aspect 0.5 and depth
    // 10, a point 2.5 to the right lands at x = 1. The floor on depth avoids dividing by zero, and
    // keeps a point behind the eye from being mirrored.
    const float depth = std::max(1e-3f, glm::dot(d, forward));
    return {glm::dot(d, right) / (depth * tanHalf * aspect), glm::dot(d, up) / (depth * tanHalf)};
  }
};

}  // namespace

Vector3 HouseFraming::FrameRectangle(const Vector2& min, const Vector2& max, float height, const Vector3& forward,
                                     float fieldOfView, float aspect, float bandBottom, float bandTop) {
  View v;
  v.forward = glm::normalize(forward);
  // Needs a forward that is not straight up or down; the cross product would otherwise be zero and
  // could not be normalised.
  v.right = glm::normalize(glm::cross(Vector3(0, 1, 0), v.forward));
  v.up = glm::cross(v.forward, v.right);
  v.tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  v.aspect = aspect;
  const Vector3 corners[8] = {{min.x, 0, min.y},      {max.x, 0, min.y},      {min.x, 0, max.y},
                              {max.x, 0, max.y},      {min.x, height, min.y}, {max.x, height, min.y},
                              {min.x, height, max.y}, {max.x, height, max.y}};
  const float midX = (min.x + max.x) * 0.5f;
  const float bandMid = (bandBottom + bandTop) * 0.5f, bandHalf = (bandTop - bandBottom) * 0.5f;
  // For a distance, the look-at point along the house that centres it in the band; then the
  // nearest distance at which it fits both across and up the screen.
  auto place = [&](float distance, float* spread) {
    // Halves an interval of look-at points, from 40 units before the house to 40 beyond it, until
    // the middle of its projected height meets the middle of the band.
    float lo = min.y - 40, hi = max.y + 40;
    Vector3 eye(0);
    for (int i = 0; i < 40; ++i) {
      const float z = (lo + hi) * 0.5f;
      eye = Vector3(midX, 0, z) - v.forward * distance;
      float top = -1e9f, bottom = 1e9f;
      for (const Vector3& c : corners) {
        const float y = v.Project(eye, c).y;
        top = std::max(top, y);
        bottom = std::min(bottom, y);
      }
      if ((top + bottom) * 0.5f > bandMid)
        lo = z;  // the house sits high: look further up it
      else
        hi = z;
    }
    float across = 0, upDown = 0, top = -1e9f, bottom = 1e9f;
    for (const Vector3& c : corners) {
      const Vector2 p = v.Project(eye, c);
      across = std::max(across, std::abs(p.x));
      top = std::max(top, p.y);
      bottom = std::min(bottom, p.y);
    }
    // Scaled so that 1 means just filling the band. The band from -0.84 to 0.64 has a half height
    // of 0.74, so a house 1.48 tall on the screen gives 1. The larger of this and the width then
    // decides whether the distance will do.
    upDown = (top - bottom) * 0.5f / bandHalf;
    *spread = std::max(across, upDown);
    return eye;
  };
  // The spread shrinks as the camera backs away, so the distance can be halved in on too. hi is
  // the end that fitted, which is why it is the one returned; if nothing up to 400 fits, the
  // result stays close to 400.
  float lo = 1, hi = 400, spread = 0;
  for (int i = 0; i < 40; ++i) {
    const float d = (lo + hi) * 0.5f;
    place(d, &spread);
    if (spread > 1)
      lo = d;
    else
      hi = d;
  }
  return place(hi, &spread);
}

// Gathers the bounds of the solid colliders on the wall layer. Returns false, with the stored
// measurements untouched, when there is no level or it has no such collider.
bool HouseFraming::Measure() {
  Manager_Generator* generator = Manager_Generator::instance->get();
  engine::GameObject* level = generator ? generator->currentActiveLevel.get() : nullptr;
  if (!level) return false;
  bool any = false;
  // Both boxes start inside out, so the first collider sets their two corners. Here y holds world
  // z.
  Vector2 lo(1e9f), hi(-1e9f), roomsLo(1e9f), roomsHi(-1e9f);
  float top = 0;
  for (engine::Collider* c : level->GetComponentsInChildren<engine::Collider>()) {
    if (c->isTrigger() || c->gameObject()->layer() != kWallLayer) continue;
    const engine::Bounds b = c->bounds();
    lo = glm::min(lo, Vector2(b.min().x, b.min().z));
    hi = glm::max(hi, Vector2(b.max().x, b.max().z));
    top = std::max(top, b.max().y);
    if (b.max().y > 1.2f) {  // the house's own walls, not the garden's low fences
      roomsLo = glm::min(roomsLo, Vector2(b.min().x, b.min().z));
      roomsHi = glm::max(roomsHi, Vector2(b.max().x, b.max().z));
    }
    any = true;
  }
  if (!any) return false;
  // Still inside out, so no wall rose above 1.2: the full extent stands in for the house.
  if (roomsLo.x > roomsHi.x) {
    roomsLo = lo;
    roomsHi = hi;
  }
  houseMiddleZ_ = (roomsLo.y + roomsHi.y) * 0.5f;
  houseMinZ_ = roomsLo.y;
  houseMaxZ_ = roomsHi.y;
  // The street in front, where the car waits, belongs to the picture too.
  if (Global_Level* global = level->GetComponent<Global_Level>(); global && global->playerCarInitPosition)
    lo.y = std::min(lo.y, global->playerCarInitPosition->position().z - 2.5f);
  // The margin widens x alone; along z the bounds stay as measured.
  min_ = lo - Vector2(margin, 0);
  max_ = hi + Vector2(margin, 0);
  height_ = top;
  return true;
}

void HouseFraming::LateUpdate() {
  Manager_Generator* generator = Manager_Generator::instance->get();
  // Kept as a bare address and just compared, to notice that another level has become active.
  const void* level = generator ? static_cast<const void*>(generator->currentActiveLevel.get()) : nullptr;
  const int w = engine::Screen::width(), h = engine::Screen::height();
  const bool resized = w != screenW_ || h != screenH_;
  if ((level != level_ || resized) && level && w > 0 && h > 0) {
    // level_ is not updated on failure, so a level whose walls are not there yet is measured again
    // next frame.
    if (!Measure()) return;
    level_ = level;
    screenW_ = w;
    screenH_ = h;
    CameraScript* rig = CameraScript::instance->get();
    const engine::Camera* camera = rig ? rig->GetComponent<engine::Camera>() : nullptr;
    if (!camera) return;
    const Vector3 forward = rig->initQuat * Vector3(0, 0, 1);
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    overviewEye_ = FrameRectangle(min_, max_, height_, forward, camera->fieldOfView, aspect, bandBottom, bandTop);
    // In play the street is behind him: the house alone, a little closer.
    const Vector2 houseMin(min_.x, houseMinZ_), houseMax(max_.x, houseMaxZ_);
    // Height 0 fits the floor rectangle and ignores the wall tops, which lets the camera come
    // closer than in the overview.
    playEye_ = FrameRectangle(houseMin, houseMax, 0, forward, camera->fieldOfView, aspect, bandBottom, bandTop);
    // How far the view may follow him up or down the house while all of it stays in the band.
    {
      View v;
      v.forward = glm::normalize(forward);
      v.right = glm::normalize(glm::cross(Vector3(0, 1, 0), v.forward));
      v.up = glm::cross(v.forward, v.right);
      v.tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
      v.aspect = aspect;
      auto inBand = [&](float shift) {
        const Vector3 eye = playEye_ + Vector3(0, 0, shift);
        for (float x : {houseMin.x, max_.x})
          for (float z : {houseMin.y, houseMax.y}) {
            const float y = v.Project(eye, {x, 0, z}).y;
            if (y < bandBottom || y > bandTop) return false;
          }
        return true;
      };
      // Each limit grows in steps of 0.25 until a floor corner leaves the band, or up to 40. If
      // the first step already fails the limit stays 0, and the view does not follow him that way.
      followMin_ = followMax_ = 0;
      for (float step = 0.25f; step <= 40 && inBand(followMax_ + step); step += 0.25f) followMax_ = step;
      for (float step = 0.25f; step <= 40 && inBand(-step); step += 0.25f) followMin_ = -step;
    }
    // The rig ends its glide pulled back along its view; the mount stands that much ahead.
    const Vector3 ahead = forward * CameraScript::PullBack(static_cast<float>(h) / static_cast<float>(w));
    // Added after the follow limits are found, because inBand needs the place the camera itself
    // ends up in, not the mount's.
    overviewEye_ += ahead;
    playEye_ += ahead;
    if (engine::Transform* mount = overviewMount.get()) mount->SetPosition(overviewEye_);
    // The rig took its pull-back from the old shape: a fresh glide takes the new one.
    if (resized && rig->transformToGo) rig->SetTargetTransform(rig->transformToGo.get());
  }
  if (!level_) return;
  Manager_Main* main = Manager_Main::instance->get();
  engine::GameObject* thief = main ? main->GetPlayer() : nullptr;
  Player_Control* control = thief ? thief->GetComponent<Player_Control>() : nullptr;
  if (engine::Transform* mount = control ? control->cameraTransform : nullptr) {
    // followMin_ is at most 0 and followMax_ at least 0, so the clamp's range is valid. With the
    // middle at z = 10, the thief at 14, follow 1 and followMax_ 3, the wish of 4 is cut to 3.
    const float along = std::clamp((thief->transform()->position().z - houseMiddleZ_) * follow, followMin_, followMax_);
    mount->SetPosition(playEye_ + Vector3(0, 0, along));
  }
}
