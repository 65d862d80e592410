#pragma once

#include <string>
#include <vector>

namespace orlune {

// One upright face of an installed family, its traits on the scales the
// override scores them on: weight −1…1 (regular 0), width −0.4…0.4
// (normal 0).
struct FontFace {
  std::string postScriptName;
  double weight = 0;
  double width = 0;
  bool isMonospaced = false;
  std::string family;  // as the font system names it
  std::string style;   // its style name ("Bold Condensed")

  bool operator==(const FontFace&) const = default;
};

// Lists the upright faces of an installed family, in the order the font
// system gives them; none for an unknown family. May run on any thread.
class FontFaceSource {
 public:
  virtual ~FontFaceSource() = default;
  virtual std::vector<FontFace> faces(const std::string& family) const = 0;
};

}  // namespace orlune
