#include "ui/plan/views/craft_canvas_spoken_text.h"

namespace orlune {

CraftCanvasSpokenText::CraftCanvasSpokenText(const QString& text, QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(text);
}

}  // namespace orlune
