/*
 * Checks that asking for the Qt application again keeps the existing one, and that C number
 * formatting uses a point except while the German guard is active.
 */
#include "platform/QtRuntime.h"
#include "tests/support/TestGuards.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

TEST(QtRuntime, OneApplicationAndLocaleFreeNumbers) {
    QCoreApplication* first = QApplication::instance();
    // An application must exist before this test runs; otherwise there is nothing to compare with.
    ASSERT_NE(first, nullptr);
    platform::EnsureQtApplication();
    EXPECT_EQ(QApplication::instance(), first);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");

    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 1.5);
    EXPECT_STREQ(text, "1.50");
    EXPECT_DOUBLE_EQ(std::strtod("2.25", nullptr), 2.25);
}

TEST(GermanNumericLocaleGuard, RestoresTheCLocale) {
    {
        testsupport::GermanNumericLocaleGuard german;
        // The comma is expected only if the guard reports the locale in force.
        if (german.Active()) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", 2.5);
            EXPECT_STREQ(text, "2,50");
        }
    }
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

} // namespace
