// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The regional settings the program uses, read from QLocale::system() at start-up and
// again whenever the system announces a change. They hold the number format every number
// text of the program is read and written with, and the date format of the date fields.
// One object owns those in force; the windows and their fields are handed them.
#include <QChar>
#include <QLocale>
#include <QObject>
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

// The settings of a locale, number format included.
RegionalSettings RegionalSettingsOf(const QLocale& locale);

// A short date format with its year in full: a two-digit year ("yy", outside quoted
// text) becomes four digits, as the date fields hold them ("M/d/yy" -> "M/d/yyyy").
QString WithFullYear(const QString& format);

// The owner of the regional settings in force: the system's, read when it is made, and
// read again whenever the system announces a change (Qt's locale-change event to the
// application object; on Windows, WM_SETTINGCHANGE "intl" arrives as that event). The
// settings are re-read in place, so a reference to Settings() always gives the ones in
// force; whoever holds one must not outlive the owner.
class SystemRegionalSettings : public QObject {
 public:
  // Follows the announcements when an application object exists.
  explicit SystemRegionalSettings(QObject* parent = nullptr);

  const RegionalSettings& Settings() const { return settings_; }
  // Makes the settings of `locale` the ones in force, until the next announcement.
  void Read(const QLocale& locale);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RegionalSettings settings_;
};

}  // namespace sobrimex
