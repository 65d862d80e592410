#pragma once

#include <string_view>

namespace orlune {

// Whether text is about the user's private life (job search, taxes, banking,
// school, health, travel): some run of its words begins with one of the
// built-in phrases. Words are runs of letters, numbers and "-", compared
// lower-cased ("W-2" is one word).
bool containsPersonalPhrase(std::string_view text);

// Whether one of the folders of the path (below the home folder, the last
// component excluded) names a personal phrase.
bool pathLooksPersonal(std::string_view path);

}  // namespace orlune
