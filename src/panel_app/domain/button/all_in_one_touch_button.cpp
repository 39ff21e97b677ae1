/*
 * Holds a button whose member cells can hold buttons of the same kind, and turns it into JSON and
 * back. Live objects can form a cycle, so writing keeps a per-thread stack of the buttons still
 * open and looks each new one up in it. JSON is a finite tree, so reading needs no such stack and
 * passes a depth count down instead. Both sides stop at the same nesting limit.
 */
#include "panel_app/domain/button/all_in_one_touch_button.h"

#include "panel_app/domain/button/button_json.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/json/json_enum.h"
#include "panel_app/utils/logger/logger.h"

#include <algorithm>
#include <vector>

namespace panel {

namespace {

// The all-in-one buttons whose JSON is being written, outermost first.
thread_local std::vector<const AllInOneTouchButton*> buttonsBeingWritten;

// Keeps a button on the stack while its members are written. The destructor takes it off even when
// writing a member throws; a copy would take off one entry too many, hence none can be made.
class WritingScope {
public:
    explicit WritingScope(const AllInOneTouchButton* button) { buttonsBeingWritten.push_back(button); }
    ~WritingScope() { buttonsBeingWritten.pop_back(); }
    WritingScope(const WritingScope&) = delete;
    WritingScope& operator=(const WritingScope&) = delete;
};

} // namespace

AllInOneTouchButton::AllInOneTouchButton(Options options)
    : name(std::move(options.name))
    , surname(std::move(options.surname))
    , icon(std::move(options.icon))
    , touchLayoutElements(std::move(options.touchLayoutElements))
    , delayTimes(std::move(options.delayTimes))
{
    // Measures the member list, as the one in `options` has been moved from. Three members with
    // delays {0, 5} get {0, 5, 0}; surplus delays stay.
    detail::padTo(delayTimes, touchLayoutElements.size(), 0);
}

int AllInOneTouchButton::delayAt(qsizetype index) const
{
    return detail::itemAt(delayTimes, index, 0);
}

Json AllInOneTouchButton::toJson() const
{
    // The search covers the enclosing buttons alone, so a button that occurs in two sibling
    // members is written both times.
    if (std::find(buttonsBeingWritten.begin(), buttonsBeingWritten.end(), this) != buttonsBeingWritten.end()) {
        Log::warning(QStringLiteral("The all-in-one button \"%1\" contains itself; the inner one is left out.").arg(name));
        return nullptr;
    }
    // The stack does not hold this button yet: with 16 enclosing buttons open, the 17th becomes
    // null. Reading draws the same line, accepting 0 to 15 enclosing buttons and throwing at 16.
    if (buttonsBeingWritten.size() >= static_cast<std::size_t>(maxNesting)) {
        Log::warning(QStringLiteral("The all-in-one button \"%1\" is nested deeper than %2 levels; it is left out.").arg(name).arg(maxNesting));
        return nullptr;
    }
    const WritingScope scope(this);

    Json json = Json::object();
    json["type"] = panel::toJson(kind);
    json["name"] = panel::toJson(name);
    json["surname"] = panel::toJson(surname);
    json["icon"] = detail::iconToJson(icon);
    json["delayTimes"] = detail::intsToJson(delayTimes);
    json["touchLayoutElements"] = recordsToJson(touchLayoutElements);
    return json;
}

std::shared_ptr<AllInOneTouchButton> AllInOneTouchButton::fromJson(const Json& json, const QString& context, int enclosingAllInOnes)
{
    const JsonObjectReader r(json, context);
    if (enclosingAllInOnes >= maxNesting)
        throw JsonReadError(context, QStringLiteral("all-in-one buttons are nested deeper than %1 levels.").arg(maxNesting));
    // One delay a member: the writer pads the delays to the members.
    ConfigLimits::checkSizes(r, {"touchLayoutElements", "delayTimes"}, ConfigLimits::maxElementsPerPage);
    QList<std::shared_ptr<TouchLayoutElement>> members;
    // The count goes up by one for the members, so an all-in-one button among them is checked
    // against its own depth.
    r.forEachItem("touchLayoutElements",
        [&](const Json& item, const QString& itemContext) { members << TouchLayoutElement::fromJson(item, itemContext, enclosingAllInOnes + 1); });
    return std::make_shared<AllInOneTouchButton>(Options{
        .name = r.optionalString("name", ConfigLimits::maxNameLength).value_or(QString()),
        .surname = r.optionalString("surname", ConfigLimits::maxNameLength).value_or(QString()),
        .icon = detail::readIcon(r, "icon"),
        .touchLayoutElements = std::move(members),
        .delayTimes = ConfigLimits::intervalList(r, "delayTimes"),
    });
}

} // namespace panel
