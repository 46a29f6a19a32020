#include "record_window/flat_edit.h"

#include <QKeyEvent>

TFlatEdit::TFlatEdit(QWidget* parent) : TFlatLineEdit(parent) {}

void TFlatEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  if (upperCase_ && !typed.isEmpty() && !(event->modifiers() & Qt::ControlModifier) && typed != typed.toUpper() && !ReadOnly()) {
    QKeyEvent upper(event->type(), event->key(), event->modifiers(), typed.toUpper(), event->isAutoRepeat(),
                    static_cast<quint16>(event->count()));
    TFlatLineEdit::keyPressEvent(&upper);
    event->setAccepted(upper.isAccepted());
    return;
  }
  TFlatLineEdit::keyPressEvent(event);
}
