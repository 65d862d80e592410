#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "ui/theme/font_weight.h"
#include "ui/theme/theme_color.h"

namespace orlune {

// The text styles whose text-size scaling a variant follows.
enum class TextStyle {
  largeTitle,
  title,
  title2,
  title3,
  headline,
  subheadline,
  body,
  callout,
  footnote,
  caption,
  caption2
};

// How a kind of text is set: sizes in pixels at the default text size.
struct TypographyVariant {
  double size = 13;
  FontWeight weight = FontWeight::regular;
  double lineHeight = 19;  // the distance between baselines aimed at, at `size`
  double tracking = 0;     // letter spacing in pixels, never scaled
  bool monospaced = false;
  bool editorial = false;  // the serif design, unless monospaced
  TextStyle relativeTo = TextStyle::body;

  bool operator==(const TypographyVariant&) const = default;
};

namespace typography {

using W = FontWeight;
using S = TextStyle;

inline constexpr TypographyVariant displayEditorial{32, W::regular, 36, -0.36, false, true, S::largeTitle};
inline constexpr TypographyVariant display{32, W::regular, 36, -0.36, false, false, S::largeTitle};
inline constexpr TypographyVariant title{28, W::semibold, 34, -0.34, false, true, S::title};
inline constexpr TypographyVariant title2{22, W::medium, 26, -0.26, false, true, S::title2};
inline constexpr TypographyVariant headline{17, W::semibold, 23, -0.14, false, false, S::headline};
inline constexpr TypographyVariant subheadline{15, W::regular, 19, -0.08, false, false, S::headline};
inline constexpr TypographyVariant navigation{15, W::medium, 19, 0.45, false, false, S::headline};
inline constexpr TypographyVariant bodyEditorial{15, W::regular, 23, -0.08, false, true, S::body};
inline constexpr TypographyVariant body{13, W::regular, 19, 0, false, false, S::body};
inline constexpr TypographyVariant bodyStrong{13, W::semibold, 19, -0.02, false, false, S::body};
inline constexpr TypographyVariant caption{12, W::regular, 16, 0, false, false, S::caption};
inline constexpr TypographyVariant captionStrong{12, W::medium, 16, 0, false, false, S::caption};
inline constexpr TypographyVariant label{10, W::medium, 13, 0.45, false, false, S::caption2};
inline constexpr TypographyVariant labelStrong{10, W::bold, 13, 0.45, false, false, S::caption2};
// The day page's copy of bodyStrong.
inline constexpr TypographyVariant dayBodyStrong = bodyStrong;

struct NamedVariant {
  std::string_view name;
  TypographyVariant variant;
};

// The fourteen named variants, in order.
inline constexpr std::array<NamedVariant, 14> kNamedVariants{{
    {"displayEditorial", displayEditorial},
    {"display", display},
    {"title", title},
    {"title2", title2},
    {"headline", headline},
    {"subheadline", subheadline},
    {"navigation", navigation},
    {"bodyEditorial", bodyEditorial},
    {"body", body},
    {"bodyStrong", bodyStrong},
    {"caption", caption},
    {"captionStrong", captionStrong},
    {"label", label},
    {"labelStrong", labelStrong},
}};

}  // namespace typography

// The colour roles of text, in order.
enum class TextRole { primary, secondary, tertiary, quaternary };

// The colour of a role, with or without increased contrast.
ColorRef textRoleColor(TextRole role, bool increasedContrast);

// The colour-scheme contrast a view asks for, or the system gives.
enum class ColorSchemeContrast { standard, increased };

// Increased contrast is in effect when the override says so or, without an
// override, when the system's contrast is increased.
bool isIncreasedContrast(std::optional<ColorSchemeContrast> contrastOverride, ColorSchemeContrast system);

// A scale a user or an ancestor sets: a value that is not a positive
// finite number counts as 1.
double usableTextScale(double scale);

// The size S of a variant's text: its size times the desktop's text scale
// times the preview scale.
double scaledFontSize(const TypographyVariant& variant, double textScale, double previewScale);

// How much the text scale and the preview scale enlarge text relative to
// the design sizes; 1 at the defaults.
double textScaleFactor(double textScale, double previewScale);

// The baseline distance a variant aims at when set at size S.
double targetLineHeight(const TypographyVariant& variant, double scaledSize);

// The extra spacing between lines that brings the font's natural line
// height N (ascent + descent + leading) to the target at size S; never
// negative, 0 for a variant of size 0.
double typographyLineSpacing(const TypographyVariant& variant, double scaledSize, double naturalLineHeight);

// Where a text's first baseline lies in an icon of height `contentHeight`
// so that the icon's middle is half the cap height C above that baseline:
// (C + height) / 2 from the icon's top.
double iconCapHeightBaseline(double capHeight, double contentHeight);

// The cap-top alignment guide of a text: its first baseline − C − inset,
// from its top. Views that set no guide align by their top (0).
double capTopGuide(double firstBaseline, double capHeight, double inset);

}  // namespace orlune
