// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help viewer on Linux: the help file "sobrimex.chm" opens in a CHM viewer, an
// outside program (xchm, looked up on PATH) started without a shell, the file name as
// one argument. One viewer at a time: while it runs, another request brings it forward.
// The viewers this program started are tracked and ended together. When no viewer is
// installed the file goes to the desktop's handler; when there is none either, or the
// viewer cannot be started, the error report says so.
#include <QString>
#include <QStringList>

namespace sobrimex {

// Opens `file` in a new viewer with the viewer's options before it (xchm has no index
// option: the index is the file itself; "-c N" opens the topic of context number N), or
// brings forward the viewer already open. An empty file name does nothing.
void OpenHelpViewer(const QString& file, const QStringList& options);

// Ends every viewer started by this program.
void EndHelpViewers();

// How many viewers started by this program are still running.
int RunningHelpViewers();

}  // namespace sobrimex
