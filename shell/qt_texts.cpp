// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace sobrimex {

QTranslator* InstallQtTranslations(QCoreApplication& application, const QLocale& regional) {
  // The program speaks French whatever the regional settings; a French region may have
  // a catalogue of its own (qtbase_fr_CA), which then comes first.
  const QLocale french = regional.language() == QLocale::French ? regional : QLocale(QLocale::French);
  auto* translator = new QTranslator(&application);
  if (!translator->load(french, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return nullptr;
  }
  QCoreApplication::installTranslator(translator);
  return translator;
}

}  // namespace sobrimex
