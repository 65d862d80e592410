#include "model/streams/file_browser_order.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

namespace orlune {

struct FileBrowserOrder::Impl {
  std::unique_ptr<icu::Collator> collator;
};

FileBrowserOrder::FileBrowserOrder() : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  // The POSIX locale ("C") orders by code unit with case first; the root
  // order is what a person expects there.
  icu::Locale locale = icu::Locale::getDefault();
  if (std::string_view(locale.getVariant()) == "POSIX") locale = icu::Locale::getRoot();
  impl_->collator.reset(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status)) {
    impl_->collator.reset();
    return;
  }
  impl_->collator->setStrength(icu::Collator::SECONDARY);
  impl_->collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
  if (U_FAILURE(status)) impl_->collator.reset();
}

FileBrowserOrder::~FileBrowserOrder() = default;

int FileBrowserOrder::compare(std::string_view a, std::string_view b) const {
  if (impl_->collator) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        impl_->collator->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                                     icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
    if (U_SUCCESS(status)) return static_cast<int>(result);
  }
  return a.compare(b);
}

}  // namespace orlune
