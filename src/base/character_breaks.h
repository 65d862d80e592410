#pragma once

#include <unicode/brkiter.h>

namespace orlune {

// The grapheme-cluster break iterator of the root locale, one per thread
// (creating one costs far more than using it); nullptr if ICU cannot make
// one. Include only from .cpp files: this header brings ICU.
icu::BreakIterator* threadCharacterBreakIterator();

}  // namespace orlune
