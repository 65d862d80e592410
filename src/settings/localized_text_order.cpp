#include "settings/localized_text_order.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>

namespace orlune {

namespace {

icu::UnicodeString fromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

icu::UnicodeString folded(std::string_view text) {
  icu::UnicodeString out = fromUtf8(text);
  out.foldCase(U_FOLD_CASE_DEFAULT);
  return out;
}

}  // namespace

struct LocalizedCaseInsensitiveOrder::Impl {
  std::unique_ptr<icu::Collator> collator;
};

LocalizedCaseInsensitiveOrder::LocalizedCaseInsensitiveOrder(DigitRuns digits)
    : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  // The POSIX locale (LANG unset or "C") collates in ASCII order with case
  // as a primary difference; the root order is what a person expects there.
  icu::Locale locale = icu::Locale::getDefault();
  if (std::string_view(locale.getVariant()) == "POSIX") locale = icu::Locale::getRoot();
  impl_->collator.reset(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status)) {
    impl_->collator.reset();
    return;
  }
  impl_->collator->setStrength(icu::Collator::SECONDARY);
  if (digits == DigitRuns::byValue) {
    impl_->collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    if (U_FAILURE(status)) impl_->collator.reset();
  }
}

LocalizedCaseInsensitiveOrder::~LocalizedCaseInsensitiveOrder() = default;

int LocalizedCaseInsensitiveOrder::compare(std::string_view a, std::string_view b) const {
  if (impl_->collator) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        impl_->collator->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                                     icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
    if (U_SUCCESS(status)) return static_cast<int>(result);
  }
  return folded(a).compareCodePointOrder(folded(b));
}

std::string LocalizedCaseInsensitiveOrder::sortKey(std::string_view text) const {
  if (impl_->collator) {
    const icu::UnicodeString unicode = fromUtf8(text);
    std::string key(64, '\0');
    auto write = [&] {
      return impl_->collator->getSortKey(unicode, reinterpret_cast<std::uint8_t*>(key.data()),
                                         static_cast<std::int32_t>(key.size()));
    };
    std::int32_t length = write();
    if (length > static_cast<std::int32_t>(key.size())) {
      key.resize(static_cast<std::size_t>(length));
      length = write();
    }
    if (length > 0 && length <= static_cast<std::int32_t>(key.size())) {
      key.resize(static_cast<std::size_t>(length));
      return key;
    }
  }
  // Code-point order of the folded texts is their UTF-8 byte order.
  std::string out;
  folded(text).toUTF8String(out);
  return out;
}

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
  return folded(haystack).indexOf(folded(needle)) >= 0;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return folded(a) == folded(b); }

std::string caseFolded(std::string_view text) {
  std::string out;
  folded(text).toUTF8String(out);
  return out;
}

}  // namespace orlune
