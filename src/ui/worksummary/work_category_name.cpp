#include "ui/worksummary/work_category_name.h"

#include <array>

namespace orlune {

namespace {

constexpr std::string_view kWorkCategoryNameComment = "WORK Tool Category name";

// In the order of the categories; key, then the stored (English) name.
constexpr std::array<LocalizedString, 30> kWorkCategoryNames = {{
    {"work.category.development", "Development", kWorkCategoryNameComment},
    {"work.category.design", "Design", kWorkCategoryNameComment},
    {"work.category.documentation", "Documentation", kWorkCategoryNameComment},
    {"work.category.communication", "Communication", kWorkCategoryNameComment},
    {"work.category.projectManagement", "Project Management", kWorkCategoryNameComment},
    {"work.category.reference", "Reference", kWorkCategoryNameComment},
    {"work.category.aiAssistant", "AI Assistant", kWorkCategoryNameComment},
    {"work.category.audio", "Audio", kWorkCategoryNameComment},
    {"work.category.socialMedia", "Social Media", kWorkCategoryNameComment},
    {"work.category.news", "News", kWorkCategoryNameComment},
    {"work.category.communities", "Communities", kWorkCategoryNameComment},
    {"work.category.shopping", "Shopping", kWorkCategoryNameComment},
    {"work.category.gaming", "Gaming", kWorkCategoryNameComment},
    {"work.category.video", "Video", kWorkCategoryNameComment},
    {"work.category.system", "System", kWorkCategoryNameComment},
    {"work.category.personal", "Personal", kWorkCategoryNameComment},
    {"work.category.work", "Work", kWorkCategoryNameComment},
    {"work.category.health", "Health", kWorkCategoryNameComment},
    {"work.category.finances", "Finances", kWorkCategoryNameComment},
    {"work.category.travel", "Travel", kWorkCategoryNameComment},
    {"work.category.meetings", "Meetings", kWorkCategoryNameComment},
    {"work.category.technology", "Technology", kWorkCategoryNameComment},
    {"work.category.sports", "Sports", kWorkCategoryNameComment},
    {"work.category.music", "Music", kWorkCategoryNameComment},
    {"work.category.entertainment", "Entertainment", kWorkCategoryNameComment},
    {"work.category.science", "Science", kWorkCategoryNameComment},
    {"work.category.arts", "Arts", kWorkCategoryNameComment},
    {"work.category.culture", "Culture", kWorkCategoryNameComment},
    {"work.category.webBrowsing", "Web Browsing", kWorkCategoryNameComment},
    {"work.category.other", "Other", kWorkCategoryNameComment},
}};

}  // namespace

std::string localizedWorkCategoryName(std::string_view name, const Localizer& localizer) {
  for (const LocalizedString& entry : kWorkCategoryNames) {
    if (entry.englishDefault == name) return localizer.text(entry);
  }
  return std::string(name);
}

}  // namespace orlune
