#pragma once

#include <memory>

#include "ui/components/views/item_icon_source.h"

namespace orlune {

class AppIconCache;
class FaviconStore;

// The pages' site and application pictures from the favicon store and the
// application-icon cache (either may be absent), repainted when either
// gains a picture.
std::unique_ptr<ItemIconSource> makeItemIconSource(FaviconStore* favicons, AppIconCache* appIcons);

}  // namespace orlune
