#pragma once

#include "capture/app_icon_image.h"

namespace orlune {

// Application icons to and from PNG through Qt's image support.
class QtAppIconCodec final : public AppIconCodec {
 public:
  std::optional<std::string> encodePng(const AppIconImage& image) override;
  std::optional<AppIconImage> decodePng(std::string_view png) override;
};

}  // namespace orlune
