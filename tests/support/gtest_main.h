// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main of a GoogleTest test of the program's parts that run under its own application
// object, as in the program: the print run, the print module's loading, the Print command.
// The statements given, if any, run once the application is made, before the tests.
#include <gtest/gtest.h>

#include "app/application.h"

#define SOBRIMEX_GTEST_MAIN(...)            \
  int main(int argc, char** argv) {         \
    ::testing::InitGoogleTest(&argc, argv); \
    sobrimex::Application app(argc, argv);  \
    __VA_ARGS__;                            \
    return RUN_ALL_TESTS();                 \
  }
