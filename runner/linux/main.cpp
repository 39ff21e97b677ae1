/*
 * Builds the guarded application before anything runs, then exits with runProgram's result.
 */
#include "panel_app/app/root/entry.h"
#include "panel_app/app/root/guarded_application.h"

int main(int argc, char** argv)
{
    panel::GuardedApplication application(argc, argv);
    return panel::runProgram(application);
}
