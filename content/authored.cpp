#include "content/authored.h"

#include <memory>
#include <optional>

#include "content/level_loader.h"
#include "platform/model.h"
#include "platform/world.h"

namespace heist::content {

std::vector<ContentFault> AuthoredContent::faults() const { return levels.faults; }

const AuthoredContent& Authored() {
  static const AuthoredContent content = [] {
    AuthoredContent c;
    const std::string dir = ContentDirectory();
    engine::Model::SetDirectory(dir + "/models");
    c.levels = LoadCheckedContent(dir);
    ReadSkinCatalogues(dir + "/catalogues/skins.json", c.skins, c.levels.faults);
    ReadGameState(dir + "/catalogues/variables.json", c.state, c.levels.faults);
    return c;
  }();
  return content;
}

InstalledContent& Installed() {
  static engine::WorldStatic<std::shared_ptr<InstalledContent>> installed;
  if (!*installed) {
    const AuthoredContent& a = Authored();
    auto c = std::make_shared<InstalledContent>();
    c->skins = InstallSkinCatalogues(a.skins);
    c->state = InstallGameState(a.state, c->skins.variables);
    c->levels = BuildLevelTemplates(a.levels.levels, a.levels.materials, &a.levels.themes);
    *installed = c;
  }
  return **installed;
}

}  // namespace heist::content
