#pragma once

#include <string>
#include <string_view>

namespace orlune {

// Text prepared for matching without regard to letter case or accents, the
// same in every locale: decomposed (NFD), combining marks (category Mn)
// dropped, case-folded in full ("ß" → "ss", "ﬁ" → "fi", "İ" → "i"), and
// recomposed (NFC). Hangul and other scripts without combining marks keep
// their letters. Folding a folded text changes nothing; invalid UTF-8 is
// repaired first.
std::string foldedForSearch(std::string_view text);

}  // namespace orlune
