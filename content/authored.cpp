#include "content/authored.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "content/check_stamp.h"
#include "content/level_loader.h"
#include "platform/cache_files.h"
#include "platform/model.h"
#include "platform/world.h"

namespace heist::content {

std::vector<ContentFault> AuthoredContent::faults() const { return levels.faults; }

const AuthoredContent& Authored() {
  static const AuthoredContent content = [] {
    AuthoredContent c;
    const std::string dir = ContentDirectory();
    engine::Model::SetDirectory(dir + "/models");
    const uint64_t key = CheckedContentKey(dir);
    const bool passedBefore = HasCheckStamp(key);
    c.levels = LoadCheckedContent(dir, !passedBefore);
    c.checkedBefore = passedBefore;
    // The catalogues are read and checked on every start; the mark only spares the houses' checks.
    ReadSkinCatalogues(dir + "/catalogues/skins.json", c.skins, c.levels.faults);
    ReadGameState(dir + "/catalogues/variables.json", c.state, c.levels.faults);
    // Marked for the next start, unless a file changed under the check.
    if (!passedBefore && key != 0 && c.levels.ok() && CheckedContentKey(dir) == key) {
      std::string error;
      if (const std::filesystem::path cache = engine::UserCacheFolder(); !cache.empty())
        WriteCheckStamp(cache, key, error);  // without it the next start checks again, no more
    }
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
