// The scrubber on any bytes and limits: its output holds no control or
// format characters, at most the limit in scalars, no space or tab at
// either end, is never empty, and scrubbing it again changes nothing
// unless the first scrub cut the text.
#include <unicode/uchar.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/unicode_text.h"
#include "diagnostics/crash_text_scrub.h"

namespace {

void requireScrubbed(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t limit = 1 + ((static_cast<std::size_t>(data[0]) << 8 | data[1]) % 1100);
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  const auto scrubbed = orlune::scrubCrashText(text, limit);
  if (!scrubbed) return 0;
  requireScrubbed(!scrubbed->empty());
  requireScrubbed(orlune::isValidUtf8(*scrubbed));
  std::size_t scalars = 0;
  for (std::size_t offset = 0; offset < scrubbed->size(); ++scalars) {
    const char32_t c = orlune::decodeUtf8(*scrubbed, offset);
    const auto type = u_charType(static_cast<UChar32>(c));
    requireScrubbed(type != U_CONTROL_CHAR && type != U_FORMAT_CHAR);
  }
  requireScrubbed(scalars <= limit);
  for (const char end : {scrubbed->front(), scrubbed->back()}) requireScrubbed(end != ' ' && end != '\t');
  const bool cut = orlune::scrubCrashText(text, 1u << 30) != scrubbed;
  if (!cut) requireScrubbed(orlune::scrubCrashText(*scrubbed, limit) == scrubbed);
  return 0;
}
