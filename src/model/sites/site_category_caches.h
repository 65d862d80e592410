#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "things/category.h"
#include "things/visited_page.h"

namespace orlune {

// Categories found so far, shared by the site category resolver and the
// capture engine. Each lookup or insertion holds the lock for that one step
// only; entries are added or replaced, never removed. Nothing here touches
// the database.
template <class Key>
class CategoryCache {
 public:
  std::optional<Category> find(const Key& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = storage_.find(key); it != storage_.end()) return it->second;
    return std::nullopt;
  }
  void set(const Key& key, Category category) {
    std::lock_guard lock(mutex_);
    storage_.insert_or_assign(key, category);
  }
  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return storage_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<Key, Category> storage_;
};

// Keyed by a normalised domain (lower case, no leading "www.").
using SiteCategoryCache = CategoryCache<std::string>;
using PageCategoryCache = CategoryCache<VisitedPage>;

}  // namespace orlune
