// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_base/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace sobrimex {

namespace {

struct Substitution {
  const char* family;
  const char* substitutes[2];
};

constexpr Substitution kSubstitutions[] = {
    {"Arial", {"Liberation Sans", "Arimo"}},
    {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
#ifdef Q_OS_WIN
    // Windows' own serif face, then a TrueType one of free font sets (as under wine).
    // Never a CFF-outline font: a printer driver that downloads TrueType outlines (wine's
    // PostScript driver) fails on those.
    {"Bookman Old Style", {"Georgia", "Liberation Serif"}},
#else
    {"Bookman Old Style", {"URW Bookman", "TeX Gyre Bonum"}},
#endif
};

// Whether the font database holds the family; a family some foundries share is listed
// as "Family [foundry]".
bool Installed(const QStringList& families, const QString& family) {
  const QString withFoundry = family + QStringLiteral(" [");
  for (const QString& installed : families)
    if (installed.compare(family, Qt::CaseInsensitive) == 0 || installed.startsWith(withFoundry, Qt::CaseInsensitive))
      return true;
  return false;
}

}  // namespace

QFont Bold(QFont font) {
  font.setBold(true);
  const QFontInfo chosen(font);
  if (chosen.styleName().isEmpty()) return font;
  const int faceWeight = QFontDatabase::weight(chosen.family(), chosen.styleName());
  if (faceWeight <= 0 || faceWeight >= QFont::Bold) return font;
  font.setFamily(chosen.family());
  font.setStyleName(chosen.styleName());
  font.setWeight(static_cast<QFont::Weight>(faceWeight));
  return font;
}

void InstallFontSubstitutes() {
  for (const Substitution& s : kSubstitutions)
    QFont::insertSubstitutions(QString::fromLatin1(s.family),
                               {QString::fromLatin1(s.substitutes[0]), QString::fromLatin1(s.substitutes[1])});
}

QString InstalledFamily(const QString& layoutFamily) {
  for (const Substitution& s : kSubstitutions) {
    if (layoutFamily.compare(QLatin1String(s.family), Qt::CaseInsensitive) != 0) continue;
    const QStringList families = QFontDatabase::families();
    if (Installed(families, layoutFamily)) return layoutFamily;
    for (const char* substitute : s.substitutes)
      if (Installed(families, QLatin1String(substitute))) return QString::fromLatin1(substitute);
    break;
  }
  return layoutFamily;
}

}  // namespace sobrimex
