#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/people/person_names.h"

namespace orlune {

class SerialExecutor;

class Connection;
class ContactsSource;
class DatabaseQueue;
class MainExecutor;

// What a row of `people` is. Stored as its raw text.
enum class PeopleKind { person, channel };
std::string_view peopleKindText(PeopleKind kind);
std::optional<PeopleKind> peopleKindFromText(std::string_view text);

// Turns calendar attendees and chat channels into rows of `people` (with
// aliases) and gives persons an avatar from the user's contacts. Off until
// the user turns it on (meta `peopleEnabled`).
//
// Main thread only. Refreshes and avatar passes continue as tasks on the main
// executor; releasing the service ends them at their next step. Nothing here
// is logged or shown: failures are dropped where they happen.
//
// Avatar files are named by the service ("person-<id>.png") and live directly
// inside the avatar folder; paths read back from the database are deleted
// only when they have exactly that form inside that folder.
class PeopleService {
 public:
  struct Dependencies {
    DatabaseQueue* database = nullptr;
    std::shared_ptr<ContactsSource> contacts;
    MainExecutor* mainExecutor = nullptr;
    std::optional<std::filesystem::path> avatarDirectory;
    std::function<std::int64_t()> nowMs;  // wall clock, epoch milliseconds
    // Where a refresh rebuilds the rows and reads the persons still without
    // an avatar, the avatar pass continuing on the main executor; absent:
    // on the main thread.
    std::function<void(std::function<void()>)> runInBackground;
  };

  // Thumbnails larger than this are not stored.
  static constexpr std::size_t kMaxAvatarBytes = 4u << 20;

  explicit PeopleService(Dependencies dependencies);
  ~PeopleService();
  PeopleService(const PeopleService&) = delete;
  PeopleService& operator=(const PeopleService&) = delete;

  // When the feature is on, posts one refresh to the main executor.
  // `enabled`: the switch read ahead (away from the main thread); absent:
  // read here.
  void refreshOnLaunch(std::optional<bool> enabled = std::nullopt);
  // The stored switch, on any thread; off when it cannot be read.
  static bool storedEnabled(DatabaseQueue& database);
  // On: stores "1", asks for contacts access, then refreshes. Off: stores
  // "0", clears the people data (see erasePeopleData), stops a refresh under
  // way and deletes the avatar files. Returns whether the switch was
  // stored; when it was not, nothing further happens.
  bool setEnabled(bool on);
  // The same away from the main thread: the write and the avatar files'
  // removal run on `away`; `done` hears on the main executor whether the
  // switch was stored. Switching off advances the refresh generation at
  // once, so a refresh under way drops its names; switching on asks for
  // access and refreshes only once the write has committed.
  void setEnabled(bool on, SerialExecutor& away, std::function<void(bool stored)> done);
  // Rebuilds the tables and then runs the avatar pass; `done` runs (on the
  // main thread) when the refresh has ended, however it ended.
  void refresh(std::function<void()> done = {});
  // Clears the people data and advances the authority epoch, leaving the
  // switch alone; throws when the write fails (nothing is removed then).
  void erase();
  // The same away from the main thread: the refresh generation advances at
  // once, so a refresh under way drops its names; the write and the avatar
  // files' removal run on `away`; `done` hears on the main executor whether
  // the data was erased.
  void erase(SerialExecutor& away, std::function<void(bool erased)> done);

  std::uint64_t refreshGeneration() const;

  // ---- The shared rules.
  static PersonNameAndEmail displayNameAndEmail(std::string_view identity) {
    return personDisplayNameAndEmail(identity);
  }
  static std::string personKey(std::string_view name) { return personMatchingKey(name); }
  static bool looksLikeChannelName(std::string_view label) { return orlune::looksLikeChannelName(label); }

  // ---- Inside the caller's write transaction.
  // Upserts every attendee and chat entry when `peopleEnabled` is "1"; SQL
  // failures are thrown. Never deletes rows.
  static void rebuildPeople(Connection& db, std::int64_t startMs);
  // Deletes every alias and person and the attendee data of events; returns
  // the avatar paths that were stored (files are the caller's to delete).
  static std::vector<std::string> reset(Connection& db);

  // True for a path "person-<digits>.png" directly inside avatarDirectory.
  static bool isOwnAvatarPath(const std::filesystem::path& avatarDirectory, std::string_view path);
  static std::filesystem::path avatarPath(const std::filesystem::path& avatarDirectory,
                                          std::int64_t personId);

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

// The people switch as stored state, inside the caller's write transaction:
// stores "1" or "0"; switching off also resets the people data and, when
// the feature was on or anything was there to clear, advances the authority
// epoch. Returns the avatar paths of the reset (none when switching on).
std::vector<std::string> erasePeopleData(bool on, Connection& db);

}  // namespace orlune
