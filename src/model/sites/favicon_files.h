#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

enum class IconFormat { png, ico, jpeg, gif, webp, svg };

// The image format that the body's first bytes declare, or nothing when the
// body is not one of the accepted formats. An SVG is accepted only as a
// UTF-8 text whose first element is <svg> and that holds no script, no
// event handler attribute, no embedded document and no entity declaration.
std::optional<IconFormat> sniffIconFormat(std::string_view body);

// The file name stem of a domain's icon: every character that is not an
// ASCII letter, digit, "." or "-" becomes "_" (one per user-perceived
// character). Stems longer than kMaxIconStemBytes are cut and end with a
// hash of the whole domain, so two domains never share a cut name.
inline constexpr std::size_t kMaxIconStemBytes = 200;
std::string iconFileStem(std::string_view domain);

// Writes bytes as `name` inside `folder`, replacing a file of that name.
// The folder is created (0700) when missing and must be a real folder, not
// a symbolic link; the bytes go to a new temporary file opened without
// following links, which is then renamed over the name, so nothing is ever
// written through a link or outside the folder. Returns the file's path;
// throws std::system_error or std::filesystem::filesystem_error.
std::filesystem::path writeIconFile(const std::filesystem::path& folder, const std::string& name,
                                    std::string_view bytes);

}  // namespace orlune
