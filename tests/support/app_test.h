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

    QTemporaryDir m_tempDir;
};

} // namespace panel::test
