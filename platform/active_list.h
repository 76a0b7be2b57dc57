#pragma once
// The enabled components of one kind, in the order they were enabled, for the engine system that
// steps or draws them.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

/// Components add themselves in OnEnable and remove themselves in OnDisable. A walk may enable
/// or disable members: one removed during the walk is not visited after its removal, one added
/// is visited from the next walk on.
template <class T>
class ActiveList {
 public:
  /// A member now exists, enabled or not (called as it is made; Leave as it goes): the list keeps
  /// room for every member there is, so that enabling one in play never grows it.
  void Join() {
    ++members_;
    if (items_.capacity() < members_) items_.reserve(std::max(members_, 2 * items_.capacity()));
  }
  void Leave() {
    if (members_ > 0) --members_;
  }
  /// Entries the list holds without growing.
  size_t capacity() const { return items_.capacity(); }
  void Add(T* item) {
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
  }
  void Remove(T* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    if (walking_ > 0) {
      *it = nullptr;
      holes_ = true;
    } else {
      items_.erase(it);
    }
  }
  template <class F>
  void ForEach(F&& visit) {
    ++walking_;
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i)
      if (T* item = items_[i]) visit(*item);
    if (--walking_ == 0 && holes_) {
      std::erase(items_, nullptr);
      holes_ = false;
    }
  }
  size_t size() const {
    return static_cast<size_t>(std::count_if(items_.begin(), items_.end(), [](T* p) { return p != nullptr; }));
  }
  bool Contains(const T* item) const { return std::find(items_.begin(), items_.end(), item) != items_.end(); }

 private:
  std::vector<T*> items_;
  size_t members_ = 0;
  int walking_ = 0;
  bool holes_ = false;
};

}  // namespace engine
