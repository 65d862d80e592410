#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orlune {

class CategoryOverrideStore;
class DatabaseQueue;
class DerivedDayWriters;
class Calendar;

// Files a designation candidate under a category: stores the category
// override and re-files the stored blocks it affects. Throws the database
// error.
class CandidateCategoryFiling {
 public:
  virtual ~CandidateCategoryFiling() = default;
  // The site category override domain → category, and the site's blocks.
  virtual void fileSite(const std::string& domain, const std::string& category) = 0;
  // The application override for the name and every name the bundle
  // identifier was recorded under, and those applications' blocks.
  virtual void fileApplication(const std::string& appName, const std::string& bundleID,
                               const std::string& category) = 0;
};

// The filing through the stored category overrides: a site's override and
// its re-filed blocks in one write; an application through the category
// override store.
class StoredCategoryFiling final : public CandidateCategoryFiling {
 public:
  StoredCategoryFiling(DatabaseQueue& database, const CategoryOverrideStore& overrides,
                       DerivedDayWriters& writers, std::function<std::int64_t()> nowMs,
                       std::function<Calendar()> currentCalendar);

  void fileSite(const std::string& domain, const std::string& category) override;
  void fileApplication(const std::string& appName, const std::string& bundleID,
                       const std::string& category) override;

 private:
  DatabaseQueue& database_;
  const CategoryOverrideStore& overrides_;
  DerivedDayWriters& writers_;
  std::function<std::int64_t()> nowMs_;
  std::function<Calendar()> currentCalendar_;
};

}  // namespace orlune
