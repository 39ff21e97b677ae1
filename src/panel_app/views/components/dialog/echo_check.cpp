#include "panel_app/views/components/dialog/echo_check.h"

namespace panel::detail {

namespace {

EchoRunStarter& starter()
{
    static EchoRunStarter instance;
    return instance;
}

} // namespace

void setEchoRunStarter(EchoRunStarter value)
{
    starter() = std::move(value);
}

const EchoRunStarter& echoRunStarter()
{
    return starter();
}

} // namespace panel::detail
