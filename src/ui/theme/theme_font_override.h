#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ui/theme/font_face.h"
#include "ui/theme/font_weight.h"

namespace orlune {

class FontFaceCache;

// The four designs of the system font an override may choose.
enum class SystemFontFace { sfPro, sfProRounded, sfMono, newYork };
inline constexpr std::array<SystemFontFace, 4> kAllSystemFontFaces{
    SystemFontFace::sfPro, SystemFontFace::sfProRounded, SystemFontFace::sfMono, SystemFontFace::newYork};
std::string_view systemFontFaceRawValue(SystemFontFace face);
std::optional<SystemFontFace> systemFontFaceFromRawValue(std::string_view raw);

// The widths an override may choose, with their width-trait values
// (standard 0, condensed −0.2, compressed −0.4, expanded 0.2).
enum class FontWidth { standard, condensed, compressed, expanded };
inline constexpr std::array<FontWidth, 4> kAllFontWidths{FontWidth::standard, FontWidth::condensed,
                                                         FontWidth::compressed, FontWidth::expanded};
std::string_view fontWidthRawValue(FontWidth width);
std::optional<FontWidth> fontWidthFromRawValue(std::string_view raw);
double fontWidthTrait(FontWidth width);

// Replaces the system fonts of all theme typography below the view that
// sets it: a system design or an installed family (by the name fontconfig
// knows it), in a width, every weight moved `weightShift` steps.
struct ThemeFontOverride {
  using Family = std::variant<SystemFontFace, std::string>;

  Family family = SystemFontFace::sfPro;
  FontWidth width = FontWidth::standard;
  int weightShift = 0;

  bool operator==(const ThemeFontOverride&) const = default;
};

// Feeds, in order: 0 and the system face's raw value, or 1 and the family
// name; the width's raw value; the weight shift.
std::size_t hashValue(const ThemeFontOverride& fontOverride);

// The designs of the system font.
enum class SystemFontDesign { standard, rounded, monospaced, serif };

// Which font to set a text in: a system font of a design, weight and width,
// or a face of an installed family; at a size in pixels.
struct FontChoice {
  SystemFontDesign design = SystemFontDesign::standard;
  FontWeight weight = FontWeight::regular;
  FontWidth width = FontWidth::standard;  // of the standard design only
  std::optional<FontFace> face;           // an installed face, in place of the system font
  double pixelSize = 13;

  bool operator==(const FontChoice&) const = default;
};

// Whether the override's face is monospaced: a system face exactly when it
// is sfMono, an installed family when the first of its faces is (not when
// it has none).
bool isMonospacedOverride(const ThemeFontOverride& fontOverride, FontFaceCache& faces);

// The font of a variant with no override: the system font of the size and
// weight, monospaced when asked, else serif when editorial.
FontChoice systemFontChoice(bool monospaced, bool editorial, double pixelSize, FontWeight weight);

// The font of a variant under an override: the shifted weight T; the
// monospaced system font when the variant asks for monospace and the
// override is not; for an installed family the face scoring lowest on
// |weight − T| + 10·|width − W| (the first listed on a tie), or the system
// font when the family has none; for a system face its design (the width
// applies to sfPro only).
FontChoice overrideFontChoice(bool monospacedVariant, const ThemeFontOverride& fontOverride, double pixelSize,
                              FontWeight weight, FontFaceCache& faces);

// The face of `faces` scoring lowest for the weight and width traits, or
// nothing when there are none.
const FontFace* bestFontFace(const std::vector<FontFace>& faces, double weightTrait, double widthTrait);

}  // namespace orlune

template <>
struct std::hash<orlune::ThemeFontOverride> {
  std::size_t operator()(const orlune::ThemeFontOverride& value) const noexcept {
    return orlune::hashValue(value);
  }
};
