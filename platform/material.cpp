/*
 * Gives each material one place per property: "_Color" is routed to the public `color` field,
 * while other colours and the numbers go into maps by name. Code that sets the field and code that
 * sets it by name therefore see the same value.
 */
#include "platform/material.h"

namespace engine {

namespace {
const std::string kColor = "_Color";
}

Material::Material(std::string name_, Color color_) : name(std::move(name_)), color(color_) {
  // Set from the start, so HasProperty finds it on a fresh material.
  colors_["_EmissionColor"] = Color::Black();
}

MaterialPtr Material::Create(std::string name, Color color) {
  return std::make_shared<Material>(std::move(name), color);
}

// Replaces the maps whole, the preset emission colour included. Copying a copy adds the suffix
// again: "Lamp (Instance) (Instance)".
MaterialPtr Material::Copy(const Material& source) {
  auto copy = std::make_shared<Material>(source.name + " (Instance)", source.color);
  copy->transparent = source.transparent;
  copy->keywords_ = source.keywords_;
  copy->colors_ = source.colors_;
  copy->floats_ = source.floats_;
  return copy;
}

void Material::SetColor(const std::string& property, const Color& value) {
  if (property == kColor)
    color = value;
  else
    colors_[property] = value;
}

Color Material::GetColor(const std::string& property) const {
  if (property == kColor) return color;
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::Clear() : it->second;
}

float Material::GetFloat(const std::string& property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasProperty(const std::string& property) const {
  return property == kColor || colors_.count(property) > 0 || floats_.count(property) > 0;
}

Color Material::emission() const { return IsKeywordEnabled("_EMISSION") ? GetColor("_EmissionColor") : Color::Black(); }

}  // namespace engine
