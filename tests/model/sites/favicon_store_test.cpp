#include "model/sites/favicon_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "base/main_executor.h"
#include "site_test_database.h"

namespace orlune {
namespace {

class NamedImage final : public FaviconImage {
 public:
  explicit NamedImage(std::string bytes) : bytes_(std::move(bytes)) {}
  bool sameImageAs(const FaviconImage& other) const override {
    auto* named = dynamic_cast<const NamedImage*>(&other);
    return named && named->bytes_ == bytes_;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class FaviconStoreTest : public ::testing::Test {
 protected:
  FaviconStoreTest() { std::filesystem::create_directories(folder); }

  std::string iconFile(const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return (folder / name).string();
  }

  void recordIcon(const std::string& domain, const std::string& path) {
    SiteIdentityPatch patch;
    patch.iconPath = path;
    patch.resolved = true;
    database.records->applySiteIdentityPatch(domain, patch, 1);
  }

  FaviconStore makeStore() {
    return FaviconStore(
        database.queue(), main,
        [this](const std::filesystem::path& path) -> std::shared_ptr<const FaviconImage> {
          ++loads;
          std::ifstream in(path, std::ios::binary);
          if (!in) return nullptr;
          std::string bytes((std::istreambuf_iterator<char>(in)), {});
          if (bytes.empty()) return nullptr;
          return std::make_shared<NamedImage>(bytes);
        },
        folder);
  }

  testing::SiteTestDatabase database;
  std::filesystem::path folder = database.folder / "favicons";
  ManualMainExecutor main;
  int loads = 0;
};

TEST_F(FaviconStoreTest, LoadsEachDomainOnceAndFollowsNewRows) {
  recordIcon("a.example", iconFile("a.example.png", "A"));
  auto store = makeStore();
  int changes = 0;
  store.onChange([&] { ++changes; });
  store.start();
  store.start();  // one observation only
  store.waitForReloads();
  main.runPending();
  ASSERT_EQ(store.images().size(), 1u);
  EXPECT_EQ(changes, 1);

  // A newer file for a known domain keeps the old image; a new domain loads.
  recordIcon("a.example", iconFile("a.example.ico", "A2"));
  recordIcon("b.example", iconFile("b.example.png", "B"));
  store.waitForReloads();
  main.runPending();
  ASSERT_EQ(store.images().size(), 2u);
  EXPECT_EQ(dynamic_cast<const NamedImage&>(*store.images().at("a.example")).bytes(), "A");
  EXPECT_EQ(loads, 2);
}

TEST_F(FaviconStoreTest, UnreadableFilesAreRetriedAndOutsideFilesNeverLoaded) {
  recordIcon("late.example", (folder / "late.example.png").string());  // not written yet
  std::ofstream(database.folder / "outside.png") << "X";
  recordIcon("outside.example", (database.folder / "outside.png").string());
  std::filesystem::create_symlink(database.folder / "outside.png", folder / "linked.png");
  recordIcon("linked.example", (folder / "linked.png").string());
  auto store = makeStore();
  store.start();
  store.waitForReloads();
  main.runPending();
  EXPECT_TRUE(store.images().empty());
  iconFile("late.example.png", "L");
  recordIcon("other.example", iconFile("other.example.png", "O"));
  store.waitForReloads();
  main.runPending();
  EXPECT_EQ(store.images().size(), 2u);
  EXPECT_TRUE(store.images().contains("late.example"));
  EXPECT_FALSE(store.images().contains("outside.example"));
  EXPECT_FALSE(store.images().contains("linked.example"));
}

TEST_F(FaviconStoreTest, ReadsAndDecodesOffTheWritingAndMainThreads) {
  std::mutex mutex;
  std::set<std::thread::id> loaderThreads;
  FaviconStore store(
      database.queue(), main,
      [&](const std::filesystem::path&) -> std::shared_ptr<const FaviconImage> {
        std::lock_guard lock(mutex);
        loaderThreads.insert(std::this_thread::get_id());
        return std::make_shared<NamedImage>("X");
      },
      folder);
  store.start();
  recordIcon("a.example", iconFile("a.example.png", "A"));  // this thread writes
  store.waitForReloads();
  main.runPending();  // and is the main thread
  EXPECT_EQ(store.images().size(), 1u);
  std::lock_guard lock(mutex);
  ASSERT_EQ(loaderThreads.size(), 1u);
  EXPECT_NE(*loaderThreads.begin(), std::this_thread::get_id());
}

TEST_F(FaviconStoreTest, SettingAnEqualMapIsSilent) {
  auto store = makeStore();
  int changes = 0;
  store.onChange([&] { ++changes; });
  FaviconImages images = {{"a.example", std::make_shared<NamedImage>("A")}};
  store.setImages(images);
  store.setImages({{"a.example", std::make_shared<NamedImage>("A")}});
  EXPECT_EQ(changes, 1);
  store.setImages({{"a.example", std::make_shared<NamedImage>("B")}});
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace orlune
