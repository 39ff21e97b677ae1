/*
 * Converts each value to std::string and lets GoogleTest's own printer quote and escape it.
 */
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <string>

void PrintTo(const QString& text, std::ostream* os)
{
    *os << testing::PrintToString(text.toStdString());
}

void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << testing::PrintToString(bytes.toStdString());
}
