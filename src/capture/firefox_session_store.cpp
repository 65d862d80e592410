#include "capture/firefox_session_store.h"

#include <lz4.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "base/bounded_file.h"
#include "base/unicode_text.h"
#include "things/browser_private_mode.h"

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

  // Whether the text of the next scalar matters: only the URL and title of
  // a history entry and the members of the session's own objects do.
  bool wantsText() const {
    if (frames_.empty()) return true;
    const Frame& top = frames_.back();
    if (top.kind == Kind::skip) return false;
    if (top.kind == Kind::entry) return top.key == "url" || top.key == "title";
    return true;
  }
  // A scalar whose text was not wanted.
  bool skippedScalar() { return scalar(Scalar{}); }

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

// A strict JSON scanner (RFC 8259: one value, no comments, valid UTF-8)
// that feeds the session reader. It decodes only the strings the reader
// wants, so the long opaque members of history entries are checked but
// never copied; the parser of the JSON library would copy every one.
class SessionJsonScanner {
 public:
  SessionJsonScanner(std::string_view text, SessionSaxReader& reader) : text_(text), reader_(reader) {}

  bool scan() {
    // Containers still open: true for an object, false for an array.
    std::vector<bool> open;
    skipSpace();
    if (!value(open)) return false;
    while (!open.empty()) {
      skipSpace();
      if (at_ >= text_.size()) return false;
      const char c = text_[at_];
      const bool inObject = open.back();
      if (c == (inObject ? '}' : ']')) {
        ++at_;
        open.pop_back();
        if (!(inObject ? reader_.end_object() : reader_.end_array())) return false;
        continue;
      }
      if (c != ',') return false;
      ++at_;
      skipSpace();
      if (inObject && !member()) return false;
      if (!value(open)) return false;
    }
    skipSpace();
    return at_ == text_.size();
  }

 private:
  void skipSpace() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
      ++at_;
    }
  }

  // A key and its colon.
  bool member() {
    std::string name;
    if (at_ >= text_.size() || text_[at_] != '"' || !stringToken(&name)) return false;
    skipSpace();
    if (at_ >= text_.size() || text_[at_] != ':') return false;
    ++at_;
    skipSpace();
    return reader_.key(name);
  }

  // One value; a container is opened (its first member or element read
  // when it is not empty) and left on `open`.
  bool value(std::vector<bool>& open) {
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{' || c == '[') {
      ++at_;
      const bool object = c == '{';
      if (!(object ? reader_.start_object(0) : reader_.start_array(0))) return false;
      skipSpace();
      if (at_ < text_.size() && text_[at_] == (object ? '}' : ']')) {
        ++at_;
        return object ? reader_.end_object() : reader_.end_array();
      }
      open.push_back(object);
      if (object && !member()) return false;
      return value(open);  // a scalar, or one more level opened
    }
    if (c == '"') {
      if (!reader_.wantsText()) return stringToken(nullptr) && reader_.skippedScalar();
      std::string text;
      return stringToken(&text) && reader_.string(text);
    }
    if (literal("true")) return reader_.boolean(true);
    if (literal("false")) return reader_.boolean(false);
    if (literal("null")) return reader_.null();
    return number();
  }

  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool number() {
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ - from;
    };
    const std::size_t intStart = at_;
    const std::size_t intDigits = digits();
    if (intDigits == 0 || (intDigits > 1 && text_[intStart] == '0')) return false;
    bool integer = true;
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (digits() == 0) return false;
      integer = false;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (digits() == 0) return false;
      integer = false;
    }
    if (!reader_.wantsText() || !integer) return reader_.skippedScalar();
    const std::string_view token = text_.substr(start, at_ - start);
    const bool negative = token.front() == '-';
    std::uint64_t magnitude = 0;
    for (char d : token.substr(negative ? 1 : 0)) {
      const auto digit = static_cast<std::uint64_t>(d - '0');
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
        return reader_.skippedScalar();
      magnitude = magnitude * 10 + digit;
    }
    if (!negative) return reader_.number_unsigned(magnitude);
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
      return reader_.skippedScalar();
    }
    return reader_.number_integer(static_cast<std::int64_t>(0 - magnitude));
  }

  static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::optional<std::uint32_t> hex4() {
    if (at_ + 4 > text_.size()) return std::nullopt;
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hexValue(text_[at_++]);
      if (digit < 0) return std::nullopt;
      code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    return code;
  }

  static void appendCodePoint(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // A string token from its opening quote; its decoded text into `out`
  // when given.
  bool stringToken(std::string* out) {
    ++at_;  // the opening quote
    std::size_t runStart = at_;
    auto flushRun = [&](std::size_t end) {
      const std::string_view run = text_.substr(runStart, end - runStart);
      if (!isValidUtf8(run)) return false;
      if (out) out->append(run);
      return true;
    };
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        if (!flushRun(at_)) return false;
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        ++at_;
        continue;
      }
      if (!flushRun(at_)) return false;
      ++at_;
      if (at_ >= text_.size()) return false;
      const char escape = text_[at_++];
      char plain = 0;
      switch (escape) {
        case '"':
          plain = '"';
          break;
        case '\\':
          plain = '\\';
          break;
        case '/':
          plain = '/';
          break;
        case 'b':
          plain = '\b';
          break;
        case 'f':
          plain = '\f';
          break;
        case 'n':
          plain = '\n';
          break;
        case 'r':
          plain = '\r';
          break;
        case 't':
          plain = '\t';
          break;
        case 'u': {
          auto code = hex4();
          if (!code) return false;
          if (*code >= 0xD800 && *code <= 0xDBFF) {
            if (at_ + 2 > text_.size() || text_[at_] != '\\' || text_[at_ + 1] != 'u') return false;
            at_ += 2;
            auto low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
            *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
          } else if (*code >= 0xDC00 && *code <= 0xDFFF) {
            return false;
          }
          if (out) appendCodePoint(*out, *code);
          break;
        }
        default:
          return false;
      }
      if (plain && out) *out += plain;
      runStart = at_;
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  SessionSaxReader& reader_;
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
  const bool parsed = SessionJsonScanner(json, reader).scan();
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
