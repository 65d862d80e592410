#pragma once

#include <QString>
#include <string>

namespace orlune {

// A text of the profile as Qt shows it.
inline QString youQt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace orlune
