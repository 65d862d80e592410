#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "model/sites/favicon_files.h"
#include "model/sites/favicon_service.h"
#include "model/sites/url_reference.h"
#include "model/sites/web_manifest.h"
#include "site_test_database.h"

namespace orlune {
namespace {

using testing::FakePages;

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest of a png";
const std::string kIco = std::string("\0\0\1\0\1\0", 6) + "icon directory";

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FaviconFilesTest, OnlyImagesAndHarmlessDrawingsAreAccepted) {
  EXPECT_EQ(sniffIconFormat(kPng), IconFormat::png);
  EXPECT_EQ(sniffIconFormat(kIco), IconFormat::ico);
  EXPECT_EQ(sniffIconFormat("\xFF\xD8\xFF\xE0jfif"), IconFormat::jpeg);
  EXPECT_EQ(sniffIconFormat("GIF89a..."), IconFormat::gif);
  EXPECT_EQ(sniffIconFormat(std::string("RIFF\x10\0\0\0WEBPVP8 ", 16)), IconFormat::webp);
  EXPECT_EQ(sniffIconFormat("<?xml version=\"1.0\"?>\n<!-- c --><svg xmlns=\"http://www.w3.org/2000/svg\"/>"),
            IconFormat::svg);
  for (const std::string& bad :
       {std::string("<html><body>Not found</body></html>"), std::string(), std::string("\0\0\1\0\0\0", 6),
        std::string("<svg onload=\"alert(1)\"/>"), std::string("<svg><script>alert(1)</script></svg>"),
        std::string("<!DOCTYPE svg [<!ENTITY x \"y\">]><svg/>"), std::string("<svg><foreignObject/></svg>"),
        std::string("<svg><a href=\"javascript:x()\"/></svg>"), std::string("<svg>\xff</svg>")}) {
    EXPECT_EQ(sniffIconFormat(bad), std::nullopt) << bad;
  }
}

TEST(FaviconFilesTest, StemsKeepSafeCharactersOnly) {
  EXPECT_EQ(iconFileStem("xn--bcher-kva.example"), "xn--bcher-kva.example");
  EXPECT_EQ(iconFileStem("b\xC3\xBC"
                         "cher.example"),
            "b_cher.example");
  EXPECT_EQ(iconFileStem("e\xCC\x81t\xC3\xA9.fr"), "_t_.fr");  // a decomposed é counts once
  EXPECT_EQ(iconFileStem("a/../b\r\nc"), "a_.._b_c");
  const std::string stem = iconFileStem(std::string(400, 'a'));
  EXPECT_EQ(stem.size(), kMaxIconStemBytes);
  EXPECT_NE(stem, iconFileStem(std::string(399, 'a') + "b"));
}

TEST(FaviconFilesTest, WritesInsideTheFolderWithoutFollowingLinks) {
  testing::TempDir temp;
  const auto folder = temp / "favicons";
  const auto path = writeIconFile(folder, "site.png", kPng);
  EXPECT_EQ(path, folder / "site.png");
  EXPECT_EQ(readFile(path), kPng);
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A link planted at the name is replaced, and its target left alone.
  std::ofstream(temp / "outside.txt") << "keep";
  std::filesystem::create_symlink(temp / "outside.txt", folder / "evil.png");
  writeIconFile(folder, "evil.png", kPng);
  EXPECT_FALSE(std::filesystem::is_symlink(folder / "evil.png"));
  EXPECT_EQ(readFile(temp / "outside.txt"), "keep");

  // A folder that is itself a link is refused.
  std::filesystem::create_directory(temp / "elsewhere");
  std::filesystem::create_directory_symlink(temp / "elsewhere", temp / "linked");
  EXPECT_ANY_THROW(writeIconFile(temp / "linked", "a.png", kPng));
  EXPECT_TRUE(std::filesystem::is_empty(temp / "elsewhere"));
  EXPECT_ANY_THROW(writeIconFile(folder, "../a.png", kPng));
}

TEST(WebManifestTest, DecodesAndPicksTheIconNearest128) {
  const auto manifest = WebManifest::decode(R"({"name":"Acme","icons":[
      {"src":"a.png","sizes":"48x48"},{"src":"b.png","sizes":"192X192"},{"src":"c.png","sizes":"96x96 128x128"}]})");
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->name, "Acme");
  EXPECT_EQ(bestManifestIcon(*manifest->icons)->src, "c.png");
  EXPECT_EQ(bestManifestIcon({{"", "128x128"}, {"first.png", "any"}, {"second.png", std::nullopt}})->src,
            "first.png");
  EXPECT_EQ(bestManifestIcon({{"", "128x128"}}), std::nullopt);
  EXPECT_FALSE(WebManifest::decode(R"({"icons":[{"sizes":"48x48"}]})"));  // an icon without src
  EXPECT_FALSE(WebManifest::decode(R"({"name":5})"));
  EXPECT_FALSE(WebManifest::decode("not json"));
}

TEST(UrlReferenceTest, ResolvesLikeABrowser) {
  const std::string base = "https://example.com/a/b/page";
  EXPECT_EQ(resolveUrlReference(base, "manifest.json"), "https://example.com/a/b/manifest.json");
  EXPECT_EQ(resolveUrlReference(base, "/m.json"), "https://example.com/m.json");
  EXPECT_EQ(resolveUrlReference(base, "../../../x.png"), "https://example.com/x.png");
  EXPECT_EQ(resolveUrlReference(base, "//cdn.example.net/i.png"), "https://cdn.example.net/i.png");
  EXPECT_EQ(resolveUrlReference("https://example.com", "icon.png"), "https://example.com/icon.png");
  EXPECT_EQ(resolveUrlReference(base, "data:image/png;base64,AAAA"), "data:image/png;base64,AAAA");
  EXPECT_EQ(resolveUrlReference(base, "has space.png"), std::nullopt);
}

TEST(FaviconServiceHelpersTest, ExtensionsAndLinks) {
  EXPECT_EQ(FaviconService::fileExtension("image/vnd.microsoft.icon", "https://x/a"), ".ico");
  EXPECT_EQ(FaviconService::fileExtension("image/svg+xml", "https://x/a.png"), ".svg");
  EXPECT_EQ(FaviconService::fileExtension(std::nullopt, "https://x/logo.webp?v=3"), ".png");
  EXPECT_EQ(FaviconService::fileExtension(std::nullopt, "https://x/icon.JPEG"), ".jpg");
  EXPECT_EQ(FaviconService::fileExtension(std::nullopt, "https://x/icon"), ".png");
  using Rel = FaviconService::LinkRel;
  const std::string page =
      R"(<link rel="icon" href="/plain.ico"><LINK REL='Manifest' HREF="/site.webmanifest">
      <link rel="apple-touch-icon-precomposed" href='/touch.png'><link rel="manifest">)";
  EXPECT_EQ(FaviconService::linkHref(page, Rel::manifest), "/site.webmanifest");
  EXPECT_EQ(FaviconService::linkHref(page, Rel::appleTouchIcon), "/touch.png");
  EXPECT_EQ(FaviconService::linkHref(R"(<link rel="icon" href="/plain.ico">)", Rel::manifest), std::nullopt);
  EXPECT_EQ(FaviconService::linkHref(R"(<link rel="manifest icon" href="/m">)", Rel::manifest), std::nullopt);
  EXPECT_TRUE(FaviconService::isHTTPURL("HTTPS://example.com"));
  EXPECT_FALSE(FaviconService::isHTTPURL("javascript:alert(1)"));
}

class FaviconServiceTest : public ::testing::Test {
 protected:
  std::unique_ptr<FaviconService> makeService() {
    FaviconService::Dependencies deps;
    deps.records = database.records;
    deps.directory = database.folder / "favicons";
    deps.fetchHomepage = [this](std::string_view domain) { return pages.fetch(std::string(domain)); };
    deps.fetchText = [this](std::string_view url) { return texts.fetch(std::string(url)); };
    deps.downloadBytes = [this](std::string_view url) -> std::optional<FaviconService::Download> {
      auto body = files.fetch(std::string(url));
      if (!body) return std::nullopt;
      return FaviconService::Download{*body, std::nullopt};
    };
    deps.now = [] { return std::int64_t{1'765'000'000'000}; };
    return std::make_unique<FaviconService>(std::move(deps));
  }

  testing::SiteTestDatabase database;
  FakePages pages;
  FakePages texts;
  FakePages files;
};

TEST_F(FaviconServiceTest, ManifestIconWinsAndIsStoredUnderOurName) {
  pages.serve("acme.example", R"(<link rel="manifest" href="/app/manifest.json">)");
  texts.serve("https://acme.example/app/manifest.json",
              R"({"short_name":"Acme","icons":[{"src":"icons/i192.png","sizes":"192x192"}]})");
  files.serve("https://acme.example/app/icons/i192.png", kPng);
  files.serve("https://acme.example/favicon.ico", kIco);
  auto service = makeService();
  service->ensureFavicon("acme.example", "https://acme.example/some/page?token=secret");
  service->ensureFavicon("acme.example", "https://acme.example/");
  service->waitUntilIdle();
  const auto identity = database.identity("acme.example");
  ASSERT_TRUE(identity);
  EXPECT_TRUE(identity->resolved);
  EXPECT_EQ(identity->name, "Acme");
  EXPECT_EQ(identity->iconSource, "manifest");
  EXPECT_EQ(identity->iconPath, (database.folder / "favicons" / "acme.example.png").string());
  EXPECT_EQ(readFile(*identity->iconPath), kPng);
  EXPECT_EQ(files.count("https://acme.example/favicon.ico"), 0);
  EXPECT_EQ(pages.count("acme.example"), 1);
}

TEST_F(FaviconServiceTest, NonImagesAreNeverStoredAndANegativeResultIsFinal) {
  pages.serve("web.example", R"(<link rel="apple-touch-icon" href="/touch.png">)");
  files.serve("https://web.example/favicon.ico", "<html>soft 404</html>");
  files.serve("https://web.example/touch.png", "#!/bin/sh\nrm -rf ~\n");
  auto service = makeService();
  service->ensureFavicon("web.example", "");
  service->waitUntilIdle();
  const auto identity = database.identity("web.example");
  EXPECT_TRUE(identity->resolved);
  EXPECT_EQ(identity->iconPath, std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(database.folder / "favicons") &&
               !std::filesystem::is_empty(database.folder / "favicons"));
  auto later = makeService();  // a later launch
  later->ensureFavicon("web.example", "");
  later->waitUntilIdle();
  EXPECT_EQ(pages.count("web.example"), 1);
}

TEST_F(FaviconServiceTest, NoHomePageStillTriesFaviconIco) {
  files.serve("https://bare.example/favicon.ico", kIco);
  auto service = makeService();
  service->fetchFavicon("bare.example", std::nullopt);
  EXPECT_EQ(database.identity("bare.example")->iconSource, "favicon.ico");
  EXPECT_TRUE(database.identity("bare.example")->iconPath->ends_with("bare.example.ico"));
}

TEST_F(FaviconServiceTest, AFailingDatabaseStopsRetriesForTheLaunch) {
  auto flaky = std::make_shared<testing::FlakyRecords>(database.records);
  flaky->failIdentity = true;  // neither the icon nor the negative result can be stored
  FaviconService::Dependencies deps;
  deps.records = flaky;
  deps.directory = database.folder / "favicons";
  deps.fetchHomepage = [this](std::string_view domain) { return pages.fetch(std::string(domain)); };
  deps.downloadBytes = [this](std::string_view url) -> std::optional<FaviconService::Download> {
    auto body = files.fetch(std::string(url));
    if (!body) return std::nullopt;
    return FaviconService::Download{*body, std::nullopt};
  };
  deps.now = [] { return std::int64_t{0}; };
  FaviconService service(std::move(deps));
  files.serve("https://stuck.example/favicon.ico", kIco);
  for (int i = 0; i < 5; ++i) {
    service.ensureFavicon("stuck.example", "");
    service.waitUntilIdle();
  }
  EXPECT_EQ(files.count("https://stuck.example/favicon.ico"), 1);
  EXPECT_EQ(pages.count("stuck.example"), 1);
  EXPECT_FALSE(database.identity("stuck.example"));
}

}  // namespace
}  // namespace orlune
