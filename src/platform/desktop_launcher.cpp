#include "platform/desktop_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include "base/bounded_file.h"
#include "base/unicode_text.h"
#include "platform/desktop_entry.h"
#include "platform/installed_applications.h"

extern char** environ;

namespace orlune {

namespace fs = std::filesystem;

namespace {

bool hasControlCharacters(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  }
  return false;
}

std::optional<DesktopEntry> readDesktopEntry(const fs::path& path) {
  const auto text = readFileAtMost(path, kMaxDesktopEntryBytes);
  if (!text) return std::nullopt;
  return parseDesktopEntry(*text);
}

int waitForChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

bool spawnProgram(const std::vector<std::string>& argv, std::function<void(bool)> onExit) {
  if (argv.empty() || argv.front().empty()) return false;
  for (const auto& argument : argv) {
    if (argument.find('\0') != std::string::npos) return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  std::vector<char*> args;
  for (const auto& argument : argv) args.push_back(const_cast<char*>(argument.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int r = posix_spawnp(&pid, argv.front().c_str(), &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (r != 0) return false;
  std::thread([pid, onExit = std::move(onExit)] {
    const int status = waitForChild(pid);
    if (onExit) onExit(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }).detach();
  return true;
}

DesktopLauncher::DesktopLauncher(Options options) : options_(std::move(options)) {
  if (options_.applicationDirectories.empty()) options_.applicationDirectories = xdgApplicationDirectories();
}

DesktopLauncher::~DesktopLauncher() = default;

bool DesktopLauncher::isOpenableLink(std::string_view url) {
  if (hasControlCharacters(url) || sanitizeUtf8(url) != url) return false;
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string scheme = toLowercase(url.substr(0, colon));
  if (scheme == "mailto") return colon + 1 < url.size();
  if (scheme != "http" && scheme != "https") return false;
  return WorkItemOpenAction::webLinkURL(url).has_value();
}

bool DesktopLauncher::isOpenableDocument(const fs::path& path) {
  const std::string text = path.string();
  if (!path.is_absolute() || hasControlCharacters(text)) return false;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return false;
  auto isDesktopEntry = [](const fs::path& p) { return toLowercase(p.extension().string()) == ".desktop"; };
  if (isDesktopEntry(path)) return false;
  std::error_code ec;
  const fs::path resolved = fs::canonical(path, ec);
  if (ec || isDesktopEntry(resolved)) return false;
  return true;
}

std::optional<fs::path> DesktopLauncher::applicationURL(std::string_view desktopID) {
  if (!index_) {
    index_ = std::make_shared<DesktopEntryIndex>(
        scanInstalledApplications(options_.applicationDirectories, options_.locale));
  }
  return index_->find(desktopID);
}

std::optional<std::vector<std::string>> DesktopLauncher::argumentsFor(
    const WorkItemOpener::Target& target, const std::optional<std::string>& application) const {
  const bool isFile = target.kind == WorkItemOpener::Target::Kind::file;
  if (target.text.empty() || target.text.front() == '-') return std::nullopt;  // never an option
  if (isFile ? !isOpenableDocument(target.text) : !isOpenableLink(target.text)) return std::nullopt;
  if (application) {
    if (const auto entry = readDesktopEntry(*application); entry && entry->exec) {
      if (const auto split = splitExecArguments(*entry->exec)) {
        const ExecTarget execTarget{isFile ? ExecTarget::Kind::file : ExecTarget::Kind::link, target.text};
        if (auto expanded = expandExecArguments(*split, execTarget, entry->name.value_or(""), *application)) {
          return expanded;
        }
      }
    }
  }
  return std::vector<std::string>{options_.openerProgram, target.text};
}

void DesktopLauncher::open(const WorkItemOpener::Target& target,
                           const std::optional<std::string>& application, std::function<void(bool)> done) {
  const auto arguments = argumentsFor(target, application);
  if (!arguments) return done(false);
  if (arguments->front() == options_.openerProgram) {
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(done));
    if (!spawnProgram(*arguments, [shared](bool ok) { (*shared)(ok); })) (*shared)(false);
    return;
  }
  done(spawnProgram(*arguments));
}

void DesktopLauncher::launch(const std::string& application, std::function<void()> done) {
  if (const auto entry = readDesktopEntry(application); entry && entry->exec) {
    if (const auto split = splitExecArguments(*entry->exec)) {
      if (const auto arguments =
              expandExecArguments(*split, ExecTarget{}, entry->name.value_or(""), application)) {
        spawnProgram(*arguments);
      }
    }
  }
  if (done) done();
}

WorkItemOpener::System DesktopLauncher::system() {
  WorkItemOpener::System s;
  s.applicationURL = [this](std::string_view id) -> std::optional<std::string> {
    const auto path = applicationURL(id);
    if (!path) return std::nullopt;
    return path->string();
  };
  s.fileExists = [](const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
  };
  s.open = [this](const WorkItemOpener::Target& target, const std::optional<std::string>& app,
                  std::function<void(bool)> done) { open(target, app, std::move(done)); };
  s.activateRunning = [](std::string_view) { return false; };
  s.launch = [this](const std::string& app, std::function<void()> done) { launch(app, std::move(done)); };
  return s;
}

}  // namespace orlune
