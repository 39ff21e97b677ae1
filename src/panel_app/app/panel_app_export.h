#pragma once

// What the program's library gives its runner. The library is built with
// hidden symbols: only what is marked with this is reachable from outside.
#if defined(_WIN32)
#define PANEL_APP_EXPORT __declspec(dllexport)
#else
#define PANEL_APP_EXPORT __attribute__((visibility("default")))
#endif
