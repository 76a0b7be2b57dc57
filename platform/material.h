#pragma once
// Materials: a colour, shader keywords and named colour and number properties, shared by every
// renderer that uses them.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/math.h"

namespace engine {

class Material;
/// Materials are shared by reference; a material lives while a renderer or a list holds it.
using MaterialPtr = std::shared_ptr<Material>;

/// What a renderer draws a surface with. The colour property "_Color" is `color`; a lit material
/// glows with "_EmissionColor" when the keyword "_EMISSION" is enabled.
class Material {
 public:
  explicit Material(std::string name_ = "Material", Color color_ = Color::White());
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;

  static MaterialPtr Create(std::string name = "Material", Color color = Color::White());
  /// A new material with the source's colour, keywords and properties, named "<name> (Instance)";
  /// later changes to either leave the other as it is.
  static MaterialPtr Copy(const Material& source);

  std::string name;
  Color color;
  /// Drawn blended with what lies behind, after the opaque surfaces.
  bool transparent = false;

  void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
  bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) > 0; }
  /// Sorted, so the same material always lists the same way.
  const std::set<std::string>& shaderKeywords() const { return keywords_; }

  void SetColor(const std::string& property, const Color& value);
  /// An unset property reads as (0, 0, 0, 0); "_EmissionColor" starts black (0, 0, 0, 1).
  Color GetColor(const std::string& property) const;
  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  float GetFloat(const std::string& property) const;
  bool HasProperty(const std::string& property) const;

  /// The glow a renderer adds: the emission colour while "_EMISSION" is on, black otherwise.
  Color emission() const;

 private:
  std::set<std::string> keywords_;
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
};

}  // namespace engine
