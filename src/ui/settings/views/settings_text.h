#pragma once

#include <QString>
#include <string_view>

namespace orlune {

// A UTF-8 text for a Settings widget.
inline QString settingsText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace orlune
