#pragma once

#include "panel_app/utils/logger/log_factory.h"

#include "support/app_test.h"
#include "support/wait.h"

namespace panel::test {

// A test whose log lines land in the memory log, for findLogged.
class LoggingTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        LogFactory::init(tempPath());
    }
    void TearDown() override
    {
        runTask(LogFactory::destroy());
        AppTest::TearDown();
    }
};

} // namespace panel::test
