#pragma once

#include <QString>
#include <string>

namespace orlune {

// Our UTF-8 text as Qt text, for the stream page's widgets.
inline QString streamQt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace orlune
