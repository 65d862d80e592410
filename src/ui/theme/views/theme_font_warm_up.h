#pragma once

#include <QObject>
#include <cstddef>

namespace orlune {

class LiveTheme;

// Readies the theme's named fonts before their first use, one variant per
// turn of the event loop: the variant's font and metrics, and the glyphs of
// everyday text drawn once into a small picture, so that the font engine
// holds the face and the glyph cache holds the shapes. Started while the main
// thread would otherwise wait (for a day's blocks, say), it takes the font
// loading out of the first paint of what then shows; no turn loads more than
// one face. Main thread only.
class ThemeFontWarmUp : public QObject {
  Q_OBJECT

 public:
  explicit ThemeFontWarmUp(LiveTheme& theme, QObject* parent = nullptr);

  // Starts the turns; a warm-up started before does nothing more.
  void start();
  // How many variants are ready so far.
  std::size_t warmed() const { return warmed_; }
  bool done() const;

 private:
  void warmNext();

  LiveTheme& theme_;
  std::size_t warmed_ = 0;
  bool started_ = false;
};

}  // namespace orlune
