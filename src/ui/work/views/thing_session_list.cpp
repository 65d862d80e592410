#include "ui/work/views/thing_session_list.h"

#include <QPainter>
#include <cmath>

#include "ui/components/app_icon_choice.h"
#include "ui/components/views/app_icon_view.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

QColor thingRoleInk(LiveTheme& theme, TextRole role) {
  return theme.color(textRoleColor(role, theme.appearance().increasedContrast));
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
    : QStyledItemDelegate(parent), theme_(theme), model_(model), icons_(icons) {}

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
  const double timeLeft = area.right() + 1 - kTimeWidth;
  if (row.kind == ThingSessionRow::Kind::day) {
    const ThemeFont& font = theme_.font(typography::captionStrong);
    const QFontMetricsF metrics(font.font);
    const QRectF line(area.left(), area.top() + 16, area.width(), font.lineStep());
    painter->setFont(font.font);
    painter->setPen(thingRoleInk(theme_, TextRole::secondary));
    const double titleWidth = std::max(0.0, timeLeft - kColumnSpacing - line.left());
    painter->drawText(QRectF(line.left(), line.top(), titleWidth, line.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(QString::fromStdString(row.title), Qt::ElideRight, titleWidth));
    painter->drawText(QRectF(timeLeft, line.top(), kTimeWidth, line.height()),
                      Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(row.time));
    painter->restore();
    return;
  }
  const ThemeFont& font = theme_.font(typography::caption);
  const QFontMetricsF metrics(font.font);
  const double lineHeight = area.height() - 8;
  const double top = area.top() + 4;
  const double appLeft = timeLeft - kColumnSpacing - kAppWidth;
  const double titleLeft = area.left() + kStartedWidth + kColumnSpacing;
  const double titleWidth = std::max(0.0, appLeft - kColumnSpacing - titleLeft);
  painter->setFont(font.font);
  painter->setPen(thingRoleInk(theme_, TextRole::tertiary));
  painter->drawText(QRectF(area.left(), top, kStartedWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    QString::fromStdString(row.started));
  painter->drawText(QRectF(timeLeft, top, kTimeWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                    QString::fromStdString(row.time));
  painter->setPen(thingRoleInk(theme_, TextRole::secondary));
  painter->drawText(QRectF(titleLeft, top, titleWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    metrics.elidedText(QString::fromStdString(row.title), Qt::ElideMiddle, titleWidth));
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
  const double nameWidth = std::max(0.0, appLeft + kAppWidth - nameLeft);
  painter->setFont(font.font);
  painter->setPen(thingRoleInk(theme_, TextRole::secondary));
  painter->drawText(QRectF(nameLeft, top, nameWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    metrics.elidedText(QString::fromStdString(row.appName), Qt::ElideRight, nameWidth));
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
  setFixedHeight(contentHeight_);
  updateGeometry();
}

QSize ThingSessionList::sizeHint() const { return {0, contentHeight_}; }

}  // namespace orlune
