#include "ui/theme/font_face_cache.h"

#include <utility>

namespace orlune {

FontFaceCache::FontFaceCache(std::shared_ptr<const FontFaceSource> source) : source_(std::move(source)) {}

const std::vector<FontFace>& FontFaceCache::faces(const std::string& family) {
  {
    std::lock_guard lock(mutex_);
    const auto found = storage_.find(family);
    if (found != storage_.end()) return *found->second;
  }
  auto listed = std::make_shared<const std::vector<FontFace>>(source_->faces(family));
  std::lock_guard lock(mutex_);
  auto& slot = storage_[family];
  // A list another thread stored meanwhile is replaced but kept alive: a
  // caller may still hold a reference to it.
  if (slot) retired_.push_back(std::move(slot));
  slot = std::move(listed);
  return *slot;
}

}  // namespace orlune
