#pragma once

#include <string>
#include <vector>

#include "ui/theme/font_face.h"

namespace orlune {

// The faces of installed families as fontconfig lists them: italic and
// oblique faces left out, fontconfig's weight (0–215) and width (50–200)
// turned into the trait scales by one fixed table, monospaced for faces of
// mono or character-cell spacing, faces without a PostScript name skipped.
class FontconfigFaceSource final : public FontFaceSource {
 public:
  std::vector<FontFace> faces(const std::string& family) const override;
};

// The fixed mappings from fontconfig's scales to the trait scales:
// piecewise linear between the named points of each scale, clamped at
// the ends.
double fontconfigWeightTrait(double fcWeight);
double fontconfigWidthTrait(double fcWidth);

}  // namespace orlune
