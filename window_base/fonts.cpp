#include "window_base/fonts.h"

#include <QFont>
#include <QStringList>

namespace sobrimex {

void InstallFontSubstitutes() {
  QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QStringLiteral("Bookman Old Style"),
                             {QStringLiteral("URW Bookman"), QStringLiteral("TeX Gyre Bonum")});
}

}  // namespace sobrimex
