#include "base/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace orlune {
namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserFoldersTest, DataHomeWinsOverHome) {
  ScopedEnv home("HOME", "/home/ada");
  ScopedEnv data("XDG_DATA_HOME", "/data/ada");
  auto folders = UserFolders::fromEnvironment();
  EXPECT_EQ(folders.home, std::filesystem::path("/home/ada"));
  EXPECT_EQ(folders.applicationSupport, std::filesystem::path("/data/ada"));
}

TEST(UserFoldersTest, FallsBackToLocalShareAndIgnoresRelativeDataHome) {
  ScopedEnv home("HOME", "/home/ada");
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative/share"}) {
    ScopedEnv data("XDG_DATA_HOME", value);
    auto folders = UserFolders::fromEnvironment();
    EXPECT_EQ(folders.applicationSupport, std::filesystem::path("/home/ada/.local/share"));
  }
}

TEST(UserFoldersTest, CacheHomeWinsElseHomesCacheFolder) {
  ScopedEnv home("HOME", "/home/ada");
  struct Case {
    const char* cacheHome;
    const char* expected;
  };
  for (const Case& c : {Case{"/var/cache/ada", "/var/cache/ada"}, Case{nullptr, "/home/ada/.cache"},
                        Case{"", "/home/ada/.cache"}, Case{"relative/cache", "/home/ada/.cache"}}) {
    ScopedEnv cache("XDG_CACHE_HOME", c.cacheHome);
    EXPECT_EQ(UserFolders::fromEnvironment().cache, std::filesystem::path(c.expected))
        << (c.cacheHome ? c.cacheHome : "(unset)");
  }
}

}  // namespace
}  // namespace orlune
