#pragma once
// The About window (unit Propos).
#include <QImage>
#include <QPointer>
#include <QWidget>

#include "window_base/decor.h"

class QEventLoop;
class QLabel;

namespace sobrimex {
class TLabel3D;
class TAsUrlLabel;
class TTextFader;
}  // namespace sobrimex

class TProposForm : public QWidget {
  Q_OBJECT
 public:
  // The modal result of a closed About window (the window has no buttons).
  static constexpr int kModalResultCancel = 2;
  static constexpr int kClientWidth = 401;
  static constexpr int kClientHeight = 236;

  explicit TProposForm(QWidget* parent = nullptr);
  ~TProposForm() override;
  // Shows the window modally (the other windows disabled) and returns when it is closed.
  int ShowModal();
  bool InModalLoop() const { return modalLoop_ != nullptr; }

  // The window's components, in the order they are declared. The window owns them.
  QLabel* Label6 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Image2 = nullptr;
  sobrimex::TTextFader* TextFader1 = nullptr;
  sobrimex::TGradient GradForm1;  // the background, computed once at creation
  sobrimex::TLabel3D* Label3D4 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Label4 = nullptr;
  sobrimex::TAsUrlLabel* AsUrlLabel3 = nullptr;
  sobrimex::TAsUrlLabel* AsUrlLabel2 = nullptr;
  QLabel* Label1 = nullptr;

 public slots:
  // The context menu is about to open: it has no entries, the window closes instead.
  void PopupMenu1Popup();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QEventLoop* modalLoop_ = nullptr;
  bool placed_ = false;
  int modalResult_ = 0;
};

extern TProposForm* ProposForm;
