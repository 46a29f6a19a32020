// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers the next modal window from inside its own event loop, as a person at the
// screen would: the tests of the message boxes and dialogs that really open.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace testsupport {

// Runs `action` on the next modal window to appear, from inside its own event loop, once
// it has the keyboard as a person at the screen sees it (its activation may come a little
// after it is shown; after 5 s the action runs all the same, and its checks tell).
inline void OnNextModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, action, waited] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (!modal->isActiveWindow() && ++*waited < 500) return;
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  timer->start();
}

// What the next message box showed; it is answered with OK.
struct SeenBox {
  int count = 0;
  QString caption;
  QString text;
  bool plain = false;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
};
inline void RecordNextBox(SeenBox& seen) {
  OnNextModal([&seen](QWidget* modal) {
    ++seen.count;
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box != nullptr);
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.plain = box->textFormat() == Qt::PlainText;
    seen.icon = box->icon();
    seen.buttons = static_cast<int>(box->buttons().size());
    box->button(QMessageBox::Ok)->click();
  });
}

}  // namespace testsupport
