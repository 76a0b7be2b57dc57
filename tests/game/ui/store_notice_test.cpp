// The notice that progress cannot be saved: shown while saves fail, with the store asked again
// every few seconds, and gone once a save gets through.
#include <gtest/gtest.h>

#include "game/ui/ui_store_notice.h"
#include "platform/engine.h"

using namespace engine;

namespace {

// A store that cannot be written until told otherwise; counts what it was asked to commit.
struct StoreState {
  bool writable = false;
  int commits = 0;
  std::map<std::string, PrefsValue> held;
};
class FlakyBackend : public PrefsBackend {
 public:
  explicit FlakyBackend(StoreState& s) : s_(s) {}
  std::map<std::string, PrefsValue> LoadAll() override { return s_.held; }
  bool Commit(const std::map<std::string, std::optional<PrefsValue>>& changes) override {
    ++s_.commits;
    if (!s_.writable) return false;
    for (const auto& [key, value] : changes)
      if (value) s_.held[key] = *value;
    return true;
  }
  bool isUnavailable() const override { return !s_.writable; }

 private:
  StoreState& s_;
};

TEST(StoreNotice, ShowsWhileSavesFailRetriesAndGoesOnceTheProgressIsSaved) {
  StoreState store;
  WorldOptions options;
  options.prefs = std::make_unique<FlakyBackend>(store);
  World world(std::move(options));
  GameObject* root = GameObject::Create("StoreNotice");
  GameObject* line = GameObject::Create("Line", root->transform());
  auto* notice = root->AddComponent<UI_StoreNotice>();
  notice->line = line;
  notice->retrySeconds = 5;

  world.Step();
  EXPECT_TRUE(line->activeSelf()) << "shown from the first frame";
  Prefs::SetInt("Level", 9);
  world.RunFor(12);
  EXPECT_TRUE(line->activeSelf());
  EXPECT_EQ(store.commits, 2) << "asked again every 5 s, no more";

  store.writable = true;
  world.RunFor(6);
  EXPECT_FALSE(line->activeSelf());
  EXPECT_EQ(std::get<int32_t>(store.held.at("Level")), 9) << "the progress kept in memory reached the store";
  const int commits = store.commits;
  world.RunFor(12);
  EXPECT_EQ(store.commits, commits) << "nothing more to do once saved";
}

}  // namespace
