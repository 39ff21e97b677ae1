#pragma once

// What the program's library gives its runner. The library is built with
// hidden symbols: only what is marked with this is reachable from outside.
#define PANEL_APP_EXPORT __attribute__((visibility("default")))
