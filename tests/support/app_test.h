#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace panel::test {

// Base fixture: a temporary folder of the test's own, and the process-wide
// state (controllers, timings, platform role) put back after every test.
class AppTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString tempPath(const QString& name = {}) const;

    // In the system's temporary folder; in a process that a death test
    // started afresh, inside the folder of the test that started it, which
    // removes it with its own: that process dies and removes nothing.
    QTemporaryDir m_tempDir{folderTemplate()};

private:
    static QString folderTemplate();
};

} // namespace panel::test
