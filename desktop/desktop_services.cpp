// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desktop_services.h"

#include <QDrag>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QPoint>
#include <QWidget>

namespace sobrimex {

namespace {
DesktopServices*& Replacement() {
  static DesktopServices* replacement = nullptr;
  return replacement;
}
}  // namespace

DesktopServices& Desktop() {
  if (DesktopServices* replacement = Replacement()) return *replacement;
  return PlatformDesktop();
}

DesktopServices* ReplaceDesktop(DesktopServices* services) {
  DesktopServices* previous = Replacement();
  Replacement() = services;
  return previous;
}

void Beep() { Desktop().Beep(); }

void OpenLinkTarget(const QString& target) { Desktop().OpenLink(target.trimmed()); }

void StandardDesktopServices::ShowEditMenu(QWidget*, QMenu* menu, const QPoint& globalPos) {
  if (menu == nullptr) return;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(globalPos);
}

void StandardDesktopServices::StartDrag(QWidget* field) {
  // A drag that carries nothing: no field of the window takes it, so the pointer shows
  // the no-drop shape and the release does nothing.
  auto* drag = new QDrag(field);
  drag->setMimeData(new QMimeData);
  drag->exec(Qt::CopyAction);
}

qint64 StandardDesktopServices::Milliseconds() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return timer.elapsed();
}

}  // namespace sobrimex
