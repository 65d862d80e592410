#pragma once

#include <functional>
#include <map>

#include "capture/engine/capture_context_reader.h"

namespace orlune {

// Scripted answers for tests and benchmarks. `duringRead` runs inside every
// read (on the engine's executor), so a test can act while a reading is in
// flight.
class FakeCaptureContextReader final : public CaptureContextReader {
 public:
  WindowContextSample window;
  std::optional<BrowserTabSample> tab;
  std::set<std::string> sieveAnchors;
  std::optional<TerminalAgent> terminalAgent;
  std::optional<bool> accessibilityBlocked = false;
  std::map<std::string, std::string, std::less<>> learnedSuffixes;
  std::set<std::string, std::less<>> productTitled;
  std::function<void()> duringRead;
  int windowReads = 0;
  int tabReads = 0;
  int sieveReads = 0;
  int agentReads = 0;

  WindowContextSample readWindowContext(std::int32_t) override {
    ++windowReads;
    hook();
    return window;
  }
  std::optional<BrowserTabSample> readBrowserTab(std::string_view, std::int32_t) override {
    ++tabReads;
    hook();
    return tab;
  }
  std::set<std::string> readSieveAnchors(std::string_view, std::int32_t) override {
    ++sieveReads;
    return sieveAnchors;
  }
  std::optional<TerminalAgent> readTerminalAgent(std::string_view, std::int32_t) override {
    ++agentReads;
    return terminalAgent;
  }
  std::optional<bool> readAccessibilityBlocked() override { return accessibilityBlocked; }
  std::optional<std::string> readLearnedTitleSuffix(std::string_view bundleID) override {
    const auto found = learnedSuffixes.find(bundleID);
    if (found == learnedSuffixes.end()) return std::nullopt;
    return found->second;
  }
  bool isProductTitled(std::string_view bundleID) override { return productTitled.contains(bundleID); }

 private:
  void hook() {
    if (!duringRead) return;
    auto action = std::move(duringRead);
    duringRead = nullptr;
    action();
  }
};

}  // namespace orlune
