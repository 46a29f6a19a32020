// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/error_report.h"

#include <QWidget>
#include <exception>

namespace sobrimex {

namespace {
// A button or a drag in progress is released before the failure is dealt with.
void ReleaseMouseCapture() {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}
}  // namespace

void ReportCurrentFailure() {
  try {
    // Rethrows the exception being handled so the clauses below can sort it by type; with none
    // being handled, this would end in std::terminate. AbortError is caught first because it is
    // also a std::exception and would otherwise be shown.
    throw;
  } catch (const AbortError&) {
    // The silent abort ends the command without a word.
    ReleaseMouseCapture();
  } catch (const std::exception& failure) {
    ShowErrorReport(QString::fromUtf8(failure.what()));
  } catch (...) {
    ShowErrorReport(QStringLiteral("Erreur inattendue"));
  }
}

AbortError::AbortError() : std::runtime_error("Opération abandonnée") {}

QString CompleteErrorMessage(const QString& message) {
  // The empty test comes first because back() needs a character. Only the code counts: "!" is 33,
  // below the 46 of ".", so "Stop!" stays unchanged, while a closing "»" (187) gets a dot.
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void ReportHelpViewerMissing(const QString& viewer) {
  ShowErrorReport(
      QStringLiteral("Le lecteur d'aide « %1 » est introuvable : l'aide ne peut pas être affichée").arg(viewer));
}

QString ErrorReportClipboardText(const QString& completedText) {
  const QString rule = QStringLiteral("---------------------------\n");
  return rule + QString::fromUtf8(kApplicationTitle) + QLatin1Char('\n') + rule + completedText + QLatin1Char('\n') +
         rule + QStringLiteral("OK\n") + rule;
}

void ShowErrorReport(const QString& message) {
  // Must precede the modal box: a widget still grabbing the mouse would receive the clicks meant
  // for it.
  ReleaseMouseCapture();
  Desktop().ShowErrorBox(CompleteErrorMessage(message));
}

Answer AskQuestion(const QString& text, QWidget* parent) { return Desktop().AskQuestion(text, parent); }

}  // namespace sobrimex
