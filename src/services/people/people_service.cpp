#include "services/people/people_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "base/file_writing.h"
#include "base/json_text.h"
#include "base/main_executor.h"
#include "base/private_folders.h"
#include "base/serial_executor.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "services/people/contacts_source.h"
#include "settings/meta_store.h"

namespace orlune {

namespace fs = std::filesystem;
using Key = MetaKey;

std::string_view peopleKindText(PeopleKind kind) { return kind == PeopleKind::person ? "person" : "channel"; }

std::optional<PeopleKind> peopleKindFromText(std::string_view text) {
  if (text == "person") return PeopleKind::person;
  if (text == "channel") return PeopleKind::channel;
  return std::nullopt;
}

namespace {

struct PeopleEntry {
  std::string displayName;
  std::optional<std::string> email;
  bool channel = false;
};

bool readPeopleFlag(Connection& db) {
  return MetaStore::value(Key::peopleEnabled, db) == std::optional<std::string>("1");
}

bool isAvatarFileName(std::string_view name) {
  constexpr std::string_view prefix = "person-";
  constexpr std::string_view suffix = ".png";
  if (name.size() <= prefix.size() + suffix.size()) return false;
  if (name.substr(0, prefix.size()) != prefix || name.substr(name.size() - suffix.size()) != suffix)
    return false;
  const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A real folder, not a link to somewhere else.
bool isPlainDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() == fs::file_type::directory;
}

// Replaces the file's bytes; never follows a link at the file's name.
bool writeAvatarFile(const fs::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = writeAllBytes(fd, bytes);
  ok = (::close(fd) == 0) && ok;
  return ok;
}

void removeQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

}  // namespace

// ---- Rebuild and reset.

void PeopleService::rebuildPeople(Connection& db, std::int64_t startMs) {
  std::optional<std::string> flag;
  try {
    flag = MetaStore::value(Key::peopleEnabled, db);
  } catch (const std::exception&) {
    return;
  }
  if (flag != std::optional<std::string>("1")) return;

  std::vector<PeopleEntry> entries;
  db.forEach(
      "SELECT attendee_identities FROM events WHERE attendee_identities IS NOT NULL "
      "AND attendee_identity_signal_version = 1 AND is_all_day = 0",
      {}, [&](const Row& row) {
        const auto text = row.optionalText("attendee_identities");
        if (!text) return;
        const auto identities = decodeStringArray(*text);
        if (!identities) return;
        for (const auto& identity : *identities) {
          auto name = personDisplayNameAndEmail(identity);
          entries.push_back({std::move(name.displayName), std::move(name.email), false});
        }
      });
  db.forEach("SELECT label FROM things WHERE kind = ?", sqlArguments("slack_channel"), [&](const Row& row) {
    const auto label = row.optionalText("label");
    if (!label || label->empty()) return;
    entries.push_back({*label, std::nullopt, orlune::looksLikeChannelName(*label)});
  });

  for (const auto& entry : entries) {
    const std::string key = personMatchingKey(entry.displayName);
    if (key.empty()) continue;
    const PeopleKind kind = entry.channel ? PeopleKind::channel : PeopleKind::person;
    const std::string canonical = entry.channel ? channelMatchingKey(entry.displayName) : key;
    db.run(
        "INSERT INTO people (kind, canonical, display_name, email, updated_at) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT(canonical) DO UPDATE SET "
        "display_name = CASE WHEN length(excluded.display_name) > length(people.display_name) "
        "THEN excluded.display_name ELSE people.display_name END, "
        "email = COALESCE(people.email, excluded.email), "
        "updated_at = excluded.updated_at",
        sqlArguments(peopleKindText(kind), canonical, entry.displayName, entry.email, startMs));
    if (const auto id = db.queryInt64("SELECT id FROM people WHERE canonical = ?", sqlArguments(canonical))) {
      db.run("INSERT OR IGNORE INTO person_aliases (person_id, alias) VALUES (?, ?)",
             sqlArguments(*id, entry.displayName));
    }
  }
}

std::vector<std::string> PeopleService::reset(Connection& db) {
  std::vector<std::string> paths;
  db.forEach("SELECT avatar_path FROM people WHERE avatar_path IS NOT NULL", {},
             [&](const Row& row) { paths.push_back(row.text("avatar_path")); });
  db.run("DELETE FROM person_aliases");
  db.run("DELETE FROM people");
  db.run(
      "UPDATE events SET attendee_identities = NULL, attendee_identity_signal_version = NULL "
      "WHERE attendee_identities IS NOT NULL OR attendee_identity_signal_version IS NOT NULL");
  return paths;
}

std::vector<std::string> erasePeopleData(bool on, Connection& db) {
  bool wasOn = false;
  try {
    wasOn = readPeopleFlag(db);
  } catch (const std::exception&) {
    wasOn = false;
  }
  MetaStore::setValue(Key::peopleEnabled, std::string(on ? "1" : "0"), db);
  if (on) return {};
  const std::int64_t count =
      db.queryInt64(
            "SELECT (SELECT COUNT(*) FROM people) + (SELECT COUNT(*) FROM person_aliases) + "
            "(SELECT COUNT(*) FROM events WHERE attendee_identities IS NOT NULL "
            "OR attendee_identity_signal_version IS NOT NULL)")
          .value_or(0);
  std::vector<std::string> paths = PeopleService::reset(db);
  if (wasOn || count > 0) MetaStore::incrementAuthorityEpoch(db);
  return paths;
}

bool PeopleService::isOwnAvatarPath(const fs::path& avatarDirectory, std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  const fs::path candidate = fs::path(path).lexically_normal();
  if (!candidate.is_absolute()) return false;
  if (candidate.parent_path() != avatarDirectory.lexically_normal()) return false;
  return isAvatarFileName(candidate.filename().string());
}

fs::path PeopleService::avatarPath(const fs::path& avatarDirectory, std::int64_t personId) {
  return avatarDirectory / ("person-" + std::to_string(personId) + ".png");
}

// Deletes the listed files that are ours, then every file of ours left in
// the folder, then the folder when nothing else is in it.
static void removeOwnAvatarFiles(const std::optional<fs::path>& avatarDirectory,
                                 const std::vector<std::string>& paths) {
  if (!avatarDirectory) return;
  const fs::path& folder = *avatarDirectory;
  for (const auto& path : paths) {
    if (PeopleService::isOwnAvatarPath(folder, path)) removeQuietly(path);
  }
  if (!isPlainDirectory(folder)) return;
  std::error_code ec;
  std::vector<fs::path> ours;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (isAvatarFileName(it->path().filename().string())) ours.push_back(it->path());
  }
  for (const auto& path : ours) removeQuietly(path);
  fs::remove(folder, ec);  // fails, harmlessly, when other files remain
}

// ---- The running service.

struct PeopleService::Core : std::enable_shared_from_this<PeopleService::Core> {
  Dependencies deps;
  std::uint64_t generation = 0;

  // Nested rather than file-local: a member of Core, which has linkage, may
  // not use a type of the anonymous namespace.
  struct AvatarCandidate {
    std::int64_t id = 0;
    std::string displayName;
    std::optional<std::string> email;
  };

  struct AvatarPass {
    std::uint64_t generation = 0;
    std::vector<AvatarCandidate> candidates;
    std::size_t next = 0;
    std::function<void()> done;
  };

  DatabaseQueue& db() { return *deps.database; }

  bool peopleEnabled() {
    try {
      return db().read([](Connection& c) { return readPeopleFlag(c); });
    } catch (const std::exception&) {
      return false;
    }
  }

  void post(std::function<void(Core&)> step) {
    std::weak_ptr<Core> weak = weak_from_this();
    deps.mainExecutor->post([weak, step = std::move(step)] {
      if (auto core = weak.lock()) step(*core);
    });
  }

  // What a refresh's database work hands to the avatar pass.
  struct Rebuilt {
    bool enabled = false;
    std::vector<AvatarCandidate> candidates;
  };

  // The rebuild, then the persons still without an avatar; on any thread.
  static Rebuilt rebuildAndReadCandidates(DatabaseQueue& database, std::int64_t startMs,
                                          bool readCandidates) {
    const auto enabled = [&database] { return PeopleService::storedEnabled(database); };
    Rebuilt out;
    if (!enabled()) return out;
    try {
      database.write([&](Connection& c) { PeopleService::rebuildPeople(c, startMs); });
    } catch (const std::exception&) {
      // The rows already stored still get their avatars.
    }
    if (!enabled()) return out;
    out.enabled = true;
    if (!readCandidates) return out;
    try {
      out.candidates = database.read([](Connection& c) {
        std::vector<AvatarCandidate> found;
        c.forEach("SELECT id, display_name, email FROM people WHERE kind = ? AND avatar_path IS NULL",
                  sqlArguments("person"), [&](const Row& row) {
                    const auto id = row.optionalInt64("id");
                    const auto name = row.optionalText("display_name");
                    if (!id || !name) return;
                    found.push_back({*id, *name, row.optionalText("email")});
                  });
        return found;
      });
    } catch (const std::exception&) {
      out.candidates.clear();
    }
    return out;
  }

  void refresh(std::function<void()> done) {
    const std::uint64_t g = generation;
    const std::int64_t startMs = deps.nowMs ? deps.nowMs() : 0;
    const bool readCandidates = deps.avatarDirectory.has_value();
    if (!deps.runInBackground || !deps.mainExecutor) {
      return updateAvatars(g, rebuildAndReadCandidates(db(), startMs, readCandidates), std::move(done));
    }
    std::weak_ptr<Core> weak = weak_from_this();
    deps.runInBackground([weak, database = deps.database, main = deps.mainExecutor, g, startMs,
                          readCandidates, done = std::move(done)]() mutable {
      auto rebuilt = std::make_shared<Rebuilt>(rebuildAndReadCandidates(*database, startMs, readCandidates));
      main->post([weak, g, rebuilt, done = std::move(done)]() mutable {
        if (auto core = weak.lock()) core->updateAvatars(g, std::move(*rebuilt), std::move(done));
      });
    });
  }

  void updateAvatars(std::uint64_t g, Rebuilt rebuilt, std::function<void()> done) {
    auto pass = std::make_shared<AvatarPass>();
    pass->generation = g;
    pass->done = std::move(done);
    if (!rebuilt.enabled || generation != g || !deps.avatarDirectory) return finish(*pass);
    std::error_code ec;
    if (createPrivateFolders(*deps.avatarDirectory, ec))
      fs::permissions(*deps.avatarDirectory, fs::perms::owner_all, fs::perm_options::replace, ec);
    pass->candidates = std::move(rebuilt.candidates);
    nextCandidate(pass);
  }

  void finish(AvatarPass& pass) {
    if (auto done = std::exchange(pass.done, nullptr)) done();
  }

  void nextCandidate(const std::shared_ptr<AvatarPass>& pass) {
    if (pass->next >= pass->candidates.size()) return finish(*pass);
    const AvatarCandidate candidate = pass->candidates[pass->next++];
    std::weak_ptr<Core> weak = weak_from_this();
    MainExecutor* main = deps.mainExecutor;
    deps.contacts->thumbnail(candidate.email, candidate.displayName,
                             [weak, main, pass, candidate](std::optional<std::string> bytes) {
                               main->post([weak, pass, candidate, bytes = std::move(bytes)] {
                                 if (auto core = weak.lock()) core->afterThumbnail(pass, candidate, bytes);
                               });
                             });
  }

  void afterThumbnail(const std::shared_ptr<AvatarPass>& pass, const AvatarCandidate& candidate,
                      const std::optional<std::string>& bytes) {
    if (!bytes || bytes->empty() || bytes->size() > kMaxAvatarBytes) return nextCandidate(pass);
    if (generation != pass->generation || !peopleEnabled()) return finish(*pass);
    const fs::path& folder = *deps.avatarDirectory;
    if (!isPlainDirectory(folder)) return nextCandidate(pass);
    const fs::path file = PeopleService::avatarPath(folder, candidate.id);
    if (!writeAvatarFile(file, *bytes)) return nextCandidate(pass);
    if (generation != pass->generation || !peopleEnabled()) {
      removeQuietly(file);
      return finish(*pass);
    }
    try {
      db().write([&](Connection& c) {
        c.run("UPDATE people SET avatar_path = ? WHERE id = ?", sqlArguments(file.string(), candidate.id));
      });
    } catch (const std::exception&) {
      // Looked up again at the next refresh.
    }
    nextCandidate(pass);
  }

  void removeAvatarFiles(const std::vector<std::string>& paths) {
    removeOwnAvatarFiles(deps.avatarDirectory, paths);
  }

  void requestAccessAndRefresh() {
    std::weak_ptr<Core> weak = weak_from_this();
    MainExecutor* main = deps.mainExecutor;
    deps.contacts->requestAccess([weak, main](bool) {
      main->post([weak] {
        if (auto c = weak.lock()) c->refresh({});
      });
    });
  }
};

PeopleService::PeopleService(Dependencies dependencies) : core_(std::make_shared<Core>()) {
  core_->deps = std::move(dependencies);
}

PeopleService::~PeopleService() = default;

std::uint64_t PeopleService::refreshGeneration() const { return core_->generation; }

bool PeopleService::storedEnabled(DatabaseQueue& database) {
  try {
    return database.read([](Connection& c) { return readPeopleFlag(c); });
  } catch (const std::exception&) {
    return false;
  }
}

void PeopleService::refreshOnLaunch(std::optional<bool> enabled) {
  const bool on = enabled ? *enabled : core_->peopleEnabled();
  if (!on) return;
  core_->post([](Core& core) { core.refresh({}); });
}

void PeopleService::refresh(std::function<void()> done) { core_->refresh(std::move(done)); }

bool PeopleService::setEnabled(bool on) {
  if (on) {
    try {
      core_->db().write([](Connection& c) { erasePeopleData(true, c); });
    } catch (const std::exception&) {
      return false;
    }
    core_->post([](Core& core) { core.requestAccessAndRefresh(); });
    return true;
  }
  std::vector<std::string> paths;
  try {
    paths = core_->db().write([](Connection& c) { return erasePeopleData(false, c); });
  } catch (const std::exception&) {
    return false;
  }
  ++core_->generation;
  core_->removeAvatarFiles(paths);
  return true;
}

namespace {

// Clears the people data and advances the authority epoch in one write;
// the avatar files go once it has committed.
void erasePeopleAndAvatars(DatabaseQueue& database, const std::optional<fs::path>& avatarDirectory) {
  const auto paths = database.write([](Connection& c) {
    auto stored = PeopleService::reset(c);
    MetaStore::incrementAuthorityEpoch(c);
    return stored;
  });
  removeOwnAvatarFiles(avatarDirectory, paths);
}

}  // namespace

void PeopleService::erase() {
  ++core_->generation;
  erasePeopleAndAvatars(core_->db(), core_->deps.avatarDirectory);
}

void PeopleService::setEnabled(bool on, SerialExecutor& away, std::function<void(bool stored)> done) {
  if (!on) ++core_->generation;
  std::weak_ptr<Core> weak = core_;
  DatabaseQueue* database = core_->deps.database;
  MainExecutor* main = core_->deps.mainExecutor;
  const bool posted = away.post([weak, database, main, avatars = core_->deps.avatarDirectory, on, done] {
    bool stored = true;
    try {
      const auto paths = database->write([on](Connection& c) { return erasePeopleData(on, c); });
      if (!on) removeOwnAvatarFiles(avatars, paths);
    } catch (const std::exception&) {
      stored = false;
    }
    main->post([weak, on, stored, done] {
      if (auto core = weak.lock(); core && stored && on) core->requestAccessAndRefresh();
      done(stored);
    });
  });
  if (!posted) done(false);
}

void PeopleService::erase(SerialExecutor& away, std::function<void(bool erased)> done) {
  ++core_->generation;
  DatabaseQueue* database = core_->deps.database;
  MainExecutor* main = core_->deps.mainExecutor;
  const bool posted = away.post([database, main, avatars = core_->deps.avatarDirectory, done]() {
    bool erased = true;
    try {
      erasePeopleAndAvatars(*database, avatars);
    } catch (const std::exception&) {
      erased = false;
    }
    main->post([done, erased] { done(erased); });
  });
  if (!posted) done(false);
}

}  // namespace orlune
