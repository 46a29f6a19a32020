// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record window: the program's main window, one record shown as the
// texts of its fields, and its six commands (New, Calculate, Print, About, Help, Quit).
#include <QDate>
#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>

#include "desktop/regional.h"
#include "estimate/record.h"
#include "record_sheet/record_sheet.h"
#include "record_window/layout.h"
#include "window_base/decor.h"

namespace sobrimex {

class AboutWindow;
class FlatField;

class RecordWindow : public QWidget {
  Q_OBJECT

 public:
  // The client area, in 96-dpi pixels.
  static constexpr int kClientWidth = 792;
  static constexpr int kClientHeight = 566;
  // The help file, opened by bare name from the Aide picture and from the program's
  // folder by F1.
  static constexpr const char* kHelpFile = "sobrimex.chm";
  static constexpr const char* kQuitQuestion = "Voulez-vous vraiment quitter le programme ?           ";
  static constexpr const char* kPrintQuestion = "Imprimer le contenu de la fiche en cours ?         ";

  // The About window, the sheet and the regional settings live as long as the record
  // window; it shows the one and prints on the other, and its fields read and write
  // their numbers and dates in the regional settings in force. The exam date is
  // `examDay`, set once: a record opened just before midnight keeps the day it was
  // opened on.
  RecordWindow(AboutWindow& aboutWindow, RecordSheet& sheet, const RegionalSettings& regional, const QDate& examDay,
               QWidget* parent = nullptr);
  ~RecordWindow() override;

  // The full path F1 opens, found from the program's folder.
  QString HelpFilePath() const { return helpFilePath_; }
  // That path for a program in `programFolder`: the help file beside the program (the
  // build tree), else the installed one, which lies in share/sobrimex/ seen from bin/;
  // with neither there, the path beside the program.
  static QString HelpFilePathFor(const QString& programFolder);

  // The commands.
  void Calculate();  // the Calculer picture; also the first activation of the window
  void New();        // the Nouveau picture
  void Print();      // the Imprimer picture: the question, then the sheet
  void About();      // the A propos picture
  void Help();       // the Aide picture: the help file's index (the working folder's, else the program's)
  void Quit();       // the Quitter picture and a right-click outside the fields

  // The record as the fields show it now, each field read once, through the rows.
  Record ReadRecord() const;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Makes the component of a row, named and placed, with its settings.
  QWidget* CreateComponent(const Component& row);
  // The relations between the rows: the tab order, and the captions of fields and pictures.
  void ConnectComponents();
  void ShowInitialState(const QDate& examDay);
  // Shows in the fields the texts written into the record, in the order of the writes.
  void ShowWritten(const Record& record);
  void HelpFromKey();
  void Run(Command command);

  // Every field is of a flat kind, read and written through their one text interface.
  FlatField* FieldAt(std::size_t row) const;

  AboutWindow& aboutWindow_;
  RecordSheet& sheet_;
  const RegionalSettings& regional_;
  // The component of each row of the layout.
  std::array<QWidget*, kRecordLayoutSize> widgets_{};
  // The background: computed once, when the window is loaded, in device pixels.
  Gradient gradient_;
  qreal gradientRatio_ = 1.0;
  QString helpFilePath_;
  bool activated_ = false;
  bool centred_ = false;
};

}  // namespace sobrimex
