/*
 * Serves string and integer prefs from memory and commits changes to a backend in one batch. A
 * store reads the backend's entries at construction; from then on lookups use values_, while sets
 * and deletions change values_ at once and note the key's latest outcome in pending_. Save passes
 * pending_ to the backend and empties it on success, so a change that is never saved lasts no
 * longer than the store. The static calls at the end forward to the current world's store.
 */
#include "platform/prefs.h"

#include <cassert>
#include <utility>

#include "platform/log.h"
#include "platform/world.h"

namespace engine {
namespace {

class MemoryPrefsBackend final : public PrefsBackend {
 public:
  std::map<std::string, PrefsValue> LoadAll() override { return entries_; }
  // A nullopt entry erases its key, and erasing an absent key does nothing, so a pref that was set
  // and deleted between two saves commits without trouble.
  bool Commit(const std::map<std::string, std::optional<PrefsValue>>& changes) override {
    for (const auto& [key, value] : changes) {
      if (value)
        entries_[key] = *value;
      else
        entries_.erase(key);
    }
    return true;
  }

 private:
  std::map<std::string, PrefsValue> entries_;
};

}  // namespace

std::unique_ptr<PrefsBackend> MakeMemoryPrefsBackend() { return std::make_unique<MemoryPrefsBackend>(); }

// ---------------------------------------------------------------- PrefsStore

PrefsStore::PrefsStore(std::unique_ptr<PrefsBackend> backend) : backend_(std::move(backend)) {
  assert(backend_ && "a prefs store needs a backend");
  if (!backend_) backend_ = MakeMemoryPrefsBackend();
  values_ = backend_->LoadAll();
}

bool PrefsStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

std::string PrefsStore::GetString(const std::string& key, const std::string& fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // A value of the other type counts as missing and is not converted: after SetInt("a", 3),
  // GetString("a", "x") returns "x".
  const auto* text = std::get_if<std::string>(&it->second);
  return text ? *text : fallback;
}

int32_t PrefsStore::GetInt(const std::string& key, int32_t fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* number = std::get_if<int32_t>(&it->second);
  return number ? *number : fallback;
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  // There is one entry per key, so the last change wins: setting 1, then 2, then deleting commits
  // a single deletion.
  pending_[key] = PrefsValue(value);
}

void PrefsStore::SetInt(const std::string& key, int32_t value) {
  values_[key] = value;
  pending_[key] = PrefsValue(value);
}

void PrefsStore::DeleteKey(const std::string& key) {
  // A key not in values_ is in neither the backend nor pending_: nothing to delete.
  if (values_.erase(key) > 0) pending_[key] = std::nullopt;
}

void PrefsStore::DeleteAll() {
  // Runs before the clear, because values_ supplies the keys to delete; deletions already pending
  // stay.
  for (const auto& [key, value] : values_) pending_[key] = std::nullopt;
  values_.clear();
}

bool PrefsStore::Save() {
  // With nothing pending, a store that could not be written is still tried: the notice that
  // progress is not being saved should go once it can be.
  if (pending_.empty() && !backend_->isUnavailable()) return true;
  // A failed commit leaves pending_ as it was, so the next Save sends the same changes plus those
  // made since.
  if (!backend_->Commit(pending_)) {
    // Once per failing stretch: a retry every few seconds must not fill the log.
    if (!lastSaveFailed_)
      Log::Error("prefs: save failed; " + std::to_string(pending_.size()) +
                 " change(s) stay pending for the next save");
    lastSaveFailed_ = true;
    return false;
  }
  pending_.clear();
  lastSaveFailed_ = false;
  return true;
}

// ---------------------------------------------------------------- Prefs

bool Prefs::HasKey(const std::string& key) { return World::Current().prefs().HasKey(key); }
std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
  return World::Current().prefs().GetString(key, fallback);
}
int32_t Prefs::GetInt(const std::string& key, int32_t fallback) {
  return World::Current().prefs().GetInt(key, fallback);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
  World::Current().prefs().SetString(key, value);
}
void Prefs::SetInt(const std::string& key, int32_t value) { World::Current().prefs().SetInt(key, value); }
void Prefs::DeleteKey(const std::string& key) { World::Current().prefs().DeleteKey(key); }
void Prefs::DeleteAll() { World::Current().prefs().DeleteAll(); }
bool Prefs::Save() { return World::Current().prefs().Save(); }
bool Prefs::savesFailing() { return World::Current().prefs().savesFailing(); }

}  // namespace engine
