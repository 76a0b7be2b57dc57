/*
 * Shows a running chase in two ways: a marker toggles and animates one officer's sign and siren,
 * and the alarm pulses red bands along the edges of the camera's view. Both poll hasNani in
 * LateUpdate, so neither needs telling when a chase starts or ends. The alarm's bands are built
 * once in Awake and share one material, so one colour write fades them all.
 */
#include "game/actors/chase_alarm.h"

#include <cmath>

#include "game/actors/policeman.h"
#include "game/level/manager_main.h"
#include "platform/camera.h"
#include "platform/frame_loop.h"
#include "platform/mesh.h"
#include "platform/render_data.h"

using engine::Vector3;

void ChaseMarker::LateUpdate() {
  const Policeman* p = officer.get();
  const bool on = p && p->hasNani;
  if (engine::GameObject* m = marker.get(); m && m->activeSelf() != on) m->SetActive(on);
  if (engine::GameObject* s = siren.get(); s && s->activeSelf() != on) s->SetActive(on);
  if (!on) return;
  const float t = static_cast<float>(engine::Time::time());
  if (engine::GameObject* m = marker.get()) {
    engine::Vector3 p = m->transform()->localPosition();
    // The absolute sine makes the sign bounce between 2.9 and 3.15, touching bottom about every
    // 0.52 s (π / 6).
    p.y = 2.9f + std::abs(std::sin(t * 6.0f)) * 0.25f;
    m->transform()->SetLocalPosition(p);
    // Faces the picture, wherever the camera looks from.
    if (const engine::Camera* cam = engine::Camera::main()) m->transform()->SetRotation(cam->transform()->rotation());
  }
  // The truncated product changes parity six times a second: t = 0.1 gives 0, red; t = 0.2 gives
  // 1, blue.
  if (engine::GameObject* s = siren.get())
    if (auto* sprite = s->GetComponent<engine::SpriteRenderer>())
      sprite->color =
          static_cast<int>(t * 6) % 2 == 0 ? engine::Color(1, 0.1f, 0.1f, 1) : engine::Color(0.2f, 0.4f, 1, 1);
}

// A missing or inactive player means no chase, even while an officer still has hasNani set.
bool ChaseAlarm::ChaseOn() {
  const Manager_Main* main = Manager_Main::instance->get();
  if (!main || !main->GetPlayer() || !main->GetPlayer()->activeInHierarchy()) return false;
  for (const auto& officer : main->GetPoliceList())
    if (officer)
      if (const auto* p = officer->GetComponent<Policeman>(); p && p->hasNani) return true;
  return false;
}

void ChaseAlarm::Awake() {
  paint_ = engine::Material::Create("ChaseAlarm", engine::Color(0, 0, 0, 0));
  paint_->transparent = true;
  paint_->EnableKeyword("_EMISSION");
  paint_->SetColor("_EmissionColor", engine::Color(1, 0.08f, 0.06f, 1));
  // Four edges, each in three layers that together fade towards the middle of the screen.
  for (int edge = 0; edge < 4; ++edge)
    for (int layer = 0; layer < 3; ++layer) {
      engine::GameObject* band = engine::GameObject::Create("AlarmEdge", transform());
      band->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Primitive(engine::PrimitiveType::Quad);
      auto* r = band->AddComponent<engine::MeshRenderer>();
      r->SetSharedMaterial(paint_);
      r->sortingOrder = 100;  // over everything else in the world
      band->SetActive(false);
      bands_.push_back(band);
    }
}

void ChaseAlarm::LateUpdate() {
  const bool on = ChaseOn();
  // Restarting the clock makes every chase begin at the same point of the pulse.
  clock_ = on ? clock_ + engine::Time::deltaTime() : 0;
  // While on, this swings between 0.1 and 1, so a layer's alpha below runs from 0.022 to 0.22.
  strength_ = on ? 0.55f + 0.45f * std::sin(clock_ * pulsesPerSecond * 6.2831853f) : 0;
  const engine::Camera* camera = GetComponent<engine::Camera>();
  for (engine::GameObject* band : bands_)
    if (band->activeSelf() != on) band->SetActive(on);
  if (!on || !camera) return;
  paint_->color = engine::Color(0, 0, 0, 0.22f * strength_);
  // Half the view's height at distance depth, which keeps the bands on the screen edges for any
  // field of view.
  const float halfH = depth * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
  const float halfW = halfH * camera->aspect();
  for (int edge = 0; edge < 4; ++edge)
    for (int layer = 0; layer < 3; ++layer) {
      // The layers start at the same edge and are 1/3, 2/3 and 3/3 of the full thickness, so the
      // outer third is covered three times and the inner third once.
      const float t = thickness * 2 * halfH * static_cast<float>(layer + 1) / 3.0f;
      engine::Transform* b = bands_[static_cast<size_t>(edge * 3 + layer)]->transform();
      b->SetLocalRotation(engine::IdentityRotation());
      switch (edge) {
        case 0:
          b->SetLocalPosition({0, halfH - t * 0.5f, depth});
          b->SetLocalScale({2 * halfW, t, 1});
          break;
        case 1:
          b->SetLocalPosition({0, -halfH + t * 0.5f, depth});
          b->SetLocalScale({2 * halfW, t, 1});
          break;
        case 2:
          b->SetLocalPosition({-halfW + t * 0.5f, 0, depth});
          // Shortened by t at both ends so it does not overlap the top and bottom bands of its
          // layer, which would darken the corners.
          b->SetLocalScale({t, 2 * halfH - 2 * t, 1});
          break;
        default:
          b->SetLocalPosition({halfW - t * 0.5f, 0, depth});
          b->SetLocalScale({t, 2 * halfH - 2 * t, 1});
          break;
      }
    }
}
