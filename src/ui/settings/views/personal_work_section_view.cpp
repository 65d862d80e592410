#include "ui/settings/views/personal_work_section_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/serial_executor.h"
#include "model/streams/candidate_category_filing.h"
#include "ui/components/views/clamped_text.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/components/views/long_list_column.h"
#include "ui/components/views/plain_link_button.h"
#include "ui/components/views/theme_control_style.h"
#include "ui/settings/designation_row_texts.h"
#include "ui/settings/views/designation_controls.h"
#include "ui/settings/views/settings_failure_log.h"
#include "ui/settings/views/settings_form.h"
#include "ui/settings/views/settings_text.h"
#include "ui/theme/typography.h"

namespace orlune {

namespace {

constexpr int kSearchFieldWidth = 220;

// Secondary body text indented like the rows.
QWidget* messageLine(LiveTheme& theme, const QString& text, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* inset = new QVBoxLayout(line);
  inset->setContentsMargins(16, 4, 16, 8);
  auto* label = new ClampedText(theme, typography::body, TextRole::secondary, 3, line);
  label->setText(text);
  inset->addWidget(label);
  return line;
}

std::optional<Designation> storedDesignation(const DesignationOverrides& overrides,
                                             const DesignationCandidate& candidate) {
  const std::map<std::string, Designation>* map = &overrides.sites;
  if (candidate.kind == DesignationOverrides::Kind::app) map = &overrides.apps;
  if (candidate.kind == DesignationOverrides::Kind::calendar) map = &overrides.calendars;
  const auto found = map->find(candidate.key);
  if (found == map->end()) return std::nullopt;
  return found->second;
}

}  // namespace

PersonalWorkSectionView::PersonalWorkSectionView(Inputs inputs, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)), self_(std::make_shared<PersonalWorkSectionView*>(this)) {
  using namespace personal_work_texts;
  const Localizer& l = in_.localizer;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* card = new SettingsFieldSet(in_.theme, this);
  layout->addWidget(card);
  search_ = new QLineEdit;
  search_->setFixedWidth(kSearchFieldWidth);
  search_->setPlaceholderText(settingsText(l.text(kSearchPlaceholder)));
  useThemeControlStyle(*search_, in_.theme);
  search_->setClearButtonEnabled(true);
  card->addRow(new SettingsField(in_.theme, settingsText(l.text(kWhatCountsAsPersonal)),
                                 settingsText(l.text(kDescription)), search_, card));
  lists_ = new LongListColumn(card);
  listsLayout_ = new QVBoxLayout(lists_);
  listsLayout_->setContentsMargins(0, 0, 0, 8);
  listsLayout_->setSpacing(0);
  card->addRow(lists_);
  card->addDivider();
  folders_ = new PersonalFoldersField(in_.theme, l, card);
  card->addRow(folders_);
  layout->addStretch(1);

  connect(search_, &QLineEdit::textChanged, this, [this] { rebuildLists(); });
  connect(folders_, &PersonalFoldersField::addRequested, this, [this] { addFolders(); });
  connect(folders_, &PersonalFoldersField::removeRequested, this, [this](const QString& path) {
    DesignationStore* store = &in_.store;
    const std::string folder = path.toStdString();
    in_.write([store, folder] { store->removePersonalFolder(folder); },
              logSettingsFailure(in_.logger, "personal folder could not be removed"));
  });
  observer_ = in_.store.addObserver([this] { follow(); });
  follow();
}

PersonalWorkSectionView::~PersonalWorkSectionView() {
  *self_ = nullptr;
  in_.store.removeObserver(observer_);
  in_.store.stop();
}

void PersonalWorkSectionView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  in_.store.startOffMain(in_.queue);
}

void PersonalWorkSectionView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  in_.store.stop();
}

void PersonalWorkSectionView::follow() {
  const DesignationStore::State& state = in_.store.state();
  folders_->setFolders(state.overrides.personalFolders);
  if (state.candidates == indexed_ && state.overrides == shownOverrides_ && !listsLayout_->isEmpty()) return;
  if (state.candidates != indexed_) {
    indexed_ = state.candidates;
    index_ = CandidateSearchIndex(indexed_);
  }
  shownOverrides_ = state.overrides;
  rebuildLists();
}

void PersonalWorkSectionView::rebuildLists() {
  using namespace personal_work_texts;
  const Localizer& l = in_.localizer;
  // Rows are rebuilt from the store; their widgets go once control returns
  // (a pill may be announcing the choice that led here), and only after the
  // keyboard has moved to the same row's control among the new ones: hiding
  // the focused pill first would send focus along the window to the rail.
  std::vector<QWidget*> old;
  for (QObject* child : lists_->children()) {
    if (auto* widget = qobject_cast<QWidget*>(child)) old.push_back(widget);
  }
  std::optional<std::string> focusedRow;
  bool focusedCategory = false;
  if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && lists_->isAncestorOf(focus)) {
    for (DesignationCandidateRow* row : rows_) {
      if (!row->isAncestorOf(focus)) continue;
      focusedRow = row->candidate().id();
      focusedCategory = row->categoryMenu() != nullptr &&
                        (focus == row->categoryMenu() || row->categoryMenu()->isAncestorOf(focus));
    }
  }
  const auto dropOld = [&old, &focusedRow, this, &focusedCategory] {
    if (focusedRow) {
      for (DesignationCandidateRow* row : rows_) {
        if (row->candidate().id() != *focusedRow) continue;
        QWidget* target = focusedCategory && row->categoryMenu() != nullptr
                              ? static_cast<QWidget*>(row->categoryMenu())
                              : static_cast<QWidget*>(row->designationMenu());
        if (target != nullptr) target->setFocus(Qt::OtherFocusReason);
      }
    }
    for (QWidget* widget : old) {
      widget->hide();
      widget->deleteLater();
    }
  };
  while (QLayoutItem* item = listsLayout_->takeAt(0)) delete item;
  rows_.clear();
  showAll_.clear();

  const PersonalWorkLists lists =
      personalWorkLists(indexed_, index_, search_->text().toStdString(), expanded_);
  if (lists.message != PersonalWorkMessage::none) {
    const LocalizedString& text =
        lists.message == PersonalWorkMessage::nothingRecorded ? kNothingRecorded : kNothingMatches;
    listsLayout_->addWidget(messageLine(in_.theme, settingsText(l.text(text)), lists_));
    dropOld();
    return;
  }
  for (const CandidateList& list : lists.lists) {
    auto* headingRow = new QWidget(lists_);
    auto* headingInset = new QVBoxLayout(headingRow);
    headingInset->setContentsMargins(16, 8, 16, 4);
    auto* heading = new ClampedText(in_.theme, typography::bodyStrong, TextRole::primary, 1, headingRow);
    heading->setText(settingsText(l.text(candidateListHeading(list.kind))));
    heading->setHeading(true);
    headingInset->addWidget(heading);
    listsLayout_->addWidget(headingRow);
    for (const std::size_t i : list.rows) {
      const DesignationCandidate& candidate = indexed_[i];
      DesignationCandidateRow::Inputs row{
          candidate, storedDesignation(shownOverrides_, candidate), {}, {}, in_.filing != nullptr};
      if (in_.icons != nullptr && candidate.kind == DesignationOverrides::Kind::site) {
        row.favicon = in_.icons->siteIcon(candidate.key);
      } else if (in_.icons != nullptr && candidate.kind == DesignationOverrides::Kind::app) {
        row.appIcon = in_.icons->applicationIcon(candidate.key);
      }
      auto* widget = new DesignationCandidateRow(in_.theme, l, std::move(row), lists_);
      connect(widget, &DesignationCandidateRow::designationChosen, this,
              [this, candidate](std::optional<Designation> d) { chooseDesignation(candidate, d); });
      connect(
          widget, &DesignationCandidateRow::categoryChosen, this,
          [this, candidate](const QString& category) { chooseCategory(candidate, category.toStdString()); });
      listsLayout_->addWidget(widget);
      rows_.push_back(widget);
    }
    if (list.showsAllButton()) {
      const std::string text = l.format(kShowAll, {static_cast<std::int64_t>(list.total)});
      auto* button = new PlainLinkButton(in_.theme, {typography::body, TextRole::secondary, {}, {}, 4},
                                         settingsText(text), lists_);
      showAll_.push_back(button);
      const auto kind = list.kind;
      connect(button, &QAbstractButton::clicked, this, [this, kind] {
        expanded_.insert(kind);
        rebuildLists();
      });
      auto* inset = new QHBoxLayout;
      inset->setContentsMargins(16, 4, 16, 4);
      inset->addWidget(button);
      inset->addStretch(1);
      listsLayout_->addLayout(inset);
    }
  }
  dropOld();
}

void PersonalWorkSectionView::chooseDesignation(const DesignationCandidate& candidate,
                                                std::optional<Designation> designation) {
  DesignationStore* store = &in_.store;
  const auto kind = candidate.kind;
  const std::string key = candidate.key;
  in_.write([store, designation, kind, key] { store->setDesignation(designation, kind, key); },
            [this, weak = std::weak_ptr<PersonalWorkSectionView*>(self_)](bool stored) {
              auto self = weak.lock();
              if (!self || *self == nullptr) return;
              logSettingsFailure(in_.logger, "designation could not be stored")(stored);
              // The pill shows what is stored: put it back after a failure.
              if (!stored) rebuildLists();
            });
}

void PersonalWorkSectionView::chooseCategory(const DesignationCandidate& candidate,
                                             const std::string& category) {
  if (in_.filing == nullptr || candidate.kind == DesignationOverrides::Kind::calendar) return;
  CandidateCategoryFiling* filing = in_.filing;
  in_.write(
      [filing, candidate, category] {
        if (candidate.kind == DesignationOverrides::Kind::site) {
          filing->fileSite(candidate.key, category);
        } else {
          filing->fileApplication(candidate.name.value_or(candidate.key), candidate.key, category);
        }
      },
      [this, weak = std::weak_ptr<PersonalWorkSectionView*>(self_), id = candidate.id(),
       category](bool stored) {
        auto self = weak.lock();
        if (!self || *self == nullptr) return;
        logSettingsFailure(in_.logger, "category could not be stored")(stored);
        if (!stored) {
          rebuildLists();
          return;
        }
        DesignationStore::State next = in_.store.state();
        for (DesignationCandidate& c : next.candidates) {
          if (c.id() == id) c.category = category;
        }
        in_.store.setState(std::move(next));
      });
}

void PersonalWorkSectionView::addFolders() {
  if (!in_.chooseFolders) return;
  using namespace designation_texts;
  in_.chooseFolders(
      this, settingsText(in_.localizer.text(kPersonalFolders)), settingsText(in_.localizer.text(kAdd)),
      [weak = std::weak_ptr<PersonalWorkSectionView*>(self_)](QStringList paths) {
        auto self = weak.lock();
        if (!self || *self == nullptr) return;
        PersonalWorkSectionView* view = *self;
        DesignationStore* store = &view->in_.store;
        // One write per folder; a failure does not stop the next.
        for (const QString& path : paths) {
          const std::string folder = path.toStdString();
          view->in_.write([store, folder] { (void)store->addPersonalFolder(folder); },
                          logSettingsFailure(view->in_.logger, "personal folder could not be added"));
        }
      });
}

}  // namespace orlune
