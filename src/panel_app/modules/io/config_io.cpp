/*
 * Loads configuration packs into JSON trees or TouchConfig records, and writes JSON text back as
 * packs. The loaders build on each other: load finds the path and parses the pack,
 * loadAsUpgradedJson adds the version check and upgrade, and loadAsInstance turns the tree into
 * records and discards it. readPack takes the same route from bytes in memory, without a dialog.
 * exportToFile settles the target first, then makes the text and waits for the pack to be written.
 * Nothing is shared between calls, and exceptions pass through the awaiting coroutines to the
 * caller.
 */
#include "panel_app/modules/io/config_io.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/json/arriving_text.h"
#include "panel_app/modules/compatibility/config_file_version_convertor.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/utils/helper/trim_file_name.h"
#include "panel_app/utils/logger/logger.h"

#include <QThreadPool>

#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace panel {

namespace {

struct Loaded {
    Json value;
    QString path;
};

// The pack's JSON, parsed while its text inflates.
Json readJson(const QString& path)
{
    Json value;
    detail::Pack::unpackWhileReading(path, [&value](ArrivingText& text) { value = JsonText::parseWithByteLists(text); });
    return value;
}

// A configuration's tree takes milliseconds to free once its records are
// built: an idle thread of the pool frees it while the window's thread goes
// on. With none idle, it is freed here. The screen's first paint gives the
// heap's whole free pages back to the system, and may come before the tree
// is gone: once it is, its pages go back too.
void freeAside(Json&& tree)
{
    // Held through a shared pointer because the pool stores the task as a std::function, which
    // needs a copyable callable; capturing the tree itself would make it copyable only by
    // duplicating the tree.
    auto held = std::make_shared<Json>(std::move(tree));
    QThreadPool::globalInstance()->tryStart([held]() mutable {
        // The order matters: a trim before the reset couldn't give back pages that the tree still
        // occupies.
        held.reset();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
}

QCoro::Task<std::optional<Loaded>> load(ConfigIO::LoadOptions options)
{
    QString path;
    if (options.filepath) {
        path = *options.filepath;
    } else {
        // Tasks are made before they are awaited: GCC 12 mishandles
        // non-trivial temporaries inside co_await expressions.
        QCoro::Task<std::optional<PickedFile>> picking = Picker::openFile(options.dialogTitle, options.extension);
        const std::optional<PickedFile> picked = co_await std::move(picking);
        // A picked file without a path counts as a cancelled dialog.
        if (!picked || picked->path.isEmpty())
            co_return std::nullopt;
        path = picked->path;
        // Runs only for a path the user picked, not for one given in the options. The caller has
        // the new path even when the read below throws.
        if (options.onFilepathChanged)
            options.onFilepathChanged(path);
    }
    co_return Loaded{readJson(path), path};
}

} // namespace

QCoro::Task<std::optional<Json>> ConfigIO::loadAsJson(LoadOptions options)
{
    QCoro::Task<std::optional<Loaded>> loading = load(std::move(options));
    std::optional<Loaded> loaded = co_await std::move(loading);
    if (!loaded)
        co_return std::nullopt;
    // The explicit move is needed: the value is a member of `loaded`, and returning it plainly
    // would copy the whole tree.
    co_return std::move(loaded->value);
}

QCoro::Task<std::optional<Json>> ConfigIO::loadAsUpgradedJson(LoadOptions options)
{
    QCoro::Task<std::optional<Loaded>> loading = load(std::move(options));
    std::optional<Loaded> loaded = co_await std::move(loading);
    if (!loaded)
        co_return std::nullopt;
    // The path serves only to name the file in the log.
    upgrade(loaded->value, loaded->path);
    co_return std::move(loaded->value);
}

QCoro::Task<std::shared_ptr<TouchConfig>> ConfigIO::loadAsInstance(LoadOptions options)
{
    QCoro::Task<std::optional<Json>> loading = loadAsUpgradedJson(std::move(options));
    std::optional<Json> value = co_await std::move(loading);
    if (!value)
        co_return std::shared_ptr<TouchConfig>();
    // The records have to be complete before the tree is given away, and can't refer into it: it
    // may be destroyed at any moment after freeAside.
    std::shared_ptr<TouchConfig> config = TouchConfig::fromJson(*value);
    freeAside(std::move(*value));
    co_return config;
}

std::shared_ptr<TouchConfig> ConfigIO::readPack(const QByteArray& packBytes, const QString& name)
{
    Json value;
    detail::Pack::unpackDataWhileReading(packBytes, [&value](ArrivingText& text) { value = JsonText::parseWithByteLists(text); });
    upgrade(value, name);
    std::shared_ptr<TouchConfig> config = TouchConfig::fromJson(value);
    freeAside(std::move(value));
    return config;
}

void ConfigIO::upgrade(Json& value, const QString& path)
{
    // Checked first because the upgrade steps work on the keys of an object; a pack holding, say,
    // an array is refused here.
    if (!value.is_object())
        throw JsonReadError(QString(), QStringLiteral("the configuration is not a JSON object."));
    // Not called for a file already at version 3. Version 2 is logged and upgraded; version 4 is
    // logged as an error, and the throw stops the upgrade before its first step.
    ConfigFileVersionConvertor::upgradeToNewest(value, [&path](qint64 version) {
        const QString prefix = QStringLiteral("The version of configuration file `%1` is %2,").arg(trimFileName(path), QString::number(version));
        if (version > ConfigFileVersionConvertor::newestVersion) {
            Log::error(prefix + QStringLiteral(" could not be parsed because the version is too high."));
            throw FileVersionError(QStringLiteral("The target file could not be parsed because its version is too high."));
        }
        Log::info(prefix + QStringLiteral(" will upgrade to 3."));
    });
}

QCoro::Task<std::optional<QString>> ConfigIO::exportToFile(QByteArray jsonText, ExportOptions options)
{
    // The text is fixed at the time of the call, and the other overload does the rest.
    QCoro::Task<std::optional<QString>> exporting = exportToFile([text = std::move(jsonText)] { return text; }, std::move(options));
    co_return co_await std::move(exporting);
}

QCoro::Task<std::optional<QString>> ConfigIO::exportToFile(std::function<QByteArray()> makeJsonText, ExportOptions options)
{
    QCoro::Task<std::optional<PickedFile>> picking
        = Picker::createFile(options.dialogTitle, options.extension, options.fileName, std::move(options.confirmOverwrite));
    const std::optional<PickedFile> target = co_await std::move(picking);
    if (!target)
        co_return std::nullopt;
    // The text is made here, as an argument, before the packing starts, so makeJsonText doesn't
    // run on the packing thread. A cancelled dialog never gets this far and costs no text.
    QCoro::Task<> writing = detail::Pack::packOffThread(makeJsonText(), target->path);
    co_await std::move(writing);
    co_return target->path;
}

} // namespace panel
