#pragma once
// Data assets and loading by name.
#include <functional>
#include <memory>
#include <string>

#include "platform/object.h"

namespace engine {

/// A shared data object (variables, catalogues, settings). Loaded once per world and shared by
/// reference; OnAfterLoad runs once, right after loading.
class DataAsset : public Object {
 public:
  virtual void OnAfterLoad() {}
};

class Resources {
 public:
  using Factory = std::function<std::unique_ptr<DataAsset>()>;
  /// Process-wide catalogue of loadable assets; registering a name again replaces its factory.
  static void Register(const std::string& name, Factory factory);
  static bool IsRegistered(const std::string& name);
  /// The world's copy of the asset, created (and its after-load hook run) on first use; null
  /// for an unknown name.
  static DataAsset* LoadAsset(const std::string& name);
  template <class T>
  static T* Load(const std::string& name) {
    return dynamic_cast<T*>(LoadAsset(name));
  }
  /// Puts an asset into the current world under a name (tests, builders); runs its after-load hook.
  template <class T>
  static T* Add(const std::string& name, std::unique_ptr<T> asset) {
    T* raw = asset.get();
    AddAsset(name, std::move(asset));
    return raw;
  }
  /// Loads every registered asset (the start of the program).
  static void LoadAll();

 private:
  static void AddAsset(const std::string& name, std::unique_ptr<DataAsset> asset);
};

}  // namespace engine
