#pragma once

#include <QString>

namespace panel::test {

// Folders of the project's sources that tests read files from. Only their
// one source file knows the paths, so that every other test object compiles
// alike in any clone of the project and ccache shares it between them.
QString testDataDir();
QString examplesDir();
QString testSupportDir();

} // namespace panel::test
