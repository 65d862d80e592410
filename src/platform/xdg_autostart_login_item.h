#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "services/login_item/login_item_controlling.h"

namespace orlune {

// The login item as an XDG autostart entry: <autostart>/<application id>.desktop,
// written atomically (0644) with the absolute path of the running program.
// Enabled while the file exists and is not Hidden=true (a desktop's settings
// may switch it off that way); notFound when the program's path is unknown
// or cannot be written into an Exec line.
class XdgAutostartLoginItem final : public LoginItemControlling {
 public:
  XdgAutostartLoginItem(std::filesystem::path autostartDirectory, std::string applicationID,
                        std::optional<std::filesystem::path> executable);
  // $XDG_CONFIG_HOME/autostart (else ~/.config/autostart), the application
  // id and /proc/self/exe.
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
};

}  // namespace orlune
