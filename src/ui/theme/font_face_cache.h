#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/theme/font_face.h"

namespace orlune {

// The faces of installed families, asked of the font system once per
// family name and kept. Safe from any thread: a lock guards the storage,
// and the font system is asked outside it (two threads asking for the same
// new family both ask; the second answer replaces the first, equal, one).
class FontFaceCache {
 public:
  explicit FontFaceCache(std::shared_ptr<const FontFaceSource> source);

  const std::vector<FontFace>& faces(const std::string& family);

 private:
  std::shared_ptr<const FontFaceSource> source_;
  std::mutex mutex_;
  // Lists are never removed or replaced in place, so references stay valid.
  std::unordered_map<std::string, std::shared_ptr<const std::vector<FontFace>>> storage_;
  std::vector<std::shared_ptr<const std::vector<FontFace>>> retired_;
};

}  // namespace orlune
