#include "capture/firefox_session_store.h"

#include <lz4.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "base/bounded_file.h"
#include "model/things/browser_private_mode.h"

namespace orlune {

namespace firefox_session_detail {

constexpr char kSessionMagic[8] = {'m', 'o', 'z', 'L', 'z', '4', '0', '\0'};
constexpr std::size_t kSessionHeaderSize = 12;
constexpr std::uint32_t kSessionSizeLimit = 1u << 29;
// One LZ4 input byte never yields more than 255 output bytes; a size field
// beyond that cannot be honest, so it never decides how much is allocated.
constexpr std::uint64_t kLz4MaximumRatio = 255;
// Sessions nest a few levels; anything deeper is not a session.
constexpr std::size_t kSessionMaxDepth = 512;

struct SessionEntry {
  std::optional<std::string> url;
  std::optional<std::string> title;
};

struct SessionWindow {
  bool tabsValid = false;                         // "tabs" is an array of objects
  std::vector<std::optional<SessionEntry>> tabs;  // each tab's current entry
  std::optional<std::int64_t> selected;
};

// Reads the parser's events and keeps only the members the readers use:
// for each tab its current history entry, for each window its selected tab,
// and the selected window. Everything else is skipped without being stored,
// so memory stays near the size of the tab list rather than of the text.
class SessionSaxReader {
 public:
  using json = nlohmann::json;

  bool null() { return scalar(Scalar{}); }
  bool boolean(bool) { return scalar(Scalar{}); }
  bool number_integer(json::number_integer_t value) { return scalar(Scalar{.integer = value}); }
  bool number_unsigned(json::number_unsigned_t value) {
    const auto limit = static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max());
    return scalar(Scalar{.integer = static_cast<std::int64_t>(value > limit ? limit : value)});
  }
  bool number_float(json::number_float_t, const json::string_t&) { return scalar(Scalar{}); }
  bool string(json::string_t& value) { return scalar(Scalar{.text = &value}); }
  bool binary(json::binary_t&) { return scalar(Scalar{}); }

  bool key(json::string_t& name) {
    if (!frames_.empty() && frames_.back().kind != Kind::skip) frames_.back().key = std::move(name);
    return true;
  }

  bool start_object(std::size_t) {
    if (frames_.size() >= kSessionMaxDepth) return fail();
    if (frames_.empty()) {
      rootIsObject_ = true;
      return push(Kind::root);
    }
    Frame& parent = frames_.back();
    switch (parent.kind) {
      case Kind::windows:
        window_ = SessionWindow{};
        return push(Kind::window);
      case Kind::tabs:
        tabEntries_.clear();
        tabEntriesValid_ = false;
        tabIndex_.reset();
        return push(Kind::tab);
      case Kind::entries:
        entry_ = SessionEntry{};
        return push(Kind::entry);
      default:
        notAnArray(parent);
        return push(Kind::skip);
    }
  }

  bool start_array(std::size_t) {
    if (frames_.size() >= kSessionMaxDepth) return fail();
    if (frames_.empty()) return fail();  // the root must be an object
    Frame& parent = frames_.back();
    if (parent.kind == Kind::root && parent.key == "windows") {
      windows_.clear();
      windowsValid_ = true;
      return push(Kind::windows);
    }
    if (parent.kind == Kind::window && parent.key == "tabs") {
      window_.tabs.clear();
      window_.tabsValid = true;
      return push(Kind::tabs);
    }
    if (parent.kind == Kind::tab && parent.key == "entries") {
      tabEntries_.clear();
      tabEntriesValid_ = true;
      return push(Kind::entries);
    }
    notAnObject(parent);
    return push(Kind::skip);
  }

  bool end_object() {
    const Kind kind = frames_.back().kind;
    frames_.pop_back();
    if (kind == Kind::window) {
      windows_.push_back(std::move(window_));
      window_ = SessionWindow{};
    } else if (kind == Kind::tab) {
      std::optional<SessionEntry> current;
      if (tabEntriesValid_ && tabIndex_ && *tabIndex_ >= 1 &&
          static_cast<std::uint64_t>(*tabIndex_) <= tabEntries_.size()) {
        current = std::move(tabEntries_[static_cast<std::size_t>(*tabIndex_ - 1)]);
      }
      window_.tabs.push_back(std::move(current));
      tabEntries_.clear();
    } else if (kind == Kind::entry) {
      tabEntries_.push_back(std::move(entry_));
      entry_ = SessionEntry{};
    }
    return true;
  }

  bool end_array() {
    frames_.pop_back();
    return true;
  }

  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception&) {
    return fail();
  }

  bool valid() const { return !failed_ && rootIsObject_ && windowsValid_; }
  std::vector<SessionWindow>& windows() { return windows_; }
  std::optional<std::int64_t> selectedWindow() const { return selectedWindow_; }

 private:
  enum class Kind { root, windows, window, tabs, tab, entries, entry, skip };

  struct Frame {
    Kind kind;
    std::string key;
  };

  struct Scalar {
    std::optional<std::int64_t> integer;
    json::string_t* text = nullptr;
  };

  bool push(Kind kind) {
    frames_.push_back(Frame{kind, {}});
    return true;
  }

  bool fail() {
    failed_ = true;
    return false;
  }

  // A value other than an object inside one of the arrays of objects spoils
  // that array; a container value where one of the arrays is expected
  // stands in for it.
  void notAnObject(const Frame& parent) {
    notAnObjectElement(parent);
    notAnArray(parent);
  }

  void notAnObjectElement(const Frame& parent) {
    if (parent.kind == Kind::windows) windowsValid_ = false;
    if (parent.kind == Kind::tabs) window_.tabsValid = false;
    if (parent.kind == Kind::entries) tabEntriesValid_ = false;
  }

  // A value other than an array under the key of one of the arrays.
  void notAnArray(const Frame& parent) {
    if (parent.kind == Kind::root && parent.key == "windows") {
      windows_.clear();
      windowsValid_ = false;
    }
    if (parent.kind == Kind::window && parent.key == "tabs") {
      window_.tabs.clear();
      window_.tabsValid = false;
    }
    if (parent.kind == Kind::tab && parent.key == "entries") {
      tabEntries_.clear();
      tabEntriesValid_ = false;
    }
  }

  bool scalar(Scalar value) {
    if (frames_.empty()) return true;  // a bare scalar root: not an object
    Frame& parent = frames_.back();
    switch (parent.kind) {
      case Kind::root:
        if (parent.key == "selectedWindow") selectedWindow_ = value.integer;
        notAnArray(parent);
        break;
      case Kind::window:
        if (parent.key == "selected") window_.selected = value.integer;
        notAnArray(parent);
        break;
      case Kind::tab:
        if (parent.key == "index") tabIndex_ = value.integer;
        notAnArray(parent);
        break;
      case Kind::entry:
        if (parent.key == "url")
          entry_.url = value.text ? std::optional(std::move(*value.text)) : std::nullopt;
        if (parent.key == "title")
          entry_.title = value.text ? std::optional(std::move(*value.text)) : std::nullopt;
        break;
      case Kind::windows:
      case Kind::tabs:
      case Kind::entries:
        notAnObjectElement(parent);
        break;
      case Kind::skip:
        break;
    }
    return true;
  }

  std::vector<Frame> frames_;
  bool failed_ = false;
  bool rootIsObject_ = false;
  bool windowsValid_ = false;
  std::vector<SessionWindow> windows_;
  std::optional<std::int64_t> selectedWindow_;
  SessionWindow window_;
  std::vector<SessionEntry> tabEntries_;
  bool tabEntriesValid_ = false;
  std::optional<std::int64_t> tabIndex_;
  SessionEntry entry_;
};

template <class List>
const auto* positionOrFirst(const List& list, std::optional<std::int64_t> position) {
  const std::int64_t wanted = position.value_or(1);
  if (wanted >= 1 && static_cast<std::uint64_t>(wanted) <= list.size()) {
    return &list[static_cast<std::size_t>(wanted - 1)];
  }
  return &list.front();
}

}  // namespace firefox_session_detail

using namespace firefox_session_detail;

std::optional<FirefoxSessionStore::Snapshot> FirefoxSessionStore::SnapshotCache::snapshot(
    const std::filesystem::path& file, FileTime modified) {
  std::lock_guard lock(mutex_);
  if (entry_ && entry_->file == file && entry_->modified == modified) return entry_->snapshot;
  return std::nullopt;
}

void FirefoxSessionStore::SnapshotCache::store(const std::filesystem::path& file, FileTime modified,
                                               Snapshot snapshot) {
  std::lock_guard lock(mutex_);
  entry_ = Entry{file, modified, std::move(snapshot)};
}

FirefoxSessionStore::FirefoxSessionStore(std::vector<std::filesystem::path> profilesDirectories,
                                         std::function<FileTime()> now)
    : profilesDirectories_(std::move(profilesDirectories)),
      now_(std::move(now)),
      cache_(std::make_shared<SnapshotCache>()) {}

std::vector<std::filesystem::path> FirefoxSessionStore::linuxProfileFolders(
    const std::filesystem::path& home) {
  return {home / ".mozilla/firefox", home / ".var/app/org.mozilla.firefox/.mozilla/firefox",
          home / "snap/firefox/common/.mozilla/firefox"};
}

std::optional<FirefoxSessionStore::RecoveryFile> FirefoxSessionStore::newestRecoveryFile() const {
  std::optional<RecoveryFile> newest;
  for (const auto& folder : profilesDirectories_) {
    std::error_code error;
    std::filesystem::directory_iterator items(folder, error);
    if (error) continue;
    for (auto it = std::filesystem::begin(items); it != std::filesystem::end(items); it.increment(error)) {
      if (error) break;
      const auto candidate = it->path() / "sessionstore-backups" / "recovery.jsonlz4";
      std::error_code statError;
      const auto modified = std::filesystem::last_write_time(candidate, statError);
      if (statError) continue;
      if (!newest || modified > newest->modified) newest = RecoveryFile{candidate, modified};
    }
  }
  return newest;
}

std::optional<std::string> FirefoxSessionStore::decompress(std::string_view data) {
  if (data.size() <= kSessionHeaderSize ||
      std::memcmp(data.data(), kSessionMagic, sizeof kSessionMagic) != 0) {
    return std::nullopt;
  }
  std::uint32_t size = 0;
  for (int i = 3; i >= 0; --i)
    size = (size << 8) | static_cast<unsigned char>(data[8 + static_cast<std::size_t>(i)]);
  const std::string_view block = data.substr(kSessionHeaderSize);
  if (size == 0 || size >= kSessionSizeLimit) return std::nullopt;
  if (size > block.size() * kLz4MaximumRatio) return std::nullopt;
  if (block.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  std::string content(size, '\0');
  const int written =
      LZ4_decompress_safe_partial(block.data(), content.data(), static_cast<int>(block.size()),
                                  static_cast<int>(size), static_cast<int>(size));
  if (written < 0 || static_cast<std::uint32_t>(written) != size) return std::nullopt;
  return content;
}

FirefoxSessionStore::Snapshot FirefoxSessionStore::parseSession(std::string_view json) {
  SessionSaxReader reader;
  const bool parsed = nlohmann::json::sax_parse(json.begin(), json.end(), &reader);
  if (!parsed || !reader.valid()) return {};
  auto& windows = reader.windows();
  Snapshot snapshot;
  if (!windows.empty()) {
    const SessionWindow& window = *positionOrFirst(windows, reader.selectedWindow());
    if (window.tabsValid && !window.tabs.empty()) {
      const auto& current = *positionOrFirst(window.tabs, window.selected);
      if (current && current->url && !current->url->empty()) {
        snapshot.activeTab = ActiveTab{*current->url, current->title};
      }
    }
  }
  std::set<std::string> ambiguous;
  for (const auto& window : windows) {
    if (!window.tabsValid) continue;
    for (const auto& current : window.tabs) {
      if (!current || !current->title) continue;
      std::string title = normalisedBrowserTitle(*current->title);
      if (title.empty()) continue;
      snapshot.tabTitles.insert(title);
      if (!current->url || current->url->empty() || ambiguous.contains(title)) continue;
      auto [found, added] = snapshot.tabURLs.try_emplace(title, *current->url);
      if (!added && found->second != *current->url) {
        snapshot.tabURLs.erase(found);
        ambiguous.insert(std::move(title));
      }
    }
  }
  return snapshot;
}

FirefoxSessionStore::Snapshot FirefoxSessionStore::parse(const std::filesystem::path& file) {
  const std::uintmax_t limit =
      kSessionHeaderSize +
      static_cast<std::uintmax_t>(LZ4_compressBound(static_cast<int>(kSessionSizeLimit - 1)));
  const auto data = readFileAtMost(file, limit);
  if (!data) return {};
  const auto content = decompress(*data);
  if (!content) return {};
  return parseSession(*content);
}

FirefoxSessionStore::Snapshot FirefoxSessionStore::currentSnapshot() const {
  const auto newest = newestRecoveryFile();
  if (!newest) return {};
  if (auto cached = cache_->snapshot(newest->path, newest->modified)) return std::move(*cached);
  Snapshot snapshot = parse(newest->path);
  cache_->store(newest->path, newest->modified, snapshot);
  return snapshot;
}

std::optional<FirefoxSessionStore::TabMatch> FirefoxSessionStore::tabMatchingTitle(
    std::string_view title) const {
  const Snapshot snapshot = currentSnapshot();
  const std::string wanted = normalisedBrowserTitle(title);
  if (wanted.empty()) return std::nullopt;
  if (snapshot.activeTab && snapshot.activeTab->title &&
      normalisedBrowserTitle(*snapshot.activeTab->title) == wanted) {
    return TabMatch{snapshot.activeTab->url, snapshot.activeTab->title};
  }
  if (auto found = snapshot.tabURLs.find(wanted); found != snapshot.tabURLs.end()) {
    return TabMatch{found->second, std::string(title)};
  }
  return std::nullopt;
}

std::optional<double> FirefoxSessionStore::sessionAge() const {
  const auto newest = newestRecoveryFile();
  if (!newest) return std::nullopt;
  return std::chrono::duration<double>(now_() - newest->modified).count();
}

}  // namespace orlune
