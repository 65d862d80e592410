#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune::EntityResolver {

// The significant project slugs of the ticket keys in text, in order;
// duplicates stay ("ENG-12 and ENG-13" gives eng twice).
std::vector<std::string> anchorsFromText(std::optional<std::string_view> text);

// slug(root) when there is a root, then the anchors of the title that are not
// in the list yet.
std::vector<std::string> titleAnchors(std::optional<std::string_view> root,
                                      std::optional<std::string_view> title);

}  // namespace orlune::EntityResolver
