/*
 * Loads the default images and both icon lists through a reader that the caller can replace.
 * Everything is first read into locals, with a missing asset ending the load by exception, and
 * only then moved into the two shared stores. Those stores are also the record of having loaded,
 * as no flag is kept here.
 */
#include "panel_app/domain/preset_assets.h"

#include "panel_app/domain/icon_preset.h"
#include "panel_app/domain/touch_defaults.h"

#include <stdexcept>

namespace panel {

namespace {

QByteArray required(const AssetReader& read, const QString& path)
{
    std::optional<QByteArray> bytes = read(path);
    // Only an absent result counts as missing; an asset that is present but empty passes.
    if (!bytes)
        throw std::runtime_error(QStringLiteral("The program's asset \"%1\" is missing.").arg(path).toStdString());
    return std::move(*bytes);
}

QList<SvgTouchIcon> readIcons(const AssetReader& read, std::span<const IconPreset::Entry> table, QString (*pathOf)(const IconPreset::Entry&))
{
    QList<SvgTouchIcon> icons;
    icons.reserve(static_cast<qsizetype>(table.size()));
    // The icons keep the order of the table, each taking its label from the entry and its SVG text
    // from the asset.
    for (const IconPreset::Entry& entry : table)
        icons.append(SvgTouchIcon(QString::fromUtf8(entry.label), QString::fromUtf8(required(read, pathOf(entry)))));
    return icons;
}

} // namespace

bool PresetAssets::load(const AssetReader& read)
{
    if (isLoaded())
        return false;
    TouchDefaults::Images images{
        .logo = required(read, QStringLiteral("assets/images/logo-big.png")),
        .background = required(read, QStringLiteral("assets/images/bg.jpg")),
        .getOnlyButtonBackground = required(read, QStringLiteral("assets/images/btn_bg.png")),
    };
    QList<SvgTouchIcon> tabIcons = readIcons(read, IconPreset::tabIconTable(), &IconPreset::tabIconAsset);
    QList<SvgTouchIcon> buttonIcons = readIcons(read, IconPreset::buttonIconTable(), &IconPreset::buttonIconAsset);
    TouchDefaults::setImages(std::move(images));
    TouchPresets::icons().setIcons(std::move(tabIcons), std::move(buttonIcons));
    return true;
}

bool PresetAssets::isLoaded()
{
    // Both stores must be filled: with only one set, load would read everything again.
    return TouchDefaults::imagesLoaded() && TouchPresets::icons().isLoaded();
}

} // namespace panel
