#include "calendar/replaceable_change_signals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orlune {
namespace {

// Records its starts and stops and fires the callbacks it was started with.
class RecordingSignals final : public CalendarChangeSignals {
 public:
  explicit RecordingSignals(std::string name, std::vector<std::string>& log)
      : name_(std::move(name)), log_(log) {}
  void start(std::function<void()> onStoreChanged, std::function<void()> onTimeZoneChanged) override {
    log_.push_back("start " + name_);
    store_ = std::move(onStoreChanged);
    zone_ = std::move(onTimeZoneChanged);
  }
  void stop() override {
    log_.push_back("stop " + name_);
    store_ = {};
    zone_ = {};
  }
  void fireStore() const {
    if (store_) store_();
  }
  void fireZone() const {
    if (zone_) zone_();
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  std::function<void()> store_;
  std::function<void()> zone_;
};

TEST(ReplaceableChangeSignalsTest, AFolderChosenWhileListeningMovesTheCallbacksToItsSignals) {
  std::vector<std::string> log;
  auto first = std::make_shared<RecordingSignals>("first", log);
  auto second = std::make_shared<RecordingSignals>("second", log);
  ReplaceableChangeSignals signals(first);
  int storeChanges = 0;
  int zoneChanges = 0;
  signals.start([&] { ++storeChanges; }, [&] { ++zoneChanges; });
  signals.replace(second);
  first->fireStore();  // stopped: says nothing
  second->fireStore();
  second->fireZone();
  EXPECT_EQ(storeChanges, 1);
  EXPECT_EQ(zoneChanges, 1);

  // A refused folder is watched by nothing; the next one is watched again.
  signals.replace(nullptr);
  signals.replace(first);
  first->fireStore();
  EXPECT_EQ(storeChanges, 2);
  signals.stop();
  EXPECT_EQ(log, (std::vector<std::string>{"start first", "stop first", "start second", "stop second",
                                           "start first", "stop first"}));
}

TEST(ReplaceableChangeSignalsTest, AFolderChosenWhileStoppedIsStartedOnlyWithTheSync) {
  std::vector<std::string> log;
  auto first = std::make_shared<RecordingSignals>("first", log);
  auto second = std::make_shared<RecordingSignals>("second", log);
  {
    ReplaceableChangeSignals signals(first);
    signals.replace(second);
    EXPECT_TRUE(log.empty());
    signals.start([] {}, [] {});
    signals.replace(second);  // the same signals: left running
  }                           // going stops them
  EXPECT_EQ(log, (std::vector<std::string>{"start second", "stop second"}));
}

}  // namespace
}  // namespace orlune
