/*
 * Walks an open configuration and turns its faults into sentences for the user, without changing
 * it. problems() goes page by page and passes each button it finds to buttonValid(), which picks
 * the rule by the button's concrete type and tests its texts with pairValid() against the
 * configuration's device table. numberedList() formats the resulting sentences, while fileName()
 * works independently of the check. Nothing is kept between calls.
 */
#include "panel_app/views/home/project_check.h"

#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/utils/extensions/date_time_extension.h"
#include "panel_app/utils/extensions/string_extension.h"

namespace panel::ProjectCheck {

namespace {

// Expected replies pass through here as well as commands, so for a hex device both must parse as
// bytes. The early returns matter: the device is dereferenced only once it is known to be set and
// found.
bool pairValid(const TouchConfig& config, const std::optional<QString>& device, const QString& command)
{
    if (!device || command.isEmpty())
        return false;
    const TouchDevice* found = config.devices.find(*device);
    if (!found)
        return false;
    if (found->commandFormat != CommandFormat::hex)
        return true;
    return StringExtension::toBytes(command).has_value();
}

bool buttonValid(const TouchConfig& config, const ITouchButton& button)
{
    if (const auto* setOnly = dynamic_cast<const SetOnlyTouchButton*>(&button)) {
        if (setOnly->mode == SetOnlyTouchButtonMode::pressAndRelease) {
            const qsizetype count = setOnly->pressDevices.size();
            // The three lists are read by one index, so equal lengths must be settled first: with
            // 2 devices, 2 press commands and 1 release command this returns false before
            // releaseCommands[1] is read.
            if (setOnly->pressCommands.size() != count || setOnly->releaseCommands.size() != count)
                return false;
            for (qsizetype k = 0; k < count; ++k) {
                if (!pairValid(config, setOnly->pressDevices[k], setOnly->pressCommands[k])
                    || !pairValid(config, setOnly->pressDevices[k], setOnly->releaseCommands[k]))
                    return false;
            }
            return true;
        }
        if (setOnly->devices.size() != setOnly->commands.size())
            return false;
        for (qsizetype k = 0; k < setOnly->devices.size(); ++k) {
            if (!pairValid(config, setOnly->devices[k], setOnly->commands[k]))
                return false;
        }
        return true;
    }
    if (const auto* getOnly = dynamic_cast<const GetOnlyTouchButton*>(&button)) {
        // With no commands the loop never runs, so the button passes without its device being
        // looked up.
        for (const QString& command : getOnly->commands) {
            if (!pairValid(config, getOnly->device, command))
                return false;
        }
        return true;
    }
    if (const auto* setAndGet = dynamic_cast<const SetAndGetTouchButton*>(&button)) {
        if (setAndGet->setCommands.size() != setAndGet->expResponses.size())
            return false;
        // Needed even when there are no set commands, since the loop below would then check
        // nothing.
        if (!pairValid(config, setAndGet->device, setAndGet->getCommand))
            return false;
        for (qsizetype k = 0; k < setAndGet->setCommands.size(); ++k) {
            if (!pairValid(config, setAndGet->device, setAndGet->setCommands[k]) || !pairValid(config, setAndGet->device, setAndGet->expResponses[k]))
                return false;
        }
        return true;
    }
    if (const auto* sink = dynamic_cast<const SinkTouchButton*>(&button)) {
        return pairValid(config, sink->device, sink->setCommand) && pairValid(config, sink->device, sink->getCommand)
            && pairValid(config, sink->device, sink->expResponse);
    }
    return true;
}

} // namespace

QStringList problems(const TouchConfig& config)
{
    // Without this return both counters would stay 0 and the empty list would read as no problems.
    if (config.pages.isEmpty())
        return {QStringLiteral("No layout at all.")};
    int emptyLayouts = 0;
    int invalidButtons = 0;
    for (const std::shared_ptr<TouchPage>& page : config.pages) {
        bool hasButton = false;
        if (page && page->layout) {
            for (const std::shared_ptr<TouchLayoutElement>& element : page->layout->elements) {
                if (!element || !element->button)
                    continue;
                hasButton = true;
                if (!buttonValid(config, *element->button))
                    ++invalidButtons;
            }
        }
        // A null page or one without a layout counts here too. One null page plus one page with
        // two failing buttons gives emptyLayouts 1 and invalidButtons 2, hence two sentences.
        if (!hasButton)
            ++emptyLayouts;
    }
    QStringList list;
    if (emptyLayouts == 1)
        list << QStringLiteral("An empty layout exists.");
    else if (emptyLayouts > 1)
        list << QStringLiteral("There are %1 empty layouts exists.").arg(emptyLayouts);
    if (invalidButtons == 1)
        list << QStringLiteral("An invalid button exists.");
    else if (invalidButtons > 1)
        list << QStringLiteral("There are %1 invalid buttons exists.").arg(invalidButtons);
    return list;
}

QString numberedList(const QStringList& problems)
{
    QString text;
    // The problem's text is inserted last, so a "%1" inside it would stay as it is.
    for (qsizetype i = 0; i < problems.size(); ++i)
        text += QStringLiteral("%1. %2\n").arg(i + 1).arg(problems[i]);
    return text;
}

QString fileName(const TouchConfig& config, const QDateTime& now)
{
    if (config.devices.isEmpty())
        return DateTimeExtension::toNoFormatString(now);
    // A copy, so the replacements below leave the device's own name alone. Each is one for one:
    // "Hall/1" becomes "Hall_1".
    QString name = config.devices.begin()->second.name;
    for (QChar& character : name) {
        if (character == QLatin1Char('/') || character == QLatin1Char('\\') || character.category() == QChar::Other_Control)
            character = QLatin1Char('_');
    }
    return name;
}

} // namespace panel::ProjectCheck
