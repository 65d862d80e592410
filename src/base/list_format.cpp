#include "base/list_format.h"

#include <unicode/listformatter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace orlune {

namespace {

// One formatter per thread, remade when the locale changes: making one
// costs far more than joining with it.
struct CachedListFormatter {
  std::string locale;
  std::unique_ptr<icu::ListFormatter> formatter;
};

icu::ListFormatter* listFormatterFor(std::string_view locale) {
  thread_local CachedListFormatter cached;
  if (cached.formatter && cached.locale == locale) return cached.formatter.get();
  cached.formatter.reset();
  const std::string name(locale);
  const icu::Locale icuLocale = name.empty() ? icu::Locale::getDefault() : icu::Locale(name.c_str());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::ListFormatter> formatter(
      icu::ListFormatter::createInstance(icuLocale, ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
  if (U_FAILURE(status) || !formatter) return nullptr;
  cached.locale = name;
  cached.formatter = std::move(formatter);
  return cached.formatter.get();
}

std::string plainJoinedList(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += ", ";
    joined += item;
  }
  return joined;
}

}  // namespace

std::string joinedListText(const std::vector<std::string>& items, std::string_view locale) {
  if (items.empty()) return {};
  if (items.size() == 1) return items.front();
  icu::ListFormatter* formatter = listFormatterFor(locale);
  if (formatter == nullptr) return plainJoinedList(items);
  std::vector<icu::UnicodeString> texts;
  texts.reserve(items.size());
  for (const std::string& item : items) texts.push_back(icu::UnicodeString::fromUTF8(item));
  icu::UnicodeString joined;
  UErrorCode status = U_ZERO_ERROR;
  formatter->format(texts.data(), static_cast<int32_t>(texts.size()), joined, status);
  if (U_FAILURE(status)) return plainJoinedList(items);
  std::string out;
  joined.toUTF8String(out);
  return out;
}

}  // namespace orlune
