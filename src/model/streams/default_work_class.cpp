#include "model/streams/default_work_class.h"

#include "things/personal_phrases.h"

namespace orlune {

namespace {

// The categories whose text never makes an activity personal.
bool isWorkTextCategory(Category category) {
  switch (category) {
    case Category::development:
    case Category::design:
    case Category::documentation:
    case Category::communication:
    case Category::projectManagement:
    case Category::aiAssistant:
    case Category::system:
    case Category::work:
    case Category::meetings:
      return true;
    default:
      return false;
  }
}

WorkClass categoryDefaultWorkClass(Category category) {
  switch (category) {
    case Category::development:
    case Category::design:
    case Category::documentation:
    case Category::communication:
    case Category::projectManagement:
    case Category::reference:
    case Category::aiAssistant:
    case Category::system:
    case Category::work:
    case Category::meetings:
      return WorkClass::work;
    case Category::news:
    case Category::shopping:
    case Category::gaming:
    case Category::personal:
    case Category::health:
    case Category::finances:
    case Category::travel:
    case Category::technology:
    case Category::sports:
      return WorkClass::personal;
    default:
      return WorkClass::unknown;
  }
}

}  // namespace

WorkClass defaultWorkClass(Category category, std::optional<std::string_view> text,
                           std::optional<std::string_view> documentPath) {
  if (!isWorkTextCategory(category) && text && containsPersonalPhrase(*text)) return WorkClass::personal;
  if (documentPath && pathLooksPersonal(*documentPath)) return WorkClass::personal;
  return categoryDefaultWorkClass(category);
}

}  // namespace orlune
