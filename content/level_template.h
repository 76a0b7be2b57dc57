#pragma once
// Turns an authored house into a level template: a builder of the house whose root carries
// `Global_Level`, built from primitive meshes with the library's materials.
#include <string>
#include <vector>

#include "content/level_data.h"
#include "content/level_loader.h"
#include "content/theme_library.h"
#include "platform/material.h"
#include "platform/scene.h"

/// Physics layer of the solid walls; the thief's and the police's sight rays test it.
constexpr int kLevelWallLayer = 9;
/// Physics layer of solid furniture: it stops the thief as walls do, but the police see over it.
constexpr int kLevelFurnitureLayer = 10;

/// The library's material of that name for the current world: one shared object per name, so
/// items naming one material share it across levels. Null for an unknown name.
engine::MaterialPtr LevelMaterial(const MaterialLibrary& materials, const std::string& name);

/// `themes` gives furniture its primitive and material where its model is not drawn; without it
/// furniture is a wooden box.
engine::PrefabRef BuildLevelTemplate(const LevelData& level, const MaterialLibrary& materials,
                                     const ThemeLibrary* themes = nullptr);

/// The content's levels sorted as the generator plays them.
struct LevelTemplates {
  engine::PrefabRef tutorial;
  std::vector<engine::PrefabRef> regular;  // play order
  std::vector<engine::PrefabRef> boss;     // play order
};
LevelTemplates BuildLevelTemplates(const std::vector<LevelData>& levels, const MaterialLibrary& materials,
                                   const ThemeLibrary* themes = nullptr);
