#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orlune {

// The user's contacts, as far as the people feature needs them: access, and
// a contact's thumbnail image looked up by e-mail or name. Each operation
// calls its completion exactly once, on any thread.
class ContactsSource {
 public:
  virtual ~ContactsSource() = default;

  // True when the contacts may be read.
  virtual void requestAccess(std::function<void(bool granted)> done) = 0;
  // The image bytes exactly as stored (not decoded or converted), or nothing.
  virtual void thumbnail(std::optional<std::string> email, std::string name,
                         std::function<void(std::optional<std::string> imageBytes)> done) = 0;
};

}  // namespace orlune
