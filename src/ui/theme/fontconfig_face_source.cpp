#include "ui/theme/fontconfig_face_source.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <memory>
#include <utility>

namespace orlune {

namespace {

struct TraitPoint {
  double from;
  double trait;
};

// fontconfig's named weights and the traits of the same names.
constexpr std::array<TraitPoint, 10> kFontconfigWeightPoints{{
    {FC_WEIGHT_THIN, -0.8},        // 0: CSS 100, ultra light
    {FC_WEIGHT_EXTRALIGHT, -0.6},  // 40: CSS 200, thin
    {FC_WEIGHT_LIGHT, -0.4},       // 50: CSS 300
    {FC_WEIGHT_REGULAR, 0.0},      // 80: CSS 400 (book 75 lies just below)
    {FC_WEIGHT_MEDIUM, 0.23},      // 100
    {FC_WEIGHT_DEMIBOLD, 0.3},     // 180: semibold
    {FC_WEIGHT_BOLD, 0.4},         // 200
    {FC_WEIGHT_EXTRABOLD, 0.56},   // 205: heavy
    {FC_WEIGHT_BLACK, 0.62},       // 210
    {FC_WEIGHT_EXTRABLACK, 0.62},  // 215
}};

// fontconfig's named widths: condensed −0.2, compressed (ultra condensed)
// −0.4, expanded 0.2.
constexpr std::array<TraitPoint, 5> kFontconfigWidthPoints{{
    {FC_WIDTH_ULTRACONDENSED, -0.4},  // 50
    {FC_WIDTH_CONDENSED, -0.2},       // 75
    {FC_WIDTH_NORMAL, 0.0},           // 100
    {FC_WIDTH_EXPANDED, 0.2},         // 125
    {FC_WIDTH_ULTRAEXPANDED, 0.4},    // 200
}};

template <std::size_t N>
double fontconfigInterpolate(const std::array<TraitPoint, N>& points, double value) {
  if (value <= points.front().from) return points.front().trait;
  for (std::size_t i = 1; i < N; ++i) {
    if (value <= points[i].from) {
      const auto& a = points[i - 1];
      const auto& b = points[i];
      return a.trait + (b.trait - a.trait) * (value - a.from) / (b.from - a.from);
    }
  }
  return points.back().trait;
}

struct FontconfigPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontconfigObjectSetDeleter {
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontconfigFontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

std::string fontconfigString(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

}  // namespace

double fontconfigWeightTrait(double fcWeight) {
  return fontconfigInterpolate(kFontconfigWeightPoints, fcWeight);
}

double fontconfigWidthTrait(double fcWidth) { return fontconfigInterpolate(kFontconfigWidthPoints, fcWidth); }

std::vector<FontFace> FontconfigFaceSource::faces(const std::string& family) const {
  std::vector<FontFace> out;
  if (family.empty()) return out;
  // The library's default configuration, loaded once and thread-safe.
  if (!FcInit()) return out;
  std::unique_ptr<FcPattern, FontconfigPatternDeleter> pattern(FcPatternCreate());
  if (!pattern) return out;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  std::unique_ptr<FcObjectSet, FontconfigObjectSetDeleter> objects(FcObjectSetBuild(
      FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_WIDTH, FC_SLANT, FC_SPACING, nullptr));
  std::unique_ptr<FcFontSet, FontconfigFontSetDeleter> set(FcFontList(nullptr, pattern.get(), objects.get()));
  if (!set) return out;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FontFace face;
    face.postScriptName = fontconfigString(font, FC_POSTSCRIPT_NAME);
    if (face.postScriptName.empty()) continue;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    if (slant != FC_SLANT_ROMAN) continue;
    double weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetDouble(font, FC_WEIGHT, 0, &weight) != FcResultMatch) {
      int whole = FC_WEIGHT_REGULAR;
      if (FcPatternGetInteger(font, FC_WEIGHT, 0, &whole) == FcResultMatch) weight = whole;
    }
    double width = FC_WIDTH_NORMAL;
    if (FcPatternGetDouble(font, FC_WIDTH, 0, &width) != FcResultMatch) {
      int whole = FC_WIDTH_NORMAL;
      if (FcPatternGetInteger(font, FC_WIDTH, 0, &whole) == FcResultMatch) width = whole;
    }
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    face.weight = fontconfigWeightTrait(weight);
    face.width = fontconfigWidthTrait(width);
    face.isMonospaced = spacing == FC_MONO || spacing == FC_CHARCELL;
    face.family = fontconfigString(font, FC_FAMILY);
    face.style = fontconfigString(font, FC_STYLE);
    out.push_back(std::move(face));
  }
  return out;
}

}  // namespace orlune
