#pragma once

#include <functional>
#include <memory>

namespace orlune {

// Holds an object made once: the first install makes it, later ones keep
// the one made.
template <typename T>
class InstallOnce {
 public:
  T& install(const std::function<std::unique_ptr<T>()>& make) {
    if (!object_) object_ = make();
    return *object_;
  }
  T* get() const { return object_.get(); }
  void reset() { object_.reset(); }

 private:
  std::unique_ptr<T> object_;
};

}  // namespace orlune
