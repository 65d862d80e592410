#include "ui/settings/views/settings_slider_row.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include "ui/components/views/screen_reader_announcement.h"
#include "ui/components/views/theme_control_style.h"
#include "ui/theme/typography.h"

namespace orlune {

namespace {

// The slider's value for screen readers is the setting's own (5 minutes
// reads 5, not the thumb's position 4); its description is the value as
// the row writes it ("5m"), which Orca says again whenever it changes.
class SettingsSliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  SettingsSliderAccessible(QSlider* slider, const SettingsSliderSpec& spec)
      : QAccessibleWidget(slider, QAccessible::Slider), spec_(spec) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QVariant currentValue() const override { return sliderValueAt(spec_, slider()->value()); }
  void setCurrentValue(const QVariant& value) override {
    slider()->setValue(sliderIndexOf(spec_, value.toDouble()));
  }
  QVariant maximumValue() const override { return spec_.upper; }
  QVariant minimumValue() const override { return spec_.lower; }
  QVariant minimumStepSize() const override { return spec_.step; }

 private:
  QSlider* slider() const { return static_cast<QSlider*>(widget()); }
  SettingsSliderSpec spec_;
};

QAccessibleInterface* settingsSliderAccessibleFactory(const QString&, QObject* object) {
  auto* slider = qobject_cast<QSlider*>(object);
  if (slider == nullptr) return nullptr;
  auto* row = qobject_cast<SettingsSliderRow*>(slider->parent());
  if (row == nullptr || row->slider() != slider) return nullptr;
  return new SettingsSliderAccessible(slider, row->spec());
}

}  // namespace

SettingsSliderRow::SettingsSliderRow(LiveTheme& theme, const Localizer& localizer, SettingsSliderSpec spec,
                                     std::function<void(double)> onCommit, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      localizer_(localizer),
      spec_(spec),
      onCommit_(std::move(onCommit)),
      slider_(new QSlider(Qt::Horizontal, this)),
      text_(new QLabel(this)) {
  static const bool installed = [] {
    QAccessible::installFactory(settingsSliderAccessibleFactory);
    return true;
  }();
  (void)installed;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  slider_->setRange(0, sliderValueCount(spec_) - 1);
  slider_->setSingleStep(1);
  slider_->setPageStep(1);
  slider_->setFixedWidth(140);
  slider_->setTracking(true);
  text_->setFixedWidth(32);
  text_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  text_->setTextFormat(Qt::PlainText);
  // Drawn in the theme's colours like the page's other controls, its
  // palette following the theme.
  useThemeControlStyle(*slider_, theme_);
  row->addWidget(slider_, 0, Qt::AlignVCenter);
  row->addWidget(text_, 0, Qt::AlignVCenter);
  auto applyTheme = [this] {
    QFont font = theme_.font(typography::body).font;
    text_->setFont(font);
    QPalette palette = theme_.palette();
    palette.setColor(QPalette::WindowText, theme_.color(textRoleColor(TextRole::secondary, false)));
    text_->setPalette(palette);
  };
  applyTheme();
  connect(&theme_, &LiveTheme::changed, this, applyTheme);
  connect(slider_, &QSlider::valueChanged, this, [this] {
    refreshText();
    // A keyboard or click step is an edit of its own; a drag commits on
    // release.
    if (!showing_ && !pressed_ && !slider_->isSliderDown() && onCommit_) onCommit_(value());
  });
  connect(slider_, &QSlider::sliderReleased, this, [this] {
    if (!pressed_ && onCommit_) onCommit_(value());
  });
  slider_->installEventFilter(this);
  refreshText();
}

bool SettingsSliderRow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == slider_ && event->type() == QEvent::MouseButtonPress) {
    pressed_ = true;
    valueAtPress_ = slider_->value();
  } else if (watched == slider_ && event->type() == QEvent::MouseButtonRelease && pressed_) {
    // After the slider has handled the release, so its value is final.
    QMetaObject::invokeMethod(
        this,
        [this] {
          pressed_ = false;
          if (slider_->value() != valueAtPress_ && onCommit_) onCommit_(value());
        },
        Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

double SettingsSliderRow::value() const { return sliderValueAt(spec_, slider_->value()); }

void SettingsSliderRow::showValue(double value) {
  if (slider_->isSliderDown()) return;
  showing_ = true;
  slider_->setValue(sliderIndexOf(spec_, value));
  showing_ = false;
  refreshText();
}

QString SettingsSliderRow::valueText() const { return text_->text(); }

void SettingsSliderRow::refreshText() {
  text_->setText(QString::fromStdString(sliderValueText(localizer_, value(), spec_.suffix)));
  slider_->setAccessibleDescription(text_->text());
  // A keyboard step is said as the row writes it ("6m"): screen readers
  // read the slider's value as a bare number, and Qt's description changes
  // reach Orca in a form it cannot read.
  if (slider_->hasFocus() && !showing_ && !pressed_ && !slider_->isSliderDown())
    announceToScreenReader(this, text_->text());
}

}  // namespace orlune
