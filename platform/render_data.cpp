/*
 * Lists the enabled mesh renderers, sprites and lights, one list per kind, and computes world
 * bounds. Constructors and destructors call Join and Leave on the kind's list, OnEnable and
 * OnDisable add and remove the object, and ForEachActive visits what is in it.
 */
#include "platform/render_data.h"

#include "platform/active_list.h"
#include "platform/game_object.h"
#include "platform/mesh.h"
#include "platform/world.h"

namespace engine {

namespace {
WorldStatic<ActiveList<MeshRenderer>> g_meshRenderers;
WorldStatic<ActiveList<SpriteRenderer>> g_spriteRenderers;
WorldStatic<ActiveList<Light>> g_lights;
}  // namespace

const MaterialPtr& Renderer::material() {
  // SetSharedMaterial clears ownsMaterial_, so the first call after it copies again. With no
  // material nothing is copied and null comes back.
  if (material_ && !ownsMaterial_) {
    material_ = Material::Copy(*material_);
    ownsMaterial_ = true;
  }
  return material_;
}

Bounds MeshRenderer::bounds() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  const Bounds local = filter ? filter->mesh.bounds() : Bounds();
  return local.Transformed(transform()->localToWorldMatrix());
}
MeshRenderer::MeshRenderer() { g_meshRenderers->Join(); }
MeshRenderer::~MeshRenderer() { g_meshRenderers->Leave(); }
void MeshRenderer::OnEnable() { g_meshRenderers->Add(this); }
void MeshRenderer::OnDisable() { g_meshRenderers->Remove(this); }
void MeshRenderer::ForEachActive(const std::function<void(MeshRenderer&)>& visit) { g_meshRenderers->ForEach(visit); }

Bounds SpriteRenderer::bounds() const {
  // The box is centred on the local origin with no depth: size 2 by 1 spans -1 to 1 in x and -0.5
  // to 0.5 in y before the transform.
  return Bounds(Vector3(0), Vector3(size.x, size.y, 0)).Transformed(transform()->localToWorldMatrix());
}
SpriteRenderer::SpriteRenderer() { g_spriteRenderers->Join(); }
SpriteRenderer::~SpriteRenderer() { g_spriteRenderers->Leave(); }
void SpriteRenderer::OnEnable() { g_spriteRenderers->Add(this); }
void SpriteRenderer::OnDisable() { g_spriteRenderers->Remove(this); }
void SpriteRenderer::ForEachActive(const std::function<void(SpriteRenderer&)>& visit) {
  g_spriteRenderers->ForEach(visit);
}
size_t SpriteRenderer::ActiveListCapacity() { return g_spriteRenderers->capacity(); }

Light::Light() { g_lights->Join(); }
Light::~Light() { g_lights->Leave(); }
void Light::OnEnable() { g_lights->Add(this); }
void Light::OnDisable() { g_lights->Remove(this); }
void Light::ForEachActive(const std::function<void(Light&)>& visit) { g_lights->ForEach(visit); }

}  // namespace engine
