#pragma once
// The regional settings the program uses, read from QLocale::system() at start-up and
// again whenever Qt announces a locale change. Reading them also sets the decimal
// separator in force for the number texts of the estimate.
#include <QChar>
#include <QLocale>
#include <QString>

namespace sobrimex {

struct RegionalSettings {
  QChar decimalSeparator = QLatin1Char('.');
  QString thousandsSeparator;
  QString currencySymbol;
  QChar dateSeparator = QLatin1Char('/');
  // Short date format as Qt writes it (for QDate::toString), e.g. "dd/MM/yyyy".
  QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
};

const RegionalSettings& Regional();

// Reads the settings from the given locale (the system's by default) and makes them the
// ones in force, decimal separator of the number texts included.
void ReadRegionalSettings(const QLocale& locale = QLocale::system());

// Installs the application-wide watch that re-reads the settings on QEvent::LocaleChange.
void WatchRegionalSettings();

}  // namespace sobrimex
