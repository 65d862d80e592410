#pragma once

#include <filesystem>
#include <string_view>

namespace orlune {

// Where a helper program of the app's own is: beside the running program
// (a build folder), else in the app's libexec folder next to the bin folder it
// runs from (an installed app); the path beside it when neither exists.
std::filesystem::path companionProgram(const std::filesystem::path& runningProgram, std::string_view name);

// The same for the program of this process (/proc/self/exe).
std::filesystem::path companionProgram(std::string_view name);

}  // namespace orlune
