#include "window_base/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace sobrimex {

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
  QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QStringLiteral("Bookman Old Style"),
                             {QStringLiteral("URW Bookman"), QStringLiteral("TeX Gyre Bonum")});
}

}  // namespace sobrimex
