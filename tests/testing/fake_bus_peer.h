#pragma once

#include <systemd/sd-bus.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace orlune::testing {

// One client of the private bus with a thread of its own: it may own a
// name, serve objects, and runs what the test hands it on that thread.
class FakeBusPeer {
 public:
  explicit FakeBusPeer(const std::string& address) {
    if (sd_bus_new(&bus_) < 0) return;
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    connected_ = sd_bus_start(bus_) >= 0;
  }
  ~FakeBusPeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (bus_) sd_bus_flush_close_unref(bus_);
  }
  sd_bus* bus() const { return bus_; }
  bool connected() const { return connected_; }
  bool own(const char* name) { return sd_bus_request_name(bus_, name, 0) >= 0; }
  void run() {
    thread_ = std::thread([this] {
      while (!stop_) {
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        std::deque<std::function<void(sd_bus*)>> tasks;
        {
          std::lock_guard lock(mutex_);
          tasks.swap(tasks_);
        }
        for (auto& task : tasks) task(bus_);
        sd_bus_flush(bus_);
        sd_bus_wait(bus_, 10'000);
      }
    });
  }
  void later(std::function<void(sd_bus*)> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  void emitActiveChanged(const char* path, const char* interface, bool active) {
    later(
        [=](sd_bus* bus) { sd_bus_emit_signal(bus, path, interface, "ActiveChanged", "b", active ? 1 : 0); });
  }

 private:
  sd_bus* bus_ = nullptr;
  bool connected_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::deque<std::function<void(sd_bus*)>> tasks_;
};

}  // namespace orlune::testing
