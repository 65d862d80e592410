#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

namespace orlune {

// What screen readers reach of the item log's painted rows: each row is an
// element of its own, a list item named by the row's text, offering the
// row's actions ("Remove from this stream", "Undo removing …", showing or
// hiding its pages, and Press to open the item) as accessible actions.
class StreamItemRowsAccess {
 public:
  virtual ~StreamItemRowsAccess() = default;

  virtual int accessibleRowCount() const = 0;
  virtual QString accessibleRowName(int row) const = 0;
  // The row's rectangle in the list's own coordinates.
  virtual QRect accessibleRowRect(int row) const = 0;
  virtual bool isCurrentRow(int row) const = 0;
  // The row's actions by name, Press (opening the item) first.
  virtual QStringList accessibleRowActions(int row) const = 0;
  virtual QStringList accessibleRowKeys(int row, const QString& action) const = 0;
  virtual void doAccessibleRowAction(int row, const QString& action) = 0;
};

// Makes screen readers use the rows' elements for every list widget that is
// also a StreamItemRowsAccess. Safe to call more than once.
void installStreamItemLogAccessibility();

}  // namespace orlune
