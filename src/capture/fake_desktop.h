#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "capture/app_icon_image.h"
#include "capture/context_events.h"
#include "capture/desktop_input.h"
#include "capture/frontmost_app.h"
#include "capture/media_activity.h"

namespace orlune {

// Scripted stand-ins for the desktop, for tests and benchmarks.

class FakeWorkspace final : public Workspace {
 public:
  std::optional<RunningApplication> front;
  std::optional<RunningApplication> frontmostApplication() override { return front; }
};

class FakeDesktopInput final : public DesktopInput {
 public:
  std::optional<double> idle = 0.0;
  std::optional<std::uint64_t> keys = 0;
  std::optional<std::int64_t> clipboard = 0;
  std::optional<double> idleSeconds() override { return idle; }
  std::optional<std::uint64_t> keyDownCount() override { return keys; }
  std::optional<std::int64_t> clipboardChangeCount() override { return clipboard; }
};

class FakeMediaSystem final : public MediaSystem {
 public:
  bool asleep = false;
  bool outputRunning = true;
  std::vector<std::int32_t> playing;
  std::map<std::int32_t, std::string> executables;
  std::map<std::int32_t, std::int32_t> parents;
  std::set<std::int32_t> inhibitors;

  bool displayAsleep() override { return asleep; }
  bool defaultOutputRunning() override { return outputRunning; }
  std::vector<std::int32_t> playingProcessIDs() override { return playing; }
  std::optional<std::string> executablePath(std::int32_t pid) override {
    const auto found = executables.find(pid);
    if (found == executables.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::int32_t> parentProcessID(std::int32_t pid) override {
    const auto found = parents.find(pid);
    if (found == parents.end()) return std::nullopt;
    return found->second;
  }
  bool holdsDisplaySleepInhibitor(std::int32_t pid) override { return inhibitors.contains(pid); }
};

// Records registrations; the test fires activations and notifications.
class FakeContextEvents final : public ContextEvents {
 public:
  std::optional<std::int32_t> front;
  std::set<std::int32_t> unobservable;  // processes whose observer cannot be made
  int observersCreated = 0;

  std::unique_ptr<ContextEventRegistration> observeActivations(
      std::function<void(std::optional<std::int32_t>)> handler) override {
    activation_ = std::move(handler);
    return std::make_unique<ContextEventRegistration>();
  }
  std::optional<std::int32_t> frontmostProcessID() override { return front; }
  std::unique_ptr<ContextEventRegistration> observeProcess(std::int32_t pid,
                                                           std::function<void()> onChange) override {
    if (unobservable.contains(pid)) return nullptr;
    ++observersCreated;
    auto registration = std::make_unique<Registration>(*this, pid);
    notify_[pid] = std::move(onChange);
    return registration;
  }

  void activate(std::optional<std::int32_t> pid) {
    front = pid;
    if (activation_) activation_(pid);
  }
  // True when an observer of the process was alive and was called.
  bool notify(std::int32_t pid) {
    const auto found = notify_.find(pid);
    if (found == notify_.end()) return false;
    found->second();
    return true;
  }
  bool isObserved(std::int32_t pid) const { return notify_.contains(pid); }

 private:
  struct Registration final : ContextEventRegistration {
    Registration(FakeContextEvents& owner, std::int32_t pid) : owner(owner), pid(pid) {}
    ~Registration() override { owner.notify_.erase(pid); }
    FakeContextEvents& owner;
    std::int32_t pid;
  };
  std::function<void(std::optional<std::int32_t>)> activation_;
  std::map<std::int32_t, std::function<void()>> notify_;
};

// "Encodes" pixels as a small header and the pixel words; decodes the same.
// Bytes that do not start with the header do not decode.
class FakeAppIconCodec final : public AppIconCodec {
 public:
  int encodeCalls = 0;
  std::optional<std::string> encodePng(const AppIconImage& image) override {
    ++encodeCalls;
    if (image.width <= 0 || image.height <= 0 ||
        image.argb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
      return std::nullopt;
    }
    std::string bytes = "FAKEPNG " + std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
    for (const auto pixel : image.argb) bytes += std::to_string(pixel) + "\n";
    return bytes;
  }
  std::optional<AppIconImage> decodePng(std::string_view png) override {
    if (!png.starts_with("FAKEPNG ")) return std::nullopt;
    AppIconImage image;
    std::size_t offset = 8;
    auto next = [&]() -> long long {
      const auto end = png.find_first_of(" \n", offset);
      const long long value = std::stoll(std::string(png.substr(offset, end - offset)));
      offset = end == std::string_view::npos ? png.size() : end + 1;
      return value;
    };
    image.width = static_cast<int>(next());
    image.height = static_cast<int>(next());
    while (offset < png.size()) image.argb.push_back(static_cast<std::uint32_t>(next()));
    return image;
  }
};

}  // namespace orlune
