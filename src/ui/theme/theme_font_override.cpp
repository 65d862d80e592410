#include "ui/theme/theme_font_override.h"

#include <cmath>
#include <functional>

#include "ui/theme/font_face_cache.h"

namespace orlune {

std::string_view systemFontFaceRawValue(SystemFontFace face) {
  switch (face) {
    case SystemFontFace::sfPro:
      return "sfPro";
    case SystemFontFace::sfProRounded:
      return "sfProRounded";
    case SystemFontFace::sfMono:
      return "sfMono";
    case SystemFontFace::newYork:
      return "newYork";
  }
  return "sfPro";
}

std::optional<SystemFontFace> systemFontFaceFromRawValue(std::string_view raw) {
  for (const SystemFontFace face : kAllSystemFontFaces) {
    if (systemFontFaceRawValue(face) == raw) return face;
  }
  return std::nullopt;
}

std::string_view fontWidthRawValue(FontWidth width) {
  switch (width) {
    case FontWidth::standard:
      return "standard";
    case FontWidth::condensed:
      return "condensed";
    case FontWidth::compressed:
      return "compressed";
    case FontWidth::expanded:
      return "expanded";
  }
  return "standard";
}

std::optional<FontWidth> fontWidthFromRawValue(std::string_view raw) {
  for (const FontWidth width : kAllFontWidths) {
    if (fontWidthRawValue(width) == raw) return width;
  }
  return std::nullopt;
}

double fontWidthTrait(FontWidth width) {
  switch (width) {
    case FontWidth::standard:
      return 0.0;
    case FontWidth::condensed:
      return -0.2;
    case FontWidth::compressed:
      return -0.4;
    case FontWidth::expanded:
      return 0.2;
  }
  return 0.0;
}

std::size_t hashValue(const ThemeFontOverride& fontOverride) {
  std::size_t seed = 0;
  const auto feed = [&](std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  };
  if (const auto* face = std::get_if<SystemFontFace>(&fontOverride.family)) {
    feed(0);
    feed(std::hash<std::string_view>{}(systemFontFaceRawValue(*face)));
  } else {
    feed(1);
    feed(std::hash<std::string>{}(std::get<std::string>(fontOverride.family)));
  }
  feed(std::hash<std::string_view>{}(fontWidthRawValue(fontOverride.width)));
  feed(std::hash<int>{}(fontOverride.weightShift));
  return seed;
}

bool isMonospacedOverride(const ThemeFontOverride& fontOverride, FontFaceCache& faces) {
  if (const auto* face = std::get_if<SystemFontFace>(&fontOverride.family))
    return *face == SystemFontFace::sfMono;
  const auto& listed = faces.faces(std::get<std::string>(fontOverride.family));
  return !listed.empty() && listed.front().isMonospaced;
}

FontChoice systemFontChoice(bool monospaced, bool editorial, double pixelSize, FontWeight weight) {
  FontChoice choice;
  choice.design = monospaced  ? SystemFontDesign::monospaced
                  : editorial ? SystemFontDesign::serif
                              : SystemFontDesign::standard;
  choice.weight = weight;
  choice.pixelSize = pixelSize;
  return choice;
}

const FontFace* bestFontFace(const std::vector<FontFace>& faces, double weightTrait, double widthTrait) {
  const FontFace* best = nullptr;
  double bestScore = 0;
  for (const FontFace& face : faces) {
    const double score = std::abs(face.weight - weightTrait) + 10 * std::abs(face.width - widthTrait);
    if (best == nullptr || score < bestScore) {
      best = &face;
      bestScore = score;
    }
  }
  return best;
}

FontChoice overrideFontChoice(bool monospacedVariant, const ThemeFontOverride& fontOverride, double pixelSize,
                              FontWeight weight, FontFaceCache& faces) {
  const FontWeight target = shiftedFontWeight(weight, fontOverride.weightShift);
  FontChoice choice = systemFontChoice(false, false, pixelSize, target);
  if (monospacedVariant && !isMonospacedOverride(fontOverride, faces)) {
    choice.design = SystemFontDesign::monospaced;
    return choice;
  }
  if (const auto* family = std::get_if<std::string>(&fontOverride.family)) {
    const auto& listed = faces.faces(*family);
    if (const FontFace* face =
            bestFontFace(listed, fontWeightTrait(target), fontWidthTrait(fontOverride.width))) {
      choice.face = *face;
    }
    return choice;
  }
  switch (std::get<SystemFontFace>(fontOverride.family)) {
    case SystemFontFace::sfPro:
      choice.width = fontOverride.width;
      break;
    case SystemFontFace::sfProRounded:
      choice.design = SystemFontDesign::rounded;
      break;
    case SystemFontFace::sfMono:
      choice.design = SystemFontDesign::monospaced;
      break;
    case SystemFontFace::newYork:
      choice.design = SystemFontDesign::serif;
      break;
  }
  return choice;
}

}  // namespace orlune
