#include "ui/worksummary/views/painted_block_setup.h"

#include <QSizePolicy>

namespace orlune {

void setUpPaintedBlock(QWidget& widget, LiveTheme& theme) {
  widget.setAttribute(Qt::WA_TranslucentBackground);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  widget.setSizePolicy(policy);
  QObject::connect(&theme, &LiveTheme::changed, &widget, [&widget] {
    widget.updateGeometry();
    widget.update();
  });
}

}  // namespace orlune
