#include "platform/xdg_autostart_login_item.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/application_id.h"
#include "base/file_writing.h"
#include "base/private_folders.h"
#include "base/unicode_text.h"
#include "platform/desktop_entry.h"

namespace orlune {

namespace fs = std::filesystem;

namespace {

// An Exec argument: double-quoted with the four characters escaped that the
// format asks for, "%" doubled, then backslashes escaped once more for the
// key-file value.
std::optional<std::string> quotedExecArgument(const std::string& text) {
  if (text.empty() || sanitizeUtf8(text) != text) return std::nullopt;
  std::string quoted = "\"";
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
    if (c == '%') quoted.push_back('%');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value.push_back('\\');
    value.push_back(c);
  }
  return value;
}

// A program an Exec line names: an absolute path, or a name looked up in the
// search path, as the desktop starting the entry would.
std::optional<fs::path> autostartProgram(const std::string& program,
                                         const std::vector<fs::path>& searchPath) {
  if (program.empty()) return std::nullopt;
  const auto runnable = [](const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
  };
  if (program.find('/') != std::string::npos) {
    if (fs::path(program).is_absolute() && runnable(program)) return fs::path(program);
    return std::nullopt;
  }
  for (const auto& folder : searchPath) {
    if (folder.is_absolute() && runnable(folder / program)) return folder / program;
  }
  return std::nullopt;
}

std::vector<fs::path> autostartSearchPath() {
  std::vector<fs::path> folders;
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    if (!folder.empty()) folders.emplace_back(std::string(folder));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return folders;
}

void writeAtomically(const fs::path& path, const std::string& text) {
  if (!writeFileAtomically(path, text, 0644)) throw LoginItemError("cannot write the autostart entry");
}

}  // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(fs::path autostartDirectory, std::string applicationID,
                                             std::optional<fs::path> executable,
                                             std::optional<std::string> installedCommand,
                                             std::vector<fs::path> searchPath)
    : directory_(std::move(autostartDirectory)),
      applicationID_(std::move(applicationID)),
      executable_(std::move(executable)),
      installedCommand_(std::move(installedCommand)),
      searchPath_(std::move(searchPath)) {}

XdgAutostartLoginItem XdgAutostartLoginItem::fromEnvironment() {
  fs::path config;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && fs::path(xdg).is_absolute()) {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    config = fs::path(home) / ".config";
  }
  std::optional<fs::path> executable;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && self.is_absolute()) executable = self;
  auto searchPath = autostartSearchPath();
  // Installed: the command on the PATH is this very program.
  std::optional<std::string> installedCommand;
  constexpr const char* kCommand = "orlune";
  if (executable) {
    if (const auto found = autostartProgram(kCommand, searchPath)) {
      if (fs::equivalent(*found, *executable, ec) && !ec) installedCommand = kCommand;
    }
  }
  return XdgAutostartLoginItem(config.empty() ? fs::path() : config / "autostart",
                               std::string(kApplicationId), executable, installedCommand,
                               std::move(searchPath));
}

fs::path XdgAutostartLoginItem::entryPath() const { return directory_ / (applicationID_ + ".desktop"); }

std::optional<std::string> XdgAutostartLoginItem::entryText() const {
  if (!executable_ || !executable_->is_absolute()) return std::nullopt;
  const auto exec = installedCommand_ ? installedCommand_ : quotedExecArgument(executable_->string());
  if (!exec) return std::nullopt;
  std::ostringstream text;
  text << "[Desktop Entry]\n"
       << "Type=Application\n"
       << "Name=Orlune\n"
       << "Exec=" << *exec << "\n"
       << "X-GNOME-Autostart-enabled=true\n"
       << "NoDisplay=true\n";
  return text.str();
}

LoginItemStatus XdgAutostartLoginItem::status() const {
  if (directory_.empty() || !entryText()) return LoginItemStatus::notFound;
  std::ifstream in(entryPath(), std::ios::binary);
  if (!in) return LoginItemStatus::notRegistered;
  std::string text(kMaxDesktopEntryBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  const auto entry = parseDesktopEntry(text);
  if (!entry || entry->hidden || text.find("X-GNOME-Autostart-enabled=false") != std::string::npos) {
    return LoginItemStatus::notRegistered;
  }
  // An entry whose program has gone (a build folder removed, the app
  // uninstalled or moved) starts nothing at login: it is off, and turning it
  // on writes it anew.
  const auto split = entry->exec ? splitExecArguments(*entry->exec) : std::nullopt;
  const auto arguments =
      split ? expandExecArguments(*split, ExecTarget{}, entry->name.value_or(""), entryPath().string())
            : std::nullopt;
  if (!arguments || arguments->empty() || !autostartProgram(arguments->front(), searchPath_)) {
    return LoginItemStatus::notRegistered;
  }
  return LoginItemStatus::enabled;
}

void XdgAutostartLoginItem::registerLoginItem() {
  const auto text = entryText();
  if (directory_.empty() || !text) throw LoginItemError("the program's location is unknown");
  std::error_code ec;
  if (!createPrivateFolders(directory_, ec)) throw LoginItemError("cannot create the autostart folder");
  writeAtomically(entryPath(), *text);
}

void XdgAutostartLoginItem::unregisterLoginItem() {
  if (directory_.empty()) return;
  std::error_code ec;
  fs::remove(entryPath(), ec);
  if (ec) throw LoginItemError("cannot remove the autostart entry");
}

}  // namespace orlune
