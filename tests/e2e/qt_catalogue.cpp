// SPDX-License-Identifier: GPL-3.0-or-later
// Prints what Qt's French catalogue holds for the given texts, one line each, so that a
// test compares what the program shows with the catalogue and not with words of its own.
//   qt_catalogue CONTEXT SOURCE [SOURCE...]
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) return 2;
  QTranslator translator;
  if (!translator.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return 3;
  QTextStream out(stdout);
  const QByteArray context = args.at(1).toUtf8();
  for (qsizetype i = 2; i < args.size(); ++i) {
    const QString text = translator.translate(context.constData(), args.at(i).toUtf8().constData());
    if (text.isEmpty()) return 4;  // the catalogue does not hold it
    out << text << '\n';
  }
  return 0;
}
