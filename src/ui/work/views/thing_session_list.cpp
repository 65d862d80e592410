#include "ui/work/views/thing_session_list.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "ui/components/app_icon_choice.h"
#include "ui/components/views/app_icon_view.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"
#include "ui/worksummary/work_summary_columns.h"

namespace orlune {

namespace {

QColor thingRoleInk(LiveTheme& theme, TextRole role) {
  return theme.color(textRoleColor(role, theme.appearance().increasedContrast));
}

QStaticText plainStatic(const QString& text, const QFont& font) {
  QStaticText laid(text);
  laid.setTextFormat(Qt::PlainText);
  laid.prepare(QTransform(), font);
  return laid;
}

// Where a laid-out text starts to stand centred on a line of `height`.
double centredTop(double top, double height, const QStaticText& text) {
  return top + (height - text.size().height()) / 2;
}

}  // namespace

void ThingSessionModel::setRows(std::vector<ThingSessionRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int ThingSessionModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ThingSessionModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
    return QString::fromStdString(row(index.row()).spoken);
  return {};
}

Qt::ItemFlags ThingSessionModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

ThingSessionDelegate::ThingSessionDelegate(LiveTheme& theme, const ThingSessionModel& model,
                                           ItemIconSource* icons, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), model_(model), icons_(icons) {
  connect(&theme_, &LiveTheme::changed, this, [this] { forgetTexts(); });
}

void ThingSessionDelegate::forgetTexts() {
  texts_.clear();
  const QFontMetricsF session(theme_.font(typography::caption).font);
  const QFontMetricsF day(theme_.font(typography::captionStrong).font);
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(model_.rowCount()));
  for (int i = 0; i < model_.rowCount(); ++i) {
    const ThingSessionRow& row = model_.row(i);
    times.push_back((row.kind == ThingSessionRow::Kind::day ? day : session)
                        .horizontalAdvance(QString::fromStdString(row.time)));
  }
  timeWidth_ = static_cast<int>(workSummaryValueColumnWidth(kTimeWidth, times));
}

const ThingSessionDelegate::RowTexts& ThingSessionDelegate::textsFor(int index, int width) const {
  if (texts_.size() != static_cast<std::size_t>(model_.rowCount())) {
    texts_.assign(static_cast<std::size_t>(model_.rowCount()), RowTexts{});
  }
  RowTexts& texts = texts_[static_cast<std::size_t>(index)];
  if (texts.width == width) return texts;
  texts.width = width;
  const ThingSessionRow& row = model_.row(index);
  const double timeLeft = width - timeWidth_;
  if (row.kind == ThingSessionRow::Kind::day) {
    const QFont font = theme_.font(typography::captionStrong).font;
    const QFontMetricsF metrics(font);
    const double titleWidth = std::max(0.0, timeLeft - kColumnSpacing);
    texts.title =
        plainStatic(metrics.elidedText(QString::fromStdString(row.title), Qt::ElideRight, titleWidth), font);
    texts.time = plainStatic(QString::fromStdString(row.time), font);
    return texts;
  }
  const QFont font = theme_.font(typography::caption).font;
  const QFontMetricsF metrics(font);
  const double appLeft = timeLeft - kColumnSpacing - kAppWidth;
  const double titleLeft = kStartedWidth + kColumnSpacing;
  const double titleWidth = std::max(0.0, appLeft - kColumnSpacing - titleLeft);
  const double nameWidth = std::max(0.0, kAppWidth - kIconSide - 4.0);
  texts.started = plainStatic(QString::fromStdString(row.started), font);
  texts.time = plainStatic(QString::fromStdString(row.time), font);
  texts.title =
      plainStatic(metrics.elidedText(QString::fromStdString(row.title), Qt::ElideMiddle, titleWidth), font);
  texts.app =
      plainStatic(metrics.elidedText(QString::fromStdString(row.appName), Qt::ElideRight, nameWidth), font);
  return texts;
}

int ThingSessionDelegate::dayHeight() const {
  return 16 + static_cast<int>(std::ceil(theme_.font(typography::captionStrong).lineStep())) + 4;
}

int ThingSessionDelegate::sessionHeight() const {
  const double line = std::max<double>(theme_.font(typography::caption).lineStep(), kIconSide);
  return 4 + static_cast<int>(std::ceil(line)) + 4;
}

QSize ThingSessionDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  const bool day = model_.row(index.row()).kind == ThingSessionRow::Kind::day;
  return {0, day ? dayHeight() : sessionHeight()};
}

void ThingSessionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const ThingSessionRow& row = model_.row(index.row());
  const QRectF area = option.rect;
  painter->save();
  painter->setRenderHint(QPainter::TextAntialiasing);
  if ((option.state & QStyle::State_HasFocus) != 0) {
    painter->fillRect(area, theme_.color({ThemeColor::selectionFill, 0.35}));
    painter->setPen(QPen(theme_.tint(), 1));
    painter->drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
  }
  const int width = static_cast<int>(area.width());
  const RowTexts& texts = textsFor(index.row(), width);
  const double timeLeft = area.left() + width - timeWidth_;
  const double timeRight = timeLeft + timeWidth_;
  if (row.kind == ThingSessionRow::Kind::day) {
    const ThemeFont& font = theme_.font(typography::captionStrong);
    const QRectF line(area.left(), area.top() + 16, area.width(), font.lineStep());
    painter->setFont(font.font);
    painter->setPen(thingRoleInk(theme_, TextRole::secondary));
    painter->drawStaticText(QPointF(line.left(), centredTop(line.top(), line.height(), texts.title)),
                            texts.title);
    painter->drawStaticText(
        QPointF(timeRight - texts.time.size().width(), centredTop(line.top(), line.height(), texts.time)),
        texts.time);
    painter->restore();
    return;
  }
  const ThemeFont& font = theme_.font(typography::caption);
  const double lineHeight = area.height() - 8;
  const double top = area.top() + 4;
  const double appLeft = timeLeft - kColumnSpacing - kAppWidth;
  const double titleLeft = area.left() + kStartedWidth + kColumnSpacing;
  painter->setFont(font.font);
  painter->setPen(thingRoleInk(theme_, TextRole::tertiary));
  painter->drawStaticText(QPointF(area.left(), centredTop(top, lineHeight, texts.started)), texts.started);
  painter->drawStaticText(
      QPointF(timeRight - texts.time.size().width(), centredTop(top, lineHeight, texts.time)), texts.time);
  painter->setPen(thingRoleInk(theme_, TextRole::secondary));
  painter->drawStaticText(QPointF(titleLeft, centredTop(top, lineHeight, texts.title)), texts.title);
  // The application cell: its icon, then its name.
  QPixmap siteIcon;
  QPixmap applicationIcon;
  if (icons_ != nullptr) {
    if (row.siteDomain) siteIcon = icons_->siteIcon(*row.siteDomain);
    applicationIcon = icons_->applicationIcon(row.bundleID);
  }
  const QRectF iconSquare(appLeft, top + (lineHeight - kIconSide) / 2, kIconSide, kIconSide);
  paintAppIcon(
      *painter, iconSquare, theme_,
      chooseAppIconContent(row.siteDomain.has_value(), !siteIcon.isNull(), !applicationIcon.isNull()),
      siteIcon, applicationIcon, QString::fromStdString(appIconPlaceholderLetter(row.appName)));
  const double nameLeft = appLeft + kIconSide + 4;
  painter->setFont(font.font);
  painter->setPen(thingRoleInk(theme_, TextRole::secondary));
  painter->drawStaticText(QPointF(nameLeft, centredTop(top, lineHeight, texts.app)), texts.app);
  painter->fillRect(QRectF(area.left(), area.bottom() + 1 - 0.5, area.width(), 0.5),
                    theme_.color(theme::hairline));
  painter->restore();
}

ThingSessionList::ThingSessionList(LiveTheme& theme, ItemIconSource* icons, QWidget* parent)
    : QListView(parent), delegate_(theme, model_, icons) {
  setModel(&model_);
  setItemDelegate(&delegate_);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::NoSelection);
  setUniformItemSizes(false);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QPalette clear = palette();
  clear.setColor(QPalette::Base, Qt::transparent);
  setPalette(clear);
  viewport()->setAutoFillBackground(false);
}

void ThingSessionList::setRows(std::vector<ThingSessionRow> rows) {
  int height = 0;
  for (const ThingSessionRow& row : rows)
    height += row.kind == ThingSessionRow::Kind::day ? delegate_.dayHeight() : delegate_.sessionHeight();
  contentHeight_ = height;
  model_.setRows(std::move(rows));
  delegate_.forgetTexts();
  setFixedHeight(contentHeight_);
  updateGeometry();
}

QSize ThingSessionList::sizeHint() const { return {0, contentHeight_}; }

}  // namespace orlune
