#pragma once

#include <functional>
#include <memory>

namespace orlune {

class MainExecutor;

// The desktop's answer to whether accessibility reads work, as last read
// off the main thread. The desktop answers over its session bus, which can
// take up to its call timeout, or wait behind a probe on the same
// connection: the main thread gets the last answer at once, and each ask
// has the desktop asked again on the background runner. An answer that
// differs from the one before reaches `changed` on the main thread, after
// which asks return it. Asks while a read runs share one more read after
// it. Main thread only; reads that end after it is gone are dropped.
class CachedAccessibilityTrust {
 public:
  struct Dependencies {
    MainExecutor* main = nullptr;
    // Runs one job off the main thread.
    std::function<void(std::function<void()>)> runInBackground;
    // The desktop's answer; called off the main thread only.
    std::function<bool()> read;
    // The answer changed (main thread).
    std::function<void()> changed;
  };

  // `initial`: the answer read before, off the main thread (with the
  // launch's reads).
  CachedAccessibilityTrust(Dependencies dependencies, bool initial);
  ~CachedAccessibilityTrust();
  CachedAccessibilityTrust(const CachedAccessibilityTrust&) = delete;
  CachedAccessibilityTrust& operator=(const CachedAccessibilityTrust&) = delete;

  // The last answer; the desktop is asked again in the background.
  bool ask();
  // The last answer, asking nothing.
  bool last() const { return trusted_; }

 private:
  void startRead();
  void readEnded(bool trusted);

  Dependencies deps_;
  bool trusted_ = false;
  bool reading_ = false;
  bool askedWhileReading_ = false;
  std::shared_ptr<CachedAccessibilityTrust*> self_;
};

}  // namespace orlune
