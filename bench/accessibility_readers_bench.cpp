// The accessibility readers' own cost, apart from the inter-process calls:
// a browser window's web-area search over a 400-element tree (the scripted
// tree answers at once), and the Firefox session file of a heavy user
// (2,000 tabs, about 20 MB of JSON) decompressed and read.

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "capture/ax_reader.h"
#include "capture/fake_accessibility_tree.h"
#include "capture/firefox_session_store.h"

namespace {

using namespace orlune;

// A window whose web area is the 400th element of a breadth-first walk:
// the window, twenty groups, nineteen children in each of the first
// nineteen groups and eighteen in the last, the page last of all.
FakeAccessibilityTree fourHundredElementWindow() {
  FakeAccessibilityTree tree;
  tree.set("app:1", "AXFocusedWindow", FakeAccessibilityTree::element("w"));
  tree.set("w", "AXTitle", std::string("Quarterly planning notes"));
  std::vector<std::string> groups;
  for (int g = 0; g < 20; ++g) {
    const std::string group = "g" + std::to_string(g);
    groups.push_back(group);
    std::vector<std::string> leaves;
    const int count = g == 19 ? 18 : 19;
    for (int l = 0; l < count; ++l) {
      leaves.push_back(group + "/" + std::to_string(l));
      tree.add(leaves.back(), l == 17 && g == 19 ? "AXWebArea" : "AXButton");
    }
    tree.add(group, "AXGroup", leaves);
  }
  tree.set("g19/17", "AXURL", std::string("https://docs.example.com/plan"));
  tree.add("w", "AXWindow", groups);
  return tree;
}

void BM_WebAreaSearchOf400Elements(benchmark::State& state) {
  FakeAccessibilityTree tree = fourHundredElementWindow();
  AXReader::Dependencies deps;
  deps.tree = &tree;
  AXReader reader(std::move(deps));
  std::int64_t before = tree.calls;
  for (auto _ : state) {
    auto context = reader.readBrowserWindowContext(1, "com.brave.Browser",
                                                   AXReader::BrowserURLStrategy::webArea, {}, {});
    if (!context.url) state.SkipWithError("web area not found");
    benchmark::DoNotOptimize(context);
  }
  state.counters["calls/read"] =
      benchmark::Counter(static_cast<double>(tree.calls - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WebAreaSearchOf400Elements)->Unit(benchmark::kMicrosecond);

std::string sessionOf2000Tabs() {
  using json = nlohmann::json;
  json windows = json::array();
  const std::string filler(420, 'x');
  for (int w = 0; w < 10; ++w) {
    json tabs = json::array();
    for (int t = 0; t < 200; ++t) {
      json entries = json::array();
      for (int e = 0; e < 10; ++e) {
        const std::string id = std::to_string(w) + "-" + std::to_string(t) + "-" + std::to_string(e);
        entries.push_back(
            {{"url", "https://site" + std::to_string(t % 97) + ".example.com/path/" + id},
             {"title", "Page " + id + " of a long research trail"},
             {"triggeringPrincipal_base64", filler},
             {"children", json::array({{{"url", "https://frame.example/" + id}, {"title", "Frame"}}})},
             {"structuredCloneState", filler},
             {"ID", e}});
      }
      tabs.push_back(
          {{"entries", entries}, {"index", 10}, {"lastAccessed", 1700000000000 + t}, {"hidden", false}});
    }
    windows.push_back({{"tabs", tabs}, {"selected", 3}, {"width", 1280}});
  }
  return json{{"version", json::array({"sessionrestore", 1})}, {"windows", windows}, {"selectedWindow", 1}}
      .dump();
}

std::string compressSession(const std::string& content) {
  std::string block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(content.size()))), '\0');
  block.resize(static_cast<std::size_t>(LZ4_compress_default(
      content.data(), block.data(), static_cast<int>(content.size()), static_cast<int>(block.size()))));
  std::string file("mozLz40", 8);
  for (int i = 0; i < 4; ++i) file += static_cast<char>((content.size() >> (8 * i)) & 0xff);
  return file + block;
}

long residentPeakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

void BM_FirefoxSessionOf2000Tabs(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("orlune-session-bench-" + std::to_string(::getpid()) + ".jsonlz4");
  // The file is made in a child process, so the memory its making takes
  // never counts in this process's peak.
  const pid_t child = ::fork();
  if (child == 0) {
    std::ofstream out(path, std::ios::binary);
    out << compressSession(sessionOf2000Tabs());
    out.close();
    ::_exit(out ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || status != 0) {
    state.SkipWithError("session file not written");
    return;
  }
  const long residentBefore = residentKiB();
  double extraPeakMiB = -1;
  std::size_t tabs = 0;
  for (auto _ : state) {
    auto snapshot = FirefoxSessionStore::parse(path);
    if (extraPeakMiB < 0) extraPeakMiB = static_cast<double>(residentPeakKiB() - residentBefore) / 1024.0;
    tabs = snapshot.tabTitles.size();
    benchmark::DoNotOptimize(snapshot);
  }
  state.counters["fileMiB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
  std::filesystem::remove(path);
  state.counters["tabTitles"] = static_cast<double>(tabs);
  state.counters["extraPeakMiB"] = extraPeakMiB;
}
BENCHMARK(BM_FirefoxSessionOf2000Tabs)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

namespace {

void BM_FirefoxSessionDecompressOnly(benchmark::State& state) {
  const std::string content = sessionOf2000Tabs();
  const std::string file = compressSession(content);
  state.counters["jsonMiB"] = static_cast<double>(content.size()) / (1024.0 * 1024.0);
  for (auto _ : state) {
    auto content = orlune::FirefoxSessionStore::decompress(file);
    benchmark::DoNotOptimize(content);
  }
}
BENCHMARK(BM_FirefoxSessionDecompressOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
