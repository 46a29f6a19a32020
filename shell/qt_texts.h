// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts (the fields' edit menu, standard dialog buttons) in French, like every
// other text of the program.
#include <QLocale>

class QCoreApplication;
class QTranslator;

namespace sobrimex {

// Loads and installs Qt's catalogue, qtbase_<language>.qm from Qt's translations folder:
// French in the regional variant when the regional settings are French, plain French
// otherwise. Returns the installed translator (owned by the application), or null when
// no catalogue could be loaded, and Qt's English texts stay.
QTranslator* InstallQtTranslations(QCoreApplication& application, const QLocale& regional = QLocale::system());

}  // namespace sobrimex
