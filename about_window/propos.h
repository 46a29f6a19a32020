#pragma once
// The About window (unit Propos).
#include <QWidget>

class TProposForm : public QWidget {
  Q_OBJECT
 public:
  explicit TProposForm(QWidget* parent = nullptr);
  ~TProposForm() override;
  // Shows the window modally (the other windows disabled) and returns when it is closed.
  int ShowModal();
};

extern TProposForm* ProposForm;
