#include "panel_app/app/source_and_sink_bindings.h"

#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/regular_file_read.h"
#include "panel_app/modules/io/replacing_file.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <stdexcept>

namespace panel::SourceAndSinkBindings {

namespace {

struct Gathered {
    QList<std::shared_ptr<SinkTouchButton>> sinks;
    QHash<QString, std::shared_ptr<SourceTouchButton>> sources; // a later id replaces an earlier one
};

Gathered gather(const TouchConfig* config)
{
    Gathered found;
    if (!config)
        return found;
    for (const std::shared_ptr<TouchPage>& page : config->pages) {
        if (!page || !page->layout)
            continue;
        for (const std::shared_ptr<TouchLayoutElement>& element : page->layout->elements) {
            const std::shared_ptr<ITouchButton> button = element ? element->button : nullptr;
            if (auto sink = std::dynamic_pointer_cast<SinkTouchButton>(button))
                found.sinks << std::move(sink);
            else if (auto source = std::dynamic_pointer_cast<SourceTouchButton>(button))
                found.sources.insert(source->id, source);
        }
    }
    return found;
}

} // namespace

std::optional<QString> save(const TouchConfig* config, const QString& path)
{
    Json map = Json::object();
    // Each sink's place found by hash: nlohmann looks keys up one by one,
    // which for every sink of a large configuration would take the square
    // of their number. A later sink of the same id takes the earlier's place.
    auto& entries = map.get_ref<Json::object_t&>();
    QHash<QString, std::size_t> places;
    for (const std::shared_ptr<SinkTouchButton>& sink : gather(config).sinks) {
        const std::shared_ptr<SourceTouchButton> source = sink->source.value().lock();
        if (!source)
            continue;
        if (const auto place = places.constFind(sink->id); place != places.cend()) {
            (entries.begin() + static_cast<std::ptrdiff_t>(*place))->second = source->id.toStdString();
            continue;
        }
        places.insert(sink->id, entries.size());
        entries.emplace_back(sink->id.toStdString(), source->id.toStdString());
    }
    if (map.empty()) {
        QFile file(path);
        if (file.exists() && !file.remove())
            return file.errorString();
        return std::nullopt;
    }
    // Replaced only once every byte is on the disk: a full disk leaves the
    // routes of the last save, not an empty file.
    ReplacingFile file(path);
    if (!file.open() || !file.write(JsonText::dump(map)) || !file.commit())
        return file.errorString();
    return std::nullopt;
}

void load(TouchConfig& config, const QString& path)
{
    const Gathered found = gather(&config);
    if (found.sinks.isEmpty())
        return;
    // One entry a sink at most: a page of sinks or more holds more than an
    // ordinary object may.
    const qsizetype entries = std::max(JsonText::maxEntries, found.sinks.size());
    const RegularFileRead read = RegularFileRead::of(path, entries * maxEntryBytes);
    if (read.status == RegularFileRead::Status::missing)
        return;
    if (read.status == RegularFileRead::Status::refused)
        throw std::runtime_error(read.error.toStdString());
    const Json json = JsonText::parse(read.bytes, {.entries = entries});
    if (!json.is_object())
        throw std::runtime_error(QStringLiteral("%1 is not a JSON object.").arg(fileName).toStdString());
    QHash<QString, QString> routes;
    for (const auto& [sinkId, sourceId] : json.items()) {
        if (!sourceId.is_string())
            throw std::runtime_error(
                QStringLiteral("%1: the value of `%2` is not a text.").arg(fileName, QString::fromStdString(sinkId)).toStdString());
        routes.insert(QString::fromStdString(sinkId), QString::fromStdString(sourceId.get<std::string>()));
    }
    for (const std::shared_ptr<SinkTouchButton>& sink : found.sinks) {
        const auto route = routes.constFind(sink->id);
        if (route == routes.constEnd())
            continue;
        const std::shared_ptr<SourceTouchButton> source = found.sources.value(*route);
        if (!source)
            continue;
        ++sink->routings;
        sink->source.set(ButtonRef<SourceTouchButton>(source));
        ButtonRefSet<SinkTouchButton> sinks = source->sinks.value();
        sinks.insert(sink);
        source->sinks.set(std::move(sinks));
    }
}

} // namespace panel::SourceAndSinkBindings
