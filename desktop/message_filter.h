// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's messages looked at before they are written: a filter takes the ones it knows (and
// says so in the program's terms) and hands every other one to whatever handled Qt's
// messages before it. Filters are put in and taken out in reverse order.
#include <QString>
#include <QtGlobal>

namespace sobrimex {

using MessageTaker = bool (*)(QtMsgType, const QMessageLogContext&, const QString&);

template <MessageTaker Take>
class MessageFilter {
 public:
  static void Install() { previous_ = qInstallMessageHandler(Handle); }
  static void Remove() { qInstallMessageHandler(previous_); }

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (Take(type, context, text)) return;
    if (previous_ != nullptr)
      previous_(type, context, text);
    else
      qt_message_output(type, context, text);
  }

  static inline QtMessageHandler previous_ = nullptr;
};

}  // namespace sobrimex
