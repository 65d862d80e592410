#pragma once

#include <filesystem>
#include <memory>

#include "services/people/contacts_source.h"

namespace orlune {

class SerialExecutor;

// Contacts from a folder of .vcf files (the vdir layout that contact sync
// tools write). One call at a time on an executor of its own; the folder is
// read again when its modification time changes. Access is granted when the
// folder can be read.
//
// A thumbnail is looked up like the platform's contacts: first the contacts
// with that e-mail address (letter case ignored) — the first one's photo if
// it has one — then the contacts matching the name (every word of it begins
// a word of the contact's full or structured name) — the first one's photo
// or nothing. Files are taken in name order, cards in file order.
class VCardFolderContactsSource final : public ContactsSource {
 public:
  static constexpr std::size_t kMaxFiles = 10000;

  explicit VCardFolderContactsSource(std::filesystem::path folder);
  // $XDG_DATA_HOME/contacts (else ~/.local/share/contacts).
  static std::filesystem::path defaultFolder();
  ~VCardFolderContactsSource() override;

  void requestAccess(std::function<void(bool)> done) override;
  void thumbnail(std::optional<std::string> email, std::string name,
                 std::function<void(std::optional<std::string>)> done) override;

 private:
  struct Index;
  std::filesystem::path folder_;
  std::shared_ptr<Index> index_;
  std::unique_ptr<SerialExecutor> executor_;
};

}  // namespace orlune
