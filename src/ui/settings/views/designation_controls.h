#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "model/streams/designation_candidate.h"
#include "ui/components/views/control_pill.h"
#include "ui/settings/views/designation_menu.h"

class QPushButton;
class QVBoxLayout;

namespace orlune {

class AppIconView;
class ClampedText;

// The pill "Category" with every choosable category, shown by its
// localised name; a category outside the list (such as "Other") shows by
// its name with no entry checked. Announces the stored name chosen.
class CategoryMenu : public ControlPill {
  Q_OBJECT

 public:
  CategoryMenu(LiveTheme& theme, const Localizer& localizer, const std::string& selection,
               QWidget* parent = nullptr);
  void setSelection(const std::string& selection);

 Q_SIGNALS:
  void categoryChosen(const QString& category);

 private:
  const Localizer& localizer_;
};

// A 16-pixel glyph drawn in a text colour (a calendar, a folder).
class GlyphIcon : public QWidget {
  Q_OBJECT

 public:
  GlyphIcon(LiveTheme& theme, IconGlyph glyph, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {16, 16}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  IconGlyph glyph_;
};

// One line of text cut in the middle when it does not fit (a folder path).
class MiddleElidedText : public QWidget {
  Q_OBJECT

 public:
  MiddleElidedText(LiveTheme& theme, const QString& text, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  QString text_;
};

// One site, application or calendar of the Personal and work page: its
// icon, its name over its recent time, a category pill (sites and
// applications with a category, when asked for) and the designation pill.
// Both pills are reached with Tab and open with Space; a screen reader
// hears the row as the name and the time line.
class DesignationCandidateRow : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    DesignationCandidate candidate;
    std::optional<Designation> selection;
    QPixmap favicon;
    QPixmap appIcon;
    bool offersCategory = true;  // false: no category pill whatever the candidate
  };

  DesignationCandidateRow(LiveTheme& theme, const Localizer& localizer, Inputs inputs,
                          QWidget* parent = nullptr);

  DesignationMenu* designationMenu() const { return designation_; }
  CategoryMenu* categoryMenu() const { return category_; }  // null without one
  AppIconView* appIcon() const { return icon_; }            // null for a calendar
  const DesignationCandidate& candidate() const { return candidate_; }

 Q_SIGNALS:
  void designationChosen(std::optional<orlune::Designation> designation);
  void categoryChosen(const QString& category);

 private:
  DesignationCandidate candidate_;
  AppIconView* icon_ = nullptr;
  CategoryMenu* category_ = nullptr;
  DesignationMenu* designation_ = nullptr;
};

// The personal folders: a row with "Add Folder…", then the folders (name
// over the path with "~" for home, cut in the middle) each with "Remove",
// or "No personal folders.".
class PersonalFoldersField : public QWidget {
  Q_OBJECT

 public:
  PersonalFoldersField(LiveTheme& theme, const Localizer& localizer, QWidget* parent = nullptr);

  // Shows the stored folders, in their order.
  void setFolders(const std::vector<std::string>& folders);
  QPushButton* addButton() const { return add_; }
  // The Remove buttons, in the folders' order.
  std::vector<QAbstractButton*> removeButtons() const;

 Q_SIGNALS:
  void addRequested();
  void removeRequested(const QString& path);

 private:
  LiveTheme& theme_;
  const Localizer& localizer_;
  QPushButton* add_;
  QWidget* list_;
  QVBoxLayout* listLayout_;
  std::vector<std::string> folders_;
  std::vector<QAbstractButton*> removes_;
};

}  // namespace orlune
