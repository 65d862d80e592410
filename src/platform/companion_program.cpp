#include "platform/companion_program.h"

#include <system_error>

namespace orlune {

std::filesystem::path companionProgram(const std::filesystem::path& runningProgram, std::string_view name) {
  const std::filesystem::path folder = runningProgram.parent_path();
  const std::filesystem::path beside = folder / name;
  std::error_code ec;
  if (std::filesystem::is_regular_file(beside, ec)) return beside;
  const std::filesystem::path installed = (folder / ORLUNE_LIBEXEC_FROM_BINDIR / name).lexically_normal();
  if (std::filesystem::is_regular_file(installed, ec)) return installed;
  return beside;
}

std::filesystem::path companionProgram(std::string_view name) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::path(name);
  return companionProgram(self, name);
}

}  // namespace orlune
