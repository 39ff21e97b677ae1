/*
 * Answers with the fallback theme and images. The images sit in one process-wide optional that
 * setImages() fills; until then each image getter returns an empty array.
 */
#include "panel_app/domain/touch_defaults.h"

#include "panel_app/domain/theme_preset.h"

#include <optional>
#include <stdexcept>

namespace panel {

namespace {

// A static within a function is built on first use, whatever order other files' statics start in.
std::optional<TouchDefaults::Images>& images()
{
    static std::optional<TouchDefaults::Images> loaded;
    return loaded;
}

} // namespace

TouchTheme TouchDefaults::theme()
{
    return ThemePreset::green();
}

QByteArray TouchDefaults::logoImageBytes()
{
    return images() ? images()->logo : QByteArray();
}

QByteArray TouchDefaults::backgroundImageBytes()
{
    return images() ? images()->background : QByteArray();
}

QByteArray TouchDefaults::getOnlyButtonBackgroundImageBytes()
{
    return images() ? images()->getOnlyButtonBackground : QByteArray();
}

bool TouchDefaults::imagesLoaded()
{
    return images().has_value();
}

void TouchDefaults::setImages(Images loaded)
{
    // Checked before the move, so a refused second call leaves the first images in place.
    if (images())
        throw std::logic_error("The default images are already set.");
    images() = std::move(loaded);
}

} // namespace panel
