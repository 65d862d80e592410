#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/work_items/work_item_opener.h"

namespace orlune {

class DesktopEntryIndex;

// Opens links and documents and starts applications on the desktop, always
// with a fixed argument list (posix_spawn, never a shell):
//  - links only with the schemes http, https and mailto;
//  - documents only as absolute paths of regular files that nobody may
//    execute and that are not desktop entries (which would start programs);
//  - with an application: its desktop entry's Exec line, field codes
//    expanded to exactly one argument; without one: the opener program
//    (xdg-open) with the link or path as its only argument. A path is
//    always absolute and a link starts with its scheme, so no argument can
//    be read as an option.
class DesktopLauncher {
 public:
  struct Options {
    std::string openerProgram = "xdg-open";
    std::vector<std::filesystem::path> applicationDirectories;  // XDG folders when empty
    std::string locale;
  };

  explicit DesktopLauncher(Options options);
  ~DesktopLauncher();

  // The live operations of the work-item opener. Bringing a running
  // application forward needs the window system and is not done here
  // (activateRunning answers false, so the application is started).
  WorkItemOpener::System system();

  std::optional<std::filesystem::path> applicationURL(std::string_view desktopID);
  // done(true) when the opener exited with 0 or the application was started.
  void open(const WorkItemOpener::Target& target, const std::optional<std::string>& application,
            std::function<void(bool)> done);
  void launch(const std::string& application, std::function<void()> done);

  static bool isOpenableLink(std::string_view url);
  static bool isOpenableDocument(const std::filesystem::path& path);
  // The argument list used for a target, or nullopt when it is refused.
  std::optional<std::vector<std::string>> argumentsFor(const WorkItemOpener::Target& target,
                                                       const std::optional<std::string>& application) const;

 private:
  Options options_;
  std::shared_ptr<DesktopEntryIndex> index_;
};

// Starts argv[0] (looked up in PATH) with stdin from /dev/null in a session
// of its own; nullopt when it cannot start. With onExit, a thread waits for
// the child and reports whether it exited with status 0; without, the child
// is reaped in the background.
bool spawnProgram(const std::vector<std::string>& argv, std::function<void(bool exitedCleanly)> onExit = {});

}  // namespace orlune
