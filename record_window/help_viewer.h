#pragma once
// The help layer of the record window: opens the help file "sobrimex.chm" in a CHM
// viewer. The viewer is an outside program (xchm, looked up on PATH) started without a
// shell; the program keeps track of the viewers it started and ends them when asked to
// close all help. When no viewer is installed the file goes to the desktop's handler.
// The outcome of every call is ignored, as the record window expects.
#include <QString>
#include <QtGlobal>
#include <functional>

namespace sobrimex {

// The three commands the record window uses, with their customary numbers.
enum HelpCommand : unsigned {
  HH_DISPLAY_INDEX = 2,  // open the file on its index (xchm has no index option: the file)
  HH_HELP_CONTEXT = 15,  // open the topic with the given context number
  HH_CLOSE_ALL = 18,     // end every viewer this program started
};

// Calls the help layer. Unknown commands and an empty file name do nothing. Nothing is
// reported, ever.
void HtmlHelp(const QString& file, unsigned command, quintptr data);

// A stand-in for tests: it sees every call first; returning true means "handled", and
// no viewer is started or ended.
using HelpCallObserver = std::function<bool(unsigned command, const QString& file, quintptr data)>;
void SetHelpCallObserver(HelpCallObserver observer);

// How many viewers started by this program are still running.
int RunningHelpViewers();

}  // namespace sobrimex
