// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main of a Qt test of the program's windows: the program's own application object,
// so a failure leaving a handler is shown by the error report as in the program.
#include <QTest>

#include "app/application.h"
#include "desktop/error_report.h"

#define SOBRIMEX_TEST_MAIN(TestClass)       \
  int main(int argc, char** argv) {         \
    sobrimex::Application app(argc, argv);  \
    TestClass test;                         \
    return QTest::qExec(&test, argc, argv); \
  }
