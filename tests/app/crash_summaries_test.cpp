// Crash summaries at launch: the records crashed runs left are collected,
// kept in the stored log and sent while the user shares usage data; and the
// built app, killed by SIGSEGV, finds its own crash at the next start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/crash_wiring.h"
#include "database/sql/connection.h"
#include "diagnostics/app_build_identity.h"
#include "diagnostics/crash_log_store.h"
#include "platform/crash_record_layout.h"
#include "services/fake_http_transport.h"
#include "services/host_resolver.h"
#include "services/in_memory_egress_ledger.h"
#include "services/shared_fetches.h"
#include "settings/meta_store.h"
#include "testing/database/migrated_test_database.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths/tree_paths.h"

extern char** environ;

namespace orlune {
namespace {

using namespace std::chrono_literals;

bool crashEventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

std::vector<std::filesystem::path> crashRecordFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("crash-", 0) == 0 && name.size() > 7 && name.substr(name.size() - 7) == ".record") {
      out.push_back(it->path());
    }
  }
  return out;
}

// A record as a run that crashed by SIGSEGV in its main thread leaves it.
void writeSegvRecord(const std::filesystem::path& path) {
  crash_record::Header header{};
  std::memcpy(header.magic, crash_record::kMagic, sizeof header.magic);
  header.layoutVersion = crash_record::kLayoutVersion;
  header.signal = SIGSEGV;
  header.seconds = 1'717'171'717;
  std::strcpy(header.threadName, "orlune");
  std::strcpy(header.appVersion, "0.1.0");
  std::strcpy(header.appBuild, "1");
  header.frames[0] = 0x55d000001234;
  header.frameCount = 1;
  const std::string maps = "55d000000000-55d000005000 r-xp 00000000 08:01 100 /usr/bin/orlune\n";
  crash_record::Trailer trailer{};
  std::memcpy(trailer.magic, crash_record::kTrailerMagic, sizeof trailer.magic);
  trailer.mapsLength = maps.size();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out << maps;
  out.write(reinterpret_cast<const char*>(&trailer), sizeof trailer);
}

class CrashWiringTest : public ::testing::Test {
 protected:
  static constexpr const char* kEndpoint = "https://support.example.com/orlune/crash";

  CrashWiringTest() {
    std::filesystem::create_directories(records.path() / "app");
    writeSegvRecord(records / "app/crash-1-1.record");
    resolver->set("support.example.com", {*parseIpAddress("93.184.216.34")});
  }

  NetworkGate gate() {
    NetworkGate::Dependencies deps;
    deps.ledger = ledger;
    deps.transport = transport;
    deps.sharedFetches = std::make_shared<SharedFetches>(
        ledger, [] { return std::chrono::nanoseconds(0); }, [] { return std::chrono::system_clock::now(); });
    deps.registrableDomain = [](std::string_view host) -> std::optional<std::string> {
      return std::string(host);
    };
    deps.resolver = resolver;
    deps.now = [] { return std::chrono::system_clock::now(); };
    return NetworkGate(std::move(deps));
  }

  CrashLog storedLog() {
    return database.queue().read([](Connection& db) { return readCrashLog(db); });
  }

  void share() {
    database.queue().write(
        [](Connection& db) { MetaStore::setValue(MetaStore::Key::analyticsEnabled, std::string("1"), db); });
  }

  testing::MigratedTestDatabase database;
  testing::TempDir records;
  std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
  std::shared_ptr<StaticHostResolver> resolver = std::make_shared<StaticHostResolver>();
  std::shared_ptr<InMemoryEgressLedger> ledger = std::make_shared<InMemoryEgressLedger>(10);
};

TEST_F(CrashWiringTest, ALeftRecordIsStoredSentAndRemoved) {
  share();
  FakeHttpTransport::Reply accepted;
  accepted.status = 202;
  transport->on(kEndpoint, accepted);
  CrashWiring wiring(database.queue(), {records / "app", "https://support.example.com", gate()});
  wiring.start();

  ASSERT_TRUE(crashEventually([&] { return transport->requestCount() == 1; }, 10s));
  ASSERT_TRUE(crashEventually(
      [&] {
        const CrashLog log = storedLog();
        return log.crashes.size() == 1 && log.crashes.front().sent;
      },
      10s));
  const CrashSummary summary = storedLog().crashes.front().summary;
  EXPECT_EQ(summary.signal, 11);
  EXPECT_EQ(summary.threadName, "orlune");
  EXPECT_EQ(summary.frames, (std::vector<CrashSummary::Frame>{{"orlune", 0x1234}}));
  EXPECT_TRUE(crashRecordFiles(records / "app").empty());
  EXPECT_EQ(ledger->entries().size(), 1u);
}

TEST_F(CrashWiringTest, WithoutASupportServerTheCrashStaysOnTheMachine) {
  share();
  for (const char* base : {"", "http://support.example.com"}) {
    writeSegvRecord(records / "app/crash-1-1.record");
    CrashWiring wiring(database.queue(), {records / "app", base, gate()});
    wiring.start();
    ASSERT_TRUE(crashEventually([&] { return storedLog().crashes.size() == 1; }, 10s)) << base;
    EXPECT_FALSE(storedLog().crashes.front().sent);
  }
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(transport->requestCount(), 0);
  EXPECT_TRUE(ledger->entries().empty());
}

// The built app, started on temporary folders as a user would start it.
class CrashingAppTest : public ::testing::Test {
 protected:
  std::filesystem::path dataFolder() const { return dir.path() / "data/Orlune"; }

  pid_t startApp() {
    std::map<std::string, std::string> overrides = {{"HOME", (dir.path() / "home").string()},
                                                    {"XDG_DATA_HOME", (dir.path() / "data").string()},
                                                    {"XDG_CONFIG_HOME", (dir.path() / "config").string()},
                                                    {"XDG_CACHE_HOME", (dir.path() / "cache").string()},
                                                    {"XDG_RUNTIME_DIR", (dir.path() / "runtime").string()},
                                                    {"QT_QPA_PLATFORM", "offscreen"}};
    for (const char* folder : {"home", "data", "config", "cache", "runtime"}) {
      std::filesystem::create_directories(dir.path() / folder);
    }
    std::filesystem::permissions(dir.path() / "runtime", std::filesystem::perms::owner_all);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
      const std::string text = *entry;
      if (!overrides.count(text.substr(0, text.find('=')))) environment.push_back(text);
    }
    for (const auto& [key, value] : overrides) environment.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = ORLUNE_APP_BINARY;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (dir.path() / "app.log").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // The status of the ended app, or nullopt when it is still running.
  static std::optional<int> endedApp(pid_t pid, std::chrono::milliseconds timeout) {
    std::optional<int> status;
    crashEventually(
        [&] {
          int raw = 0;
          if (::waitpid(pid, &raw, WNOHANG) != pid) return false;
          status = raw;
          return true;
        },
        timeout);
    return status;
  }

  // The migrations ran: the open's first write is readable.
  bool databaseOpened() {
    return queryText("SELECT name FROM sqlite_master WHERE name = 'orlune_migrations'", "") ==
           std::optional<std::string>("orlune_migrations");
  }

  std::optional<std::string> metaValue(const std::string& key) {
    return queryText("SELECT value FROM meta WHERE key = ?", key);
  }

  // The first column of the first row, read beside the running app (WAL).
  std::optional<std::string> queryText(const char* sql, const std::string& argument) {
    std::optional<std::string> value;
    sqlite3* db = nullptr;
    const std::string file = (dataFolder() / "journal.db").string();
    if (std::filesystem::exists(file) &&
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 2000);
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        if (sqlite3_bind_parameter_count(statement) > 0) {
          sqlite3_bind_text(statement, 1, argument.c_str(), -1, SQLITE_TRANSIENT);
        }
        if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0)) {
          value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
      }
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
  }

  std::string appOutput() const {
    std::ifstream in(dir.path() / "app.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void TearDown() override {
    for (const pid_t pid : running) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  testing::TempDir dir;
  std::vector<pid_t> running;
};

TEST_F(CrashingAppTest, AppKilledBySegvFindsOneSummaryAtItsNextStart) {
  const pid_t first = startApp();
  ASSERT_GT(first, 0);
  running.push_back(first);
  ASSERT_TRUE(crashEventually([&] { return databaseOpened(); }, 60s)) << appOutput();
  EXPECT_EQ(crashRecordFiles(dataFolder()).size(), 1u);  // its own, empty
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(::kill(first, SIGSEGV), 0);
  const auto status = endedApp(first, 30s);
  running.clear();
  ASSERT_TRUE(status) << appOutput();
  ASSERT_TRUE(WIFSIGNALED(*status)) << appOutput();
  EXPECT_EQ(WTERMSIG(*status), SIGSEGV);
  const auto left = crashRecordFiles(dataFolder());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_GT(std::filesystem::file_size(left.front()), sizeof(crash_record::Header));

  const pid_t second = startApp();
  ASSERT_GT(second, 0);
  running.push_back(second);
  ASSERT_TRUE(crashEventually([&] { return metaValue("crashSummaries").has_value(); }, 60s)) << appOutput();
  const auto log = nlohmann::json::parse(*metaValue("crashSummaries"));
  ASSERT_EQ(log.size(), 1u);
  const auto& summary = log.at(0).at("summary");
  EXPECT_EQ(summary.at("signal"), 11);
  EXPECT_EQ(summary.at("appVersion"), std::string(appBuildIdentity().version));
  EXPECT_TRUE(summary.at("threadName").is_string());
  EXPECT_TRUE(summary.at("crashedAt").is_string());
  ASSERT_FALSE(summary.at("frames").empty());
  EXPECT_EQ(log.at(0).at("sent"), false);  // this build names no support server

  ::kill(second, SIGTERM);
  const auto ended = endedApp(second, 30s);
  running.clear();
  ASSERT_TRUE(ended);
  // The old record was taken, and the clean run removed its own.
  EXPECT_TRUE(crashRecordFiles(dataFolder()).empty());
}

}  // namespace
}  // namespace orlune
