// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The regional settings the program uses, read from QLocale::system() at start-up and
// again whenever Qt announces a locale change. They hold the number format every number
// text of the program is read and written with.
#include <QChar>
#include <QLocale>
#include <QString>

#include "estimate/number_text.h"

namespace sobrimex {

struct RegionalSettings {
  // The decimal separator: the first character of the regional decimal symbol.
  NumberFormat numberFormat;
  // The same separator as the fields see it (its first UTF-16 unit).
  QChar DecimalSeparator() const {
    const char32_t c = numberFormat.DecimalSeparator();
    return c < 0x10000 ? QChar(static_cast<char16_t>(c)) : QChar(QChar::highSurrogate(c));
  }
  QString thousandsSeparator;
  QString currencySymbol;
  QChar dateSeparator = QLatin1Char('/');
  // Short date format as Qt writes it (for QDate::toString), e.g. "dd/MM/yyyy".
  QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
};

const RegionalSettings& Regional();

// Reads the settings from the given locale (the system's by default) and makes them the
// ones in force, number format included.
void ReadRegionalSettings(const QLocale& locale = QLocale::system());

// A short date format with its year in full: a two-digit year ("yy", outside quoted
// text) becomes four digits, as the date fields hold them ("M/d/yy" -> "M/d/yyyy").
QString WithFullYear(const QString& format);

// Installs the application-wide watch that re-reads the settings on QEvent::LocaleChange.
void WatchRegionalSettings();

}  // namespace sobrimex
