#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace orlune {

// Plain text wrapped at word boundaries (anywhere when a word does not fit) to
// `width` pixels: newlines read as spaces, each line trimmed, and at most
// `maxLines` lines (0: any), the last one taking the rest of the text, elided.
QStringList wrappedTextLines(const QString& source, const QFont& font, double width, int maxLines);

}  // namespace orlune
