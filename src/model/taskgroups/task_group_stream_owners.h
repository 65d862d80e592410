#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orlune {

class Connection;

// Which work stream owned a thing over a span, as task-group re-derivation
// asks it of the work-stream model's ownership snapshot (from several
// threads at once).
class TaskGroupStreamOwners {
 public:
  virtual ~TaskGroupStreamOwners() = default;
  virtual std::optional<std::int64_t> owner(std::int64_t thingID, std::int64_t start,
                                            std::int64_t end) const = 0;
};

// Loads the current ownership on the connection, inside the caller's read or
// write; throws the database's error.
using TaskGroupStreamOwnersLoader = std::function<std::shared_ptr<const TaskGroupStreamOwners>(Connection&)>;

// No stream owns anything: for a model without streams yet.
class NoTaskGroupStreamOwners final : public TaskGroupStreamOwners {
 public:
  std::optional<std::int64_t> owner(std::int64_t, std::int64_t, std::int64_t) const override {
    return std::nullopt;
  }
};

}  // namespace orlune
