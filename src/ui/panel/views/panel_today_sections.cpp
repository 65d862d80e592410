#include "ui/panel/views/panel_today_sections.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include "base/localization.h"
#include "ui/components/views/clamped_text.h"
#include "ui/panel/panel_work_bar.h"
#include "ui/panel/views/panel_line_button.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

constexpr LocalizedString kSectionTodaysWork{"Today's work", "Today's work", "Today panel section heading"};
constexpr LocalizedString kSectionPickBackUp{"Pick back up", "Pick back up", "Today panel section heading"};
constexpr LocalizedString kSectionOpensToday{
    "Opens today in History", "Opens today in History",
    "Today panel accessibility hint for a link into today's Day view"};
constexpr LocalizedString kSectionConnect{"Connect", "Connect",
                                          "Today panel Rest of today: opens the Calendar permission flow"};
constexpr LocalizedString kSectionThisWeek{"This week so far", "This week so far",
                                           "Today panel: the link to the week view"};
constexpr LocalizedString kSectionOpenWeekly{"Open weekly view", "Open weekly view",
                                             "Today panel: under the This week so far link"};
constexpr LocalizedString kSectionWeekLabel{
    "This week so far, %@", "This week so far, %@",
    "Today panel accessibility label for the week link. Placeholder: its visible text"};

QString sectionText(const LocalizedString& s) { return QString::fromStdString(Localizer{}.text(s)); }

ClampedText* sectionHeading(LiveTheme& theme, const LocalizedString& title, QWidget* parent) {
  auto* heading = new ClampedText(theme, typography::captionStrong, TextRole::secondary, 1, parent);
  heading->setText(sectionText(title));
  heading->setHeading(true);
  return heading;
}

}  // namespace

IconGlyph panelPickBackUpIcon(DaySnapshot::ResourceRef::Kind kind) {
  using K = DaySnapshot::ResourceRef::Kind;
  switch (kind) {
    case K::url:
      return IconGlyph::globe;
    case K::document:
    case K::issue:
    case K::pullRequest:
    case K::repository:
      return IconGlyph::fileText;
    case K::app:
      return IconGlyph::arrowUpRight;
  }
  return IconGlyph::arrowUpRight;
}

PanelWorkBar::PanelWorkBar(LiveTheme& theme, std::vector<TodayPanelSegment> segments, bool increasedContrast,
                           QWidget* parent)
    : QWidget(parent), theme_(theme), segments_(std::move(segments)), increasedContrast_(increasedContrast) {
  setFixedHeight(8);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanelWorkBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (const auto& piece : panelWorkBarPieces(segments_, width())) {
    if (piece.width <= 0) continue;
    painter.setBrush(theme_.color(panelMarkColor(piece.mark, increasedContrast_)));
    const double radius = std::min(4.0, piece.width / 2);
    painter.drawRoundedRect(QRectF(piece.x, 0, piece.width, kPanelWorkBarHeight), radius, 4);
  }
}

PanelTodaysWork::PanelTodaysWork(LiveTheme& theme, const TodayPanelPresentation& presentation,
                                 bool increasedContrast, Open open, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(sectionHeading(theme, kSectionTodaysWork, this));
  auto* bar = new PanelWorkBar(theme, presentation.segments(), increasedContrast, this);
  bar->setAccessibleName(QString::fromStdString(presentation.barAccessibilityLabel().value_or("")));
  layout->addWidget(bar);
  auto* list = new QVBoxLayout;
  list->setSpacing(0);
  for (const auto& row : presentation.rows()) {
    PanelLineContent content;
    content.mark = row.mark;
    content.title = QString::fromStdString(row.title);
    content.titleColor =
        row.titleTinted ? panelMarkColor(row.mark, increasedContrast) : ColorRef{ThemeColor::foreground, 1};
    content.detail = QString::fromStdString(row.detail.value_or(""));
    content.trailing = QString::fromStdString(row.duration);
    auto* button = new PanelLineButton(theme, content, this);
    button->setIncreasedContrast(increasedContrast);
    button->setAccessibleName(QString::fromStdString(row.accessibilityLabel));
    connect(button, &QAbstractButton::clicked, this, [open, destination = row.destination] {
      if (open) open(destination);
    });
    list->addWidget(button);
    rows_.push_back(button);
  }
  if (const auto text = presentation.everythingElseText()) {
    PanelLineContent content;
    content.title = QString::fromStdString(*text);
    content.titleVariant = typography::caption;
    content.titleColor = {ThemeColor::mutedInk, 1};
    content.trailingIcon = IconGlyph::arrowUpRight;
    content.iconFollowsTitle = true;
    content.spacing = 4;
    everythingElse_ = new PanelLineButton(theme, content, this);
    everythingElse_->setAccessibleName(content.title);
    everythingElse_->setAccessibleDescription(sectionText(kSectionOpensToday));
    connect(everythingElse_, &QAbstractButton::clicked, this, [open] {
      if (open) open(TodayPanelDestination::today());
    });
    list->addWidget(everythingElse_);
  }
  layout->addLayout(list);
  if (const auto note = presentation.noStreamsYetNote()) {
    auto* text = new ClampedText(theme, typography::caption, TextRole::secondary, 20, this);
    text->setText(QString::fromStdString(*note));
    layout->addWidget(text);
  }
}

PanelPickBackUp::PanelPickBackUp(LiveTheme& theme, const TodayPickBackUp& item, const std::string& detail,
                                 std::function<void()> open, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(sectionHeading(theme, kSectionPickBackUp, this));
  PanelLineContent content;
  content.leadingIcon = panelPickBackUpIcon(item.resource.kind);
  content.title = QString::fromStdString(item.title);
  content.detail = QString::fromStdString(detail);
  content.trailingIcon = IconGlyph::chevronRight;
  line_ = new PanelLineButton(theme, content, this);
  line_->setAccessibleName(content.title + QStringLiteral(", ") + content.detail);
  connect(line_, &QAbstractButton::clicked, this, [open = std::move(open)] {
    if (open) open();
  });
  layout->addWidget(line_);
}

PanelRestLineText::PanelRestLineText(LiveTheme& theme, TodayPanelRestLine line, QWidget* parent)
    : QWidget(parent), theme_(theme), line_(std::move(line)) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QString PanelRestLineText::text() const {
  QString out = QString::fromStdString(line_.lead.value_or(""));
  if (line_.lead && line_.detail) out += QLatin1Char(' ');
  out += QString::fromStdString(line_.detail.value_or(""));
  return out;
}

int PanelRestLineText::lineCount(int width) const {
  QTextLayout layout(text(), const_cast<LiveTheme&>(theme_).font(typography::caption).font);
  layout.beginLayout();
  int lines = 0;
  while (lines < 2) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(1, width));
    ++lines;
  }
  layout.endLayout();
  return std::max(lines, 1);
}

int PanelRestLineText::heightForWidth(int width) const { return lineCount(width) * 16; }
QSize PanelRestLineText::sizeHint() const { return {200, heightForWidth(200)}; }

void PanelRestLineText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QFont regular = theme_.font(typography::caption).font;
  const QFont medium = theme_.font(typography::captionStrong).font;
  const QString all = text();
  QTextLayout layout(all, regular);
  if (line_.lead) {
    QTextLayout::FormatRange lead;
    lead.start = 0;
    lead.length = static_cast<int>(QString::fromStdString(*line_.lead).size());
    lead.format.setFont(medium);
    layout.setFormats({lead});
  }
  layout.beginLayout();
  std::vector<QTextLine> lines;
  while (static_cast<int>(lines.size()) < 2) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width());
    line.setPosition(QPointF(0, 16.0 * static_cast<double>(lines.size())));
    lines.push_back(line);
  }
  layout.endLayout();
  painter.setPen(theme_.color({ThemeColor::foreground, 1}));
  const bool cut = !lines.empty() && lines.back().textStart() + lines.back().textLength() < all.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (cut && i + 1 == lines.size()) {
      const QString rest = all.mid(lines[i].textStart());
      painter.setFont(regular);
      painter.drawText(QRectF(0, 16.0 * static_cast<double>(i), width(), 16),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(regular).elidedText(rest, Qt::ElideRight, width()));
    } else {
      lines[i].draw(&painter, QPointF(0, 0));
    }
  }
}

PanelRestStrip::PanelRestStrip(LiveTheme& theme, const std::optional<TodayPanelRestLine>& rest,
                               std::function<void()> restAction, std::function<void()> openWeek,
                               QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(18, 0, 18, 0);
  row->setSpacing(8);
  if (rest) {
    auto* block = new QVBoxLayout;
    block->setSpacing(0);
    const int inset = restAction ? 8 : 0;
    block->setContentsMargins(0, inset, 0, inset);
    auto* text = new PanelRestLineText(theme, *rest, this);
    text->setAccessibleName(text->text());
    block->addWidget(text);
    if (restAction) {
      PanelLineContent content;
      content.title = sectionText(kSectionConnect);
      content.titleVariant = typography::captionStrong;
      content.trailingIcon = IconGlyph::arrowUpRight;
      content.iconFollowsTitle = true;
      content.iconColor = {ThemeColor::foreground, 1};
      content.minimumHeight = 0;
      content.spacing = 4;
      connect_ = new PanelLineButton(theme, content, this);
      connect_->setAccessibleName(content.title);
      connect_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      connect(connect_, &QAbstractButton::clicked, this,
              [restAction = std::move(restAction)] { restAction(); });
      block->addWidget(connect_);
    }
    row->addLayout(block, 1);
  } else {
    row->addStretch(1);
  }
  PanelLineContent week;
  week.title = sectionText(kSectionThisWeek);
  week.titleVariant = typography::captionStrong;
  week.titleColor = {ThemeColor::foreground, 1};
  week.detail = sectionText(kSectionOpenWeekly);
  week.trailingIcon = IconGlyph::arrowUpRight;
  week.iconColor = {ThemeColor::foreground, 1};
  week.alignTrailing = true;
  week.spacing = 4;
  week_ = new PanelLineButton(theme, week, this);
  week_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  week_->setAccessibleName(
      QString::fromStdString(Localizer{}.format(kSectionWeekLabel, {Localizer{}.text(kSectionOpenWeekly)})));
  connect(week_, &QAbstractButton::clicked, this, [openWeek = std::move(openWeek)] {
    if (openWeek) openWeek();
  });
  row->addWidget(week_, 0, Qt::AlignVCenter);
}

}  // namespace orlune
