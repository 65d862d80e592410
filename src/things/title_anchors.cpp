#include "things/title_anchors.h"

#include <algorithm>

#include "things/anchors.h"
#include "things/identifier_grammars.h"
#include "things/slug.h"

namespace orlune::EntityResolver {

std::vector<std::string> anchorsFromText(std::optional<std::string_view> text) {
  std::vector<std::string> anchors;
  if (!text) return anchors;
  for (const ExtractedIdentifier& identifier : IdentifierGrammars::extract(*text)) {
    if (identifier.kind != ExtractedIdentifier::Kind::ticketKey) continue;
    const std::string project = ticketProjectSlug(identifier.value);
    if (isSignificantAnchor(project)) anchors.push_back(project);
  }
  return anchors;
}

std::vector<std::string> titleAnchors(std::optional<std::string_view> root,
                                      std::optional<std::string_view> title) {
  std::vector<std::string> anchors;
  if (root) anchors.push_back(slug(*root));
  for (std::string& anchor : anchorsFromText(title)) {
    if (std::find(anchors.begin(), anchors.end(), anchor) == anchors.end())
      anchors.push_back(std::move(anchor));
  }
  return anchors;
}

}  // namespace orlune::EntityResolver
