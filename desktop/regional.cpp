// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/regional.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace sobrimex {

namespace {
// Whether a character of a date format shows: some regional settings put invisible
// direction marks (U+200F) before each separator, which a date field cannot hold and
// which would reorder the digits it shows.
bool Visible(QChar c) { return c.isPrint() && !c.isSpace(); }

// A date format without its invisible marks.
QString VisibleOnly(const QString& format) {
  QString visible;
  for (QChar c : format) {
    if (c.isPrint()) visible += c;
  }
  return visible;
}

// The date separator of a Qt date format: its first visible character that is neither a
// field letter nor a quote.
QChar DateSeparatorOf(const QString& format) {
  for (QChar c : format) {
    if (Visible(c) && !c.isLetter() && c != QLatin1Char('\'')) return c;
  }
  return QLatin1Char('/');
}
}  // namespace

QString WithFullYear(const QString& format) {
  QString full;
  bool quoted = false;
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format.at(i);
    if (c == QLatin1Char('\'')) {
      quoted = !quoted;
      full += c;
      ++i;
      continue;
    }
    qsizetype run = 1;
    while (i + run < format.size() && format.at(i + run) == c) ++run;
    full += !quoted && c == QLatin1Char('y') && run == 2 ? QStringLiteral("yyyy") : format.mid(i, run);
    i += run;
  }
  return full;
}

RegionalSettings RegionalSettingsOf(const QLocale& locale) {
  RegionalSettings s;
  const QString decimal = locale.decimalPoint();
  s.thousandsSeparator = locale.groupSeparator();
  s.currencySymbol = locale.currencySymbol(QLocale::CurrencySymbol);
  s.shortDateFormat = VisibleOnly(locale.dateFormat(QLocale::ShortFormat));
  // The date fields hold digits only: a locale whose short format spells the month or the
  // day out (the C locale's "d MMM yyyy") gets the numeric day/month/year form instead.
  if (s.shortDateFormat.contains(QLatin1String("MMM")) || s.shortDateFormat.contains(QLatin1String("ddd")))
    s.shortDateFormat = QStringLiteral("dd/MM/yyyy");
  // The date fields hold a four-digit year: "12/21/26" would show as "12/21/__26".
  s.shortDateFormat = WithFullYear(s.shortDateFormat);
  s.dateSeparator = DateSeparatorOf(s.shortDateFormat);
  // The number texts take the first character of the decimal symbol, "." without one.
  const std::u32string characters = decimal.toStdU32String();
  s.numberFormat = NumberFormat(characters.empty() ? U'.' : characters.front());
  return s;
}

SystemRegionalSettings::SystemRegionalSettings(QObject* parent)
    : QObject(parent), settings_(RegionalSettingsOf(QLocale::system())) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

void SystemRegionalSettings::Read(const QLocale& locale) { settings_ = RegionalSettingsOf(locale); }

bool SystemRegionalSettings::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance()) Read(QLocale::system());
  return false;
}

}  // namespace sobrimex
