// One QApplication for the whole test executable, made before the first test (fixtures hold
// widgets as members, so it must exist before any fixture is built).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

inline void EnsureQtApplication() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "marvind_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives until the process ends
}

struct QtApplicationEnvironment : ::testing::Environment {
    void SetUp() override { EnsureQtApplication(); }
};

inline ::testing::Environment* const kQtApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);
