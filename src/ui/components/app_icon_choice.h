#pragma once

#include <string>
#include <string_view>

namespace orlune {

// What the small square picture of an application or site shows: the
// site's icon for a site, else the application's icon, else a lettered
// placeholder. A site icon given for something that is not a site is
// ignored.
enum class AppIconContent { siteIcon, applicationIcon, placeholder };

AppIconContent chooseAppIconContent(bool isSite, bool hasSiteIcon, bool hasApplicationIcon);

// The placeholder's letter: the first character (one grapheme) of the name
// without surrounding white space, upper-cased by the full Unicode mapping
// (so "ß" gives "SS"); "?" for a blank name. UTF-8 in and out.
std::string appIconPlaceholderLetter(std::string_view name);

// What a screen reader says for the picture, whichever content it shows.
std::string appIconAccessibleName(std::string_view name);

// The placeholder's corner radius at every size; on small squares it
// becomes a circle.
double appIconPlaceholderRadius(double side);

}  // namespace orlune
