#include "panel_app/app/entry.h"
#include "panel_app/app/guarded_application.h"

int main(int argc, char** argv)
{
    panel::GuardedApplication application(argc, argv);
    return panel::runProgram(application);
}
