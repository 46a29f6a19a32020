#pragma once
// The record window (unit Principal): the program's main window, one record shown as the
// texts of its fields, and its six commands (New, Calculate, Print, About, Help, Quit).
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <string>

#include "estimate/estimate.h"
#include "window_base/decor.h"

class QLabel;
class QPushButton;
class TFlatComboBox;
class TFlatEdit;
class TFlatMaskEdit;
class TFlatSpinEditFloat;
class TFlatSpinEditInteger;
class TPictureButton;

namespace sobrimex {
class TAsUrlLabel;
class TLabel3D;
}  // namespace sobrimex

class TForm1 : public QWidget, public sobrimex::EstimateFields {
  Q_OBJECT

 public:
  // The client area, in 96-dpi pixels.
  static constexpr int kClientWidth = 792;
  static constexpr int kClientHeight = 566;
  // The help file, opened by bare name from the Aide picture and from the program's
  // folder by F1.
  static constexpr const char* kHelpFile = "sobrimex.chm";
  static constexpr const char* kQuitQuestion = "Voulez-vous vraiment quitter le programme ?           ";

  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The window's designed caption. The window has no title bar, so it is never seen;
  // the title Linux taskbars take from the main window is the application title.
  static QString DesignedCaption();
  // The full path F1 opens, found from the program's folder.
  QString HelpFilePath() const { return helpFilePath_; }
  // That path for a program in `programFolder`: the help file beside the program (the
  // build tree), else the installed one, which lies in share/sobrimex/ seen from bin/;
  // with neither there, the path beside the program.
  static QString HelpFilePathFor(const QString& programFolder);

  // The commands, by the components and events that trigger them.
  void FormCreate();
  void Image1Click();       // Calculate; also the first activation of the window
  void Image3Click();       // New
  void Image4Click();       // Help from the Aide picture
  void Image7Click();       // About
  void Image11Click();      // Print
  void PopupMenu1Popup();   // Quit

  // The thirteen texts the Print command copies onto the sheet, by its order 1..13.
  QString SheetFieldText(int order) const;

  // sobrimex::EstimateFields
  std::string Text(sobrimex::EstimateField field) override;
  void SetText(sobrimex::EstimateField field, const std::string& text) override;

  // The components, for the commands and for the tests.
  TFlatEdit* Edit3 = nullptr;
  TFlatEdit* Edit4 = nullptr;
  TFlatMaskEdit* MaskEdit1 = nullptr;
  TFlatMaskEdit* MaskEdit2 = nullptr;
  TFlatComboBox* FlatComboBox1 = nullptr;
  TFlatSpinEditInteger* FlatSpinEditInteger1 = nullptr;
  TFlatSpinEditFloat* Edit5 = nullptr;
  TFlatComboBox* FlatComboBox2 = nullptr;
  TFlatSpinEditFloat* EditFloat = nullptr;
  TFlatSpinEditInteger* Edit1 = nullptr;
  TFlatEdit* FlatEdit4 = nullptr;
  TFlatEdit* FlatEdit = nullptr;
  TFlatEdit* Edit12 = nullptr;
  TFlatEdit* FlatEdit3 = nullptr;
  TFlatEdit* FlatEdit2 = nullptr;
  QWidget* Panel1 = nullptr;
  QPushButton* Button1 = nullptr;
  TPictureButton* Image3 = nullptr;
  TPictureButton* Image1 = nullptr;
  TPictureButton* Image11 = nullptr;
  TPictureButton* Image7 = nullptr;
  TPictureButton* Image4 = nullptr;
  TPictureButton* Image8 = nullptr;
  QLabel* Image2 = nullptr;
  sobrimex::TLabel3D* Label3D4 = nullptr;
  QLabel* Label21 = nullptr;
  QLabel* Label16 = nullptr;
  QLabel* Label26 = nullptr;
  sobrimex::TAsUrlLabel* AsUrlLabel1 = nullptr;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateCaptions();
  void CreateTitleAndFooter();
  void CreatePictureButtons();
  void CreateIllustration();
  void CreateFields();
  void CreateAuxiliaries();
  void SetTabOrder();
  void HelpKey();

  // GradForm1: computed once, when the window is loaded, in device pixels.
  sobrimex::TGradient gradient_;
  qreal gradientRatio_ = 1.0;
  QString helpFilePath_;
  bool activated_ = false;
  bool centred_ = false;
};

extern TForm1* Form1;
