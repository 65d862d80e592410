#pragma once

#include <memory>
#include <string>

#include "ui/components/views/item_icon_source.h"

namespace orlune {

class AppIconCache;
class FaviconStore;

// The pages' site and application pictures from the favicon store and the
// application-icon cache (either may be absent), repainted when either
// gains a picture.
std::unique_ptr<ItemIconSource> makeItemIconSource(FaviconStore* favicons, AppIconCache* appIcons);

// The icon a desktop entry file names (a theme icon or an absolute path), at
// `side` pixels; a null picture when the file, its Icon key or the picture
// is missing or broken.
QPixmap desktopEntryIcon(const std::string& appPath, int side);

}  // namespace orlune
