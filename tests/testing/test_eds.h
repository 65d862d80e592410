#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/desktop_services.h"
#include "testing/temp_dir.h"

namespace orlune::testing {

// The desktop's calendar service (Evolution Data Server) of the Debian
// package, private to a test binary: a bus of its own that starts the
// service's registry and calendar factory when they are first asked for,
// with a home and data folders of its own, so the calendars the tests make
// are the only ones. No network: every calendar is a local one.
//
// The tests change calendars through a client program of their own
// (`client`), as a calendar app would.
class TestEds {
 public:
  // `clientProgram`: the tests' calendar client (tests/testing/eds_test_client).
  explicit TestEds(std::filesystem::path clientProgram);
  // The service on a bus of someone else's (an app's private session bus),
  // started at once rather than when first asked for, so that once killed
  // it stays away.
  TestEds(std::filesystem::path clientProgram, std::string busAddress);
  ~TestEds();
  TestEds(const TestEds&) = delete;
  TestEds& operator=(const TestEds&) = delete;

  bool available() const { return unavailable_.empty(); }
  const std::string& unavailable() const { return unavailable_; }
  const std::string& busAddress() const { return busAddress_; }
  // The variables a client of this service needs (bus, home, data folders).
  std::map<std::string, std::string> environment() const;
  // Sets them in this process, so that the programs it starts use them.
  void useInThisProcess() const;

  // Runs the tests' client with these arguments (and standard input); its
  // standard output, or nothing when it failed.
  std::optional<std::string> client(const std::vector<std::string>& arguments, const std::string& input = {});
  bool addCalendar(const std::string& uid, const std::string& name, const std::string& colour,
                   bool makeDefault = false);
  // Saves the VEVENTs of an iCalendar text (VCALENDAR around them added).
  bool put(const std::string& calendarUid, const std::string& vevents);

  // The process that owns a name on the bus, if any.
  std::optional<pid_t> ownerOf(const std::string& busName) const;
  // Kills the calendar factory (and the backend processes it started); the
  // bus starts it again when it is next asked for.
  bool killCalendarFactory();

 private:
  std::filesystem::path clientProgram_;
  TempDir dir_;
  std::unique_ptr<TestBus> bus_;
  std::string busAddress_;
  ChildProcess registry_;
  ChildProcess factory_;
  std::string unavailable_;
};

}  // namespace orlune::testing
