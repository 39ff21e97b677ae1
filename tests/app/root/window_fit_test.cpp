/*
 * Runs fitWindow over a table of screens: a row gives an available area, a system, a DPI and a
 * pixel ratio, and expects a top-left corner and a warning flag for the same window of 1370 by
 * 890. The row's name is printed with a failure.
 */
#include "panel_app/app/root/window_fit.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

struct FitCase {
    const char* name;
    QRect available;
    OperatingSystem os;
    qreal dpi;
    qreal ratio;
    QPoint topLeft;
    bool warn;
};

TEST(WindowFitTest, PlacesAndWarnsAsTheScreenRequires)
{
    const QSize window(1370, 890);
    // Centred corners are half the free space plus the screen's origin: (1920 - 1370) / 2 = 275
    // and (1080 - 890) / 2 = 95, and 1920 + 275 = 2195 on the second screen. At 1280 by 720 the
    // same sum gives (-45, -85), but (0, 0) is expected.
    const FitCase cases[] = {
        {"a full-HD screen: centred, no warning", QRect(0, 0, 1920, 1080), OperatingSystem::linux, 96, 1, QPoint(275, 95), false},
        {"a small screen: the corner goes negative", QRect(0, 0, 1280, 720), OperatingSystem::linux, 96, 1, QPoint(0, 0), true},
        {"Windows at 120 DPI: centred, warned", QRect(0, 0, 1920, 1080), OperatingSystem::windows, 120, 1, QPoint(275, 95), true},
        {"Windows at 96 DPI with a ratio: only the DPI counts", QRect(0, 0, 1920, 1080), OperatingSystem::windows, 96, 1.25, QPoint(275, 95), false},
        {"Linux scaled by 1.25", QRect(0, 0, 1920, 1080), OperatingSystem::linux, 96, 1.25, QPoint(275, 95), true},
        {"macOS fits: top-left all the same, no warning", QRect(0, 25, 1920, 1055), OperatingSystem::macos, 144, 2, QPoint(0, 25), false},
        {"macOS too small: top-left, warned", QRect(0, 25, 1280, 775), OperatingSystem::macos, 72, 1, QPoint(0, 25), true},
        {"a second screen to the right", QRect(1920, 0, 1920, 1080), OperatingSystem::linux, 96, 1, QPoint(2195, 95), false},
        {"exactly the window's size", QRect(0, 0, 1370, 890), OperatingSystem::linux, 96, 1, QPoint(0, 0), false},
    };
    for (const FitCase& each : cases) {
        const WindowFitResult result
            = fitWindow({.available = each.available, .size = window, .os = each.os, .logicalDpi = each.dpi, .devicePixelRatio = each.ratio});
        EXPECT_EQ(result.topLeft, each.topLeft) << each.name;
        EXPECT_EQ(result.warn, each.warn) << each.name;
    }
}

} // namespace
} // namespace panel
