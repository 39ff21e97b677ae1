#pragma once

#include "panel_app/domain/touch_theme.h"

#include <QByteArray>

namespace panel {

// The looks used where a configuration leaves one unset.
namespace TouchDefaults {

struct Images {
    QByteArray logo;
    QByteArray background;
    QByteArray getOnlyButtonBackground;
};

// The Green preset.
TouchTheme theme();

// The program's own images; empty until the assets are loaded (PresetAssets).
QByteArray logoImageBytes();
QByteArray backgroundImageBytes();
QByteArray getOnlyButtonBackgroundImageBytes();
bool imagesLoaded();

// Sets the three images, once per process: a second call throws std::logic_error.
void setImages(Images images);

} // namespace TouchDefaults

} // namespace panel
