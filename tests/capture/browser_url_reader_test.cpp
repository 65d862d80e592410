#include "capture/browser_url_reader.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "capture/fake_accessibility_tree.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using Status = BrowserPrivateMode::Status;
using Context = AXReader::BrowserWindowContext;

class BrowserURLReaderTest : public ::testing::Test {
 protected:
  BrowserURLReaderTest() {
    const nlohmann::json session = {
        {"windows",
         nlohmann::json::array(
             {{{"tabs",
                nlohmann::json::array({{{"entries", nlohmann::json::array({{{"url", "https://saved.example/"},
                                                                            {"title", "Saved Page"}}})},
                                        {"index", 1}}})}}})}};
    const std::string content = session.dump();
    std::string block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(content.size()))), '\0');
    block.resize(static_cast<std::size_t>(LZ4_compress_default(
        content.data(), block.data(), static_cast<int>(content.size()), static_cast<int>(block.size()))));
    std::string file("mozLz40", 8);
    for (int i = 0; i < 4; ++i) file += static_cast<char>((content.size() >> (8 * i)) & 0xff);
    const auto path = dir.path() / "p.default" / "sessionstore-backups" / "recovery.jsonlz4";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << file + block;

    AXReader::Dependencies deps;
    deps.tree = &tree;
    axReader = std::make_unique<AXReader>(std::move(deps));
    urlReader = std::make_unique<BrowserURLReader>(*axReader, FirefoxSessionStore({dir.path()}));
  }

  std::optional<BrowserTabSample> sample(Context context, const std::string& bundleID) {
    axReader->browserContextOverride = [context, this](std::int32_t, std::string_view,
                                                       AXReader::BrowserURLStrategy s) {
      strategy = s;
      return context;
    };
    return urlReader->readBrowserTab(bundleID, 5);
  }

  testing::TempDir dir;
  FakeAccessibilityTree tree;
  std::unique_ptr<AXReader> axReader;
  std::unique_ptr<BrowserURLReader> urlReader;
  std::optional<AXReader::BrowserURLStrategy> strategy;
};

TEST_F(BrowserURLReaderTest, SamplesByFamily) {
  const std::string firefox = "org.mozilla.firefox", chrome = "com.google.Chrome";
  EXPECT_EQ(sample(Context{"Mail", "https://m/", Status::regular}, chrome),
            (BrowserTabSample{"Mail", "https://m/", Status::regular}));
  EXPECT_EQ(strategy, AXReader::BrowserURLStrategy::documentThenWebArea);
  EXPECT_EQ(sample(Context{"Mail", "https://m/", Status::unsupported}, "com.brave.Browser"),
            (BrowserTabSample{"Mail", "https://m/", Status::regular}));
  EXPECT_EQ(sample(Context{"Mail", std::nullopt, Status::unsupported}, "com.brave.Browser"),
            (BrowserTabSample{"Mail", std::nullopt, Status::regular}));
  EXPECT_EQ(sample(Context{std::nullopt, std::nullopt, Status::regular}, chrome), std::nullopt);
  EXPECT_EQ(sample(Context{std::nullopt, std::nullopt, Status::indeterminate}, firefox),
            (BrowserTabSample{std::nullopt, std::nullopt, Status::indeterminate}));
  EXPECT_EQ(strategy, AXReader::BrowserURLStrategy::webArea);
  EXPECT_EQ(sample(Context{"Secret", "https://s/", Status::privateMode}, chrome),
            (BrowserTabSample{std::nullopt, std::nullopt, Status::privateMode}));
  // Firefox without a URL: the saved tab of the same title gives it.
  EXPECT_EQ(sample(Context{" saved page ", std::nullopt, Status::regular}, firefox),
            (BrowserTabSample{" saved page ", "https://saved.example/", Status::regular}));
  EXPECT_EQ(sample(Context{"Elsewhere", std::nullopt, Status::regular}, firefox),
            (BrowserTabSample{"Elsewhere", std::nullopt, Status::regular}));
  EXPECT_EQ(sample(Context{std::nullopt, std::nullopt, Status::unsupported}, firefox),
            (BrowserTabSample{std::nullopt, std::nullopt, Status::unsupported}));
}

}  // namespace
}  // namespace orlune
