// Simple posing of the people in the world from their animators: running (or walking) swings the
// legs and arms and bobs the body, standing still breathes, crouching lowers and squashes it, a
// policeman who spots the thief ("Nani") jumps with his arms up, a caught thief ("Hit") falls back.
// The figure is the animator's first child, as the game turns that child to face where he goes;
// its first mesh is the body. A body drawn from a model turns the model's limb nodes; a primitive
// body gets capsule limbs that take their size and colour from it.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/render/frame_renderer.h"
#include "platform/animation.h"
#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/material.h"
#include "platform/model.h"
#include "platform/render_data.h"

namespace heist::render {

using engine::Color;
using engine::Matrix4;
using engine::Vector3;

namespace {

constexpr float kTau = 6.2831853f;

bool Poses(const engine::Animator& animator) {
  return animator.controller == "Thief" || animator.controller == "Police";
}

bool Flag(const engine::Animator& a, const char* name) { return a.HasParameter(name) && a.GetBool(name); }

Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace

const FrameRenderer::Pose* FrameRenderer::PoseOf(const engine::MeshRenderer& renderer) {
  // Up from the mesh to a node that is the first child of a posing animator's object.
  for (const engine::Transform* t = renderer.transform(); t && t->parent(); t = t->parent()) {
    const engine::Transform* owner = t->parent();
    if (owner->childCount() == 0 || owner->GetChild(0) != t) continue;
    const auto* animator = owner->gameObject()->GetComponent<engine::Animator>();
    if (!animator || !animator->enabled() || !Poses(*animator)) continue;
    for (const Pose& p : poses_)
      if (p.model == t) return &p;
    Pose pose;
    if (!MakePose(*t, *animator, pose)) return nullptr;
    poses_.push_back(pose);
    return &poses_.back();
  }
  return nullptr;
}

bool FrameRenderer::MakePose(const engine::Transform& model, const engine::Animator& animator, Pose& out) const {
  const auto* body = model.gameObject()->GetComponentInChildren<engine::MeshRenderer>();
  const auto* filter = body ? body->GetComponent<engine::MeshFilter>() : nullptr;
  if (!filter) return false;
  const Matrix4 toWorld = model.localToWorldMatrix();
  // The body's top and half width in the figure's own space (its feet at y = 0).
  const Matrix4 bodyInModel = model.worldToLocalMatrix() * body->transform()->localToWorldMatrix();
  const engine::Mesh& mesh = filter->mesh;
  const float top = Vector3(bodyInModel * engine::Vector4(mesh.center + Vector3(0, mesh.size.y * 0.5f, 0), 1)).y;
  const float halfWidth = glm::length(Vector3(bodyInModel * engine::Vector4(mesh.size.x * 0.5f, 0, 0, 0)));
  if (top <= 0.05f || halfWidth <= 0.01f) return false;

  const bool running = Flag(animator, "Run");
  const bool walking = !running && Flag(animator, "Walk");
  const bool crouching = Flag(animator, "Crouch");
  // Strides per second; each figure keeps its own step so that a patrol does not march in step.
  const float stride = running ? 2.4f : walking ? 1.6f : 0.0f;
  const float offset = static_cast<float>(model.gameObject()->GetInstanceID() % 97) * 0.37f;
  const float phase = kTau * stride * (engine::Time::time() * animator.speed) + offset;
  const float swing = std::sin(phase);
  const float legAmplitude = running ? 40.0f : walking ? 25.0f : 0.0f;
  const float armAmplitude = running ? 45.0f : walking ? 20.0f : 0.0f;
  const float bob = stride > 0 ? std::abs(std::cos(phase)) * top * (running ? 0.06f : 0.03f) : 0.0f;
  const float lean = running ? 10.0f : walking ? 3.0f : 0.0f;

  Matrix4 pose = glm::translate(Matrix4(1), Vector3(0, bob, 0));
  pose = glm::rotate(pose, glm::radians(lean), Vector3(1, 0, 0));
  // Hiding: down on his heels, wider, under the box.
  if (crouching) pose = glm::scale(pose, Vector3(1.15f, 0.55f, 1.15f));

  // One-shots, from the trigger consumed last and the time since.
  const float since = animator.timeSinceTrigger();
  if (animator.lastTrigger() == engine::Animator::StringToHash("Nani") && since < 0.8f)
    out.surprise = 1.0f - since / 0.8f;
  if (animator.lastTrigger() == engine::Animator::StringToHash("Hit")) out.fall = std::min(1.0f, since / 0.35f);
  if (out.surprise > 0)
    pose = glm::translate(Matrix4(1), Vector3(0, 0.35f * std::sin(out.surprise * 3.14159f), 0)) * pose;
  if (out.fall > 0) pose = pose * glm::rotate(Matrix4(1), glm::radians(-80.0f * out.fall), Vector3(1, 0, 0));
  out.crouching = crouching;
  out.breath = stride > 0 ? 0.0f : std::sin(engine::Time::time() * 2.6f + offset);

  out.model = &model;
  out.posedModel = toWorld * pose;
  out.restToPosed = out.posedModel * model.worldToLocalMatrix();
  out.hipY = top * 0.4f;
  out.shoulderY = top * 0.8f;
  out.legX = halfWidth * 0.45f;
  out.armX = halfWidth + 0.06f;
  out.legWidth = std::max(0.08f, halfWidth * 0.55f);
  out.armWidth = std::max(0.07f, halfWidth * 0.42f);
  out.legSwing = legAmplitude * swing;
  out.armSwing = -armAmplitude * swing;
  out.limbs = !crouching;
  if (!filter->mesh.model.empty() && engine::Model::Get(filter->mesh.model)) {
    out.bodyRenderer = body;
    out.limbs = false;
  }
  const engine::Material* material = body->sharedMaterial().get();
  out.body = material ? material->color : Color(0.8f, 0.8f, 0.8f, 1);
  out.legs = Shade(out.body, 0.6f);
  return true;
}

void FrameRenderer::DrawLimbs(const Pose& p) {
  const Color none(0, 0, 0, 1);
  // One limb: hanging from its joint, turned forward by `degrees` about the figure's x axis.
  auto limb = [&](float x, float jointY, float length, float width, float degrees, const Color& color) {
    Matrix4 m = glm::translate(p.posedModel, Vector3(x, jointY, 0));
    m = glm::rotate(m, glm::radians(-degrees), Vector3(1, 0, 0));
    m = glm::translate(m, Vector3(0, -length * 0.5f, 0));
    DrawShape(engine::Mesh::Primitive(engine::PrimitiveType::Capsule, Vector3(width, length, width)), m, color, none);
  };
  const float legLength = p.hipY + p.legWidth * 0.3f;
  const float armLength = (p.shoulderY - p.hipY) * 1.05f;
  for (int side : {-1, 1}) {
    limb(side * p.legX, p.hipY, legLength, p.legWidth, side * p.legSwing, p.legs);
    limb(side * p.armX, p.shoulderY, armLength, p.armWidth, side * p.armSwing, p.body);
  }
}

}  // namespace heist::render

namespace heist::render {

Matrix4 FrameRenderer::NodePose(const std::string& node, const Pose& p) {
  const Vector3 x(1, 0, 0), z(0, 0, 1);
  auto turn = [](float degrees, const Vector3& axis) { return glm::rotate(Matrix4(1), glm::radians(degrees), axis); };
  const bool left = node.size() > 2 && node.compare(node.size() - 2, 2, "_l") == 0;
  const float side = left ? 1.0f : -1.0f;
  // Arms out to the sides: wide with surprise, up over the head when caught.
  const float spread = 110.0f * p.surprise + 150.0f * p.fall + 4.0f * p.breath;
  if (node == "leg_l" || node == "leg_r") {
    if (p.crouching) return turn(-70.0f, x);
    return turn(-side * p.legSwing, x);
  }
  if (node == "arm_l" || node == "arm_r") return turn(side * spread, z) * turn(-side * p.armSwing, x);
  if (node == "torso") return glm::scale(Matrix4(1), Vector3(1, 1 + 0.02f * p.breath, 1));
  if (node == "head") return turn(-6.0f * p.surprise + 4.0f * p.breath * 0.5f, x);
  return Matrix4(1);
}

}  // namespace heist::render

namespace heist::render {

FrameRenderer::Motion FrameRenderer::MotionOf(const engine::MeshRenderer& renderer) {
  Motion m;
  // The animator on the model's own object or on one of the three above it.
  const engine::Animator* animator = nullptr;
  const engine::Transform* t = renderer.transform();
  for (int up = 0; t && up < 4 && !animator; ++up, t = t->parent()) {
    const auto* a = t->gameObject()->GetComponent<engine::Animator>();
    if (a && a->enabled()) animator = a;
  }
  if (!animator) return m;
  const std::string& kind = animator->controller;
  const float since = animator->timeSinceTrigger();
  const int last = animator->lastTrigger();
  if (kind == "Chest" && animator->HasParameter("Open")) m.lidOpen = std::clamp(animator->GetFloat("Open"), 0.0f, 1.0f);
  if (kind == "Car") {
    if (last == engine::Animator::StringToHash("Boing") && since < 0.45f) m.bounce = std::sin(since / 0.45f * 3.14159f);
    if (last == engine::Animator::StringToHash("Victory")) m.wheelTurn = std::fmod(since * 900.0f, 360.0f);
  }
  if (kind == "PoliceCar" && animator->WasTriggered("Police")) {
    m.flashing = true;
    if (last == engine::Animator::StringToHash("Police") && since < 3.0f)
      m.wheelTurn = std::fmod(since * 720.0f, 360.0f);
  }
  return m;
}

}  // namespace heist::render
