#pragma once

#include <stdexcept>
#include <string>

namespace orlune {

// Whether the application opens when the user logs in.
enum class LoginItemStatus { enabled, notRegistered, requiresApproval, notFound };

// A failure of the platform's login-item mechanism.
class LoginItemError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The platform's login-item mechanism for the main application. Register and
// unregister throw LoginItemError on failure.
class LoginItemControlling {
 public:
  virtual ~LoginItemControlling() = default;
  virtual LoginItemStatus status() const = 0;
  virtual void registerLoginItem() = 0;
  virtual void unregisterLoginItem() = 0;
};

}  // namespace orlune
