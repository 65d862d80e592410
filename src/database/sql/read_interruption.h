#pragma once

#include <atomic>
#include <exception>
#include <memory>

namespace orlune {

class Connection;

// Ends a long read early once nobody wants its result: while the guard
// lives, a statement running on the connection fails soon after `stop` is
// set, with an SqlError of code SQLITE_INTERRUPT. A null `stop` guards
// nothing. One guard per connection at a time.
class ReadInterruption {
 public:
  ReadInterruption(Connection& connection, std::shared_ptr<const std::atomic<bool>> stop);
  ~ReadInterruption();
  ReadInterruption(const ReadInterruption&) = delete;
  ReadInterruption& operator=(const ReadInterruption&) = delete;

  // Whether `error` is a statement ended this way.
  static bool ended(const std::exception& error);

 private:
  Connection& connection_;
  std::shared_ptr<const std::atomic<bool>> stop_;
};

}  // namespace orlune
