/*
 * Builds data assets from a process-wide table of named factories and keeps the results in a
 * world, so a second load of a name returns the same object.
 */
#include <map>

#include "platform/world.h"

namespace engine {
namespace {
std::map<std::string, Resources::Factory>& AssetFactories() {
  static std::map<std::string, Resources::Factory> f;
  return f;
}
}  // namespace

DataAsset* World::LoadAsset(const std::string& name) {
  if (auto it = assets_.find(name); it != assets_.end()) return it->second.get();
  auto f = AssetFactories().find(name);
  if (f == AssetFactories().end()) return nullptr;
  std::unique_ptr<DataAsset> asset = f->second();
  // A null from the factory is not remembered, so the next load runs the factory again.
  if (!asset) return nullptr;
  DataAsset* raw = asset.get();
  if (raw->name.empty()) raw->name = name;
  // Stored before the hook runs, so a hook that loads this name, directly or through another
  // asset, gets this object instead of building a second one.
  assets_[name] = std::move(asset);
  raw->OnAfterLoad();
  return raw;
}

// The asset must not be null; one already held under the name is replaced.
void World::AddAsset(const std::string& name, std::unique_ptr<DataAsset> asset) {
  DataAsset* raw = asset.get();
  if (raw->name.empty()) raw->name = name;
  assets_[name] = std::move(asset);
  raw->OnAfterLoad();
}

void Resources::Register(const std::string& name, Factory factory) { AssetFactories()[name] = std::move(factory); }
bool Resources::IsRegistered(const std::string& name) { return AssetFactories().count(name) > 0; }
DataAsset* Resources::LoadAsset(const std::string& name) { return World::Current().LoadAsset(name); }
void Resources::AddAsset(const std::string& name, std::unique_ptr<DataAsset> asset) {
  World::Current().AddAsset(name, std::move(asset));
}
void Resources::LoadAll() {
  for (const auto& [name, factory] : AssetFactories()) World::Current().LoadAsset(name);
}

}  // namespace engine
