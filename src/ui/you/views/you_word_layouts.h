#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

namespace orlune {

// A word chunk laid out in lines of one width (wrapping at word boundaries
// or anywhere, trailing spaces kept).
std::unique_ptr<QTextLayout> youLaidOutWords(const QString& text, const QFont& font, double lineWidth);

// Word chunks laid out on one line, shared by the claim sentences of one
// article: a word that comes back in the same font is shaped once, not
// once per sentence (an article lays out a thousand or more chunks on its
// first visit, most of them common words).
class YouWordLayouts {
 public:
  const QTextLayout& oneLine(const QString& text, const QFont& font);
  int count() const;

 private:
  struct FontWords {
    QFont font;
    QHash<QString, std::shared_ptr<const QTextLayout>> words;
  };
  std::vector<FontWords> fonts_;
};

}  // namespace orlune
