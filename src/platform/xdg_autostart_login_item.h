#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/login_item/login_item_controlling.h"

namespace orlune {

// The login item as an XDG autostart entry: <autostart>/<application id>.desktop,
// written atomically (0644). Its Exec line is the installed command when the
// running program is the one that command finds on the PATH, else the running
// program's absolute path (a build that is not installed). Enabled while the
// file exists, is not Hidden=true (a desktop's settings may switch it off that
// way) and names a program that is there to start; notFound when the
// program's path is unknown or cannot be written into an Exec line.
class XdgAutostartLoginItem final : public LoginItemControlling {
 public:
  XdgAutostartLoginItem(std::filesystem::path autostartDirectory, std::string applicationID,
                        std::optional<std::filesystem::path> executable,
                        std::optional<std::string> installedCommand = std::nullopt,
                        std::vector<std::filesystem::path> searchPath = {});
  // $XDG_CONFIG_HOME/autostart (else ~/.config/autostart), the application
  // id, /proc/self/exe, "orlune" when $PATH finds this program by that name,
  // and $PATH.
  static XdgAutostartLoginItem fromEnvironment();

  LoginItemStatus status() const override;
  void registerLoginItem() override;
  void unregisterLoginItem() override;

  std::filesystem::path entryPath() const;
  // The file's text, or nullopt when the path cannot be quoted safely.
  std::optional<std::string> entryText() const;

 private:
  std::filesystem::path directory_;
  std::string applicationID_;
  std::optional<std::filesystem::path> executable_;
  std::optional<std::string> installedCommand_;
  std::vector<std::filesystem::path> searchPath_;
};

}  // namespace orlune
