#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

class Connection;

// Upkeep that each day's rewrite runs over the whole history (the You
// profile's attribution prune), held while many days are rewritten in one
// write and run once as that batch ends: what it leaves is the same, its cost
// is paid once instead of once a day. The work held must only delete or
// rewrite what the days' writes left behind, so that running it once at the
// end leaves what running it after each day would.
//
// A batch lives on the stack of the writing thread, for one connection; a
// nested one leaves the work to the outer one.
class HeldDayWork {
 public:
  explicit HeldDayWork(Connection& connection);
  // Drops what is still held: a batch that did not reach runHeld is failing,
  // and its write rolls back.
  ~HeldDayWork();
  HeldDayWork(const HeldDayWork&) = delete;
  HeldDayWork& operator=(const HeldDayWork&) = delete;

  // Runs what was held, once each, in the order first held (a nested batch
  // holds nothing: its work waits for the outermost). Throws what the work
  // throws.
  void runHeld();

  // Runs `work` now; or, while a batch lives for the connection on this
  // thread, once as it ends, requests under the same name folded into the
  // first.
  static void runOrHold(Connection& connection, std::string_view name,
                        const std::function<void(Connection&)>& work);

 private:
  struct Held {
    std::string name;
    std::function<void(Connection&)> work;
  };
  Connection& connection_;
  HeldDayWork* outer_ = nullptr;
  std::vector<Held> held_;
};

}  // namespace orlune
