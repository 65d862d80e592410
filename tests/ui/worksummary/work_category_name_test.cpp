#include "ui/worksummary/work_category_name.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(WorkCategoryName, LooksUpTheThirtyStoredNamesOnly) {
  EXPECT_EQ(localizedWorkCategoryName("Project Management"), "Project Management");
  EXPECT_EQ(localizedWorkCategoryName("Web Browsing"), "Web Browsing");
  for (const char* other : {"development", "Other ", "", "Unknown"}) {
    EXPECT_EQ(localizedWorkCategoryName(other), other);
  }
  Localizer german;
  german.addTranslation("work.category.projectManagement", "Projektmanagement");
  german.addTranslation("work.category.aiAssistant", "KI-Assistent");
  EXPECT_EQ(localizedWorkCategoryName("Project Management", german), "Projektmanagement");
  EXPECT_EQ(localizedWorkCategoryName("AI Assistant", german), "KI-Assistent");
  EXPECT_EQ(localizedWorkCategoryName("Design", german), "Design");
  // The lookup goes by the stored name, never by the translation.
  EXPECT_EQ(localizedWorkCategoryName("Projektmanagement", german), "Projektmanagement");
}

}  // namespace
}  // namespace orlune
