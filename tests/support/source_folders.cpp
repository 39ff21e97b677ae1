/*
 * Turns three path macros, which the build has to define, into strings for the tests.
 */
#include "support/source_folders.h"

namespace panel::test {

QString testDataDir()
{
    return QStringLiteral(PANEL_TEST_DATA_DIR);
}

QString examplesDir()
{
    return QStringLiteral(PANEL_EXAMPLES_DIR);
}

QString testSupportDir()
{
    return QStringLiteral(PANEL_TEST_SUPPORT_DIR);
}

} // namespace panel::test
