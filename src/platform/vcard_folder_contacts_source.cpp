#include "platform/vcard_folder_contacts_source.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "base/bounded_file.h"
#include "base/serial_executor.h"
#include "base/unicode_text.h"
#include "platform/vcard.h"

namespace orlune {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::size_t start = offset;
    const char32_t c = decodeUtf8(text, offset);
    if (isWhitespaceOrNewline(c) || c == ',') {
      if (!current.empty()) out.push_back(toLowercase(std::exchange(current, {})));
      continue;
    }
    current.append(text.substr(start, offset - start));
  }
  if (!current.empty()) out.push_back(toLowercase(current));
  return out;
}

}  // namespace

struct VCardFolderContactsSource::Index {
  std::optional<fs::file_time_type> loadedAt;
  std::vector<VCardContact> contacts;

  void refresh(const fs::path& folder) {
    std::error_code ec;
    const auto modified = fs::last_write_time(folder, ec);
    if (ec) {
      contacts.clear();
      loadedAt.reset();
      return;
    }
    if (loadedAt == modified) return;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end && files.size() < kMaxFiles;
         it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.starts_with('.')) continue;
      std::string extension = it->path().extension().string();
      if (toLowercase(extension) != ".vcf") continue;
      std::error_code fileError;
      if (!it->is_regular_file(fileError)) continue;
      files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    contacts.clear();
    for (const auto& file : files) {
      const auto text = readFileAtMost(file, kMaxVCardFileBytes);
      if (!text) continue;  // vanished or too large
      for (auto& contact : parseVCards(*text)) contacts.push_back(std::move(contact));
    }
    loadedAt = modified;
  }

  std::optional<std::string> lookup(const std::optional<std::string>& email, const std::string& name) const {
    if (email && !email->empty()) {
      const std::string wanted = toLowercase(*email);
      for (const auto& contact : contacts) {
        const bool matches = std::any_of(contact.emails.begin(), contact.emails.end(),
                                         [&](const std::string& e) { return toLowercase(e) == wanted; });
        if (!matches) continue;
        if (contact.photo) return contact.photo;
        break;  // only the first contact of a lookup counts
      }
    }
    const auto wanted = words(name);
    if (wanted.empty()) return std::nullopt;
    for (const auto& contact : contacts) {
      std::vector<std::string> have = words(contact.formattedName);
      for (const auto& part : contact.nameParts) {
        for (auto& word : words(part)) have.push_back(std::move(word));
      }
      const bool matches = std::all_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
        return std::any_of(have.begin(), have.end(), [&](const std::string& h) { return h.starts_with(w); });
      });
      if (matches) return contact.photo;
    }
    return std::nullopt;
  }
};

VCardFolderContactsSource::VCardFolderContactsSource(fs::path folder)
    : folder_(std::move(folder)),
      index_(std::make_shared<Index>()),
      executor_(std::make_unique<SerialExecutor>("contacts", SerialExecutor::ShutdownPolicy::DropPending)) {}

VCardFolderContactsSource::~VCardFolderContactsSource() { executor_->shutdown(); }

fs::path VCardFolderContactsSource::defaultFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && fs::path(xdg).is_absolute()) return fs::path(xdg) / "contacts";
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr ? home : "") / ".local/share/contacts";
}

void VCardFolderContactsSource::requestAccess(std::function<void(bool)> done) {
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(done));
  const bool posted = executor_->post([folder = folder_, shared] {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    (*shared)(!ec);
  });
  if (!posted) (*shared)(false);
}

void VCardFolderContactsSource::thumbnail(std::optional<std::string> email, std::string name,
                                          std::function<void(std::optional<std::string>)> done) {
  auto shared = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(done));
  const bool posted = executor_->post([folder = folder_, index = index_, email, name, shared] {
    index->refresh(folder);
    (*shared)(index->lookup(email, name));
  });
  if (!posted) (*shared)(std::nullopt);
}

}  // namespace orlune
