#pragma once

#include "panel_app/domain/button/i_touch_button.h"
#include "panel_app/domain/touch_icon.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace panel {

class TouchLayoutElement;

struct AllInOneTouchButtonOptions {
    QString name;
    QString surname;
    std::optional<TouchIcon> icon;
    QList<std::shared_ptr<TouchLayoutElement>> touchLayoutElements;
    QList<int> delayTimes;
};

// A button that runs the buttons of its member elements one after the
// other, each after its delay (the first member's delay is not used). The
// members are usually the page's own element objects.
class AllInOneTouchButton final : public ITouchButton {
public:
    using Options = AllInOneTouchButtonOptions;
    static constexpr TouchButtonType kind = TouchButtonType::allInOne;
    // How many all-in-one buttons may enclose one another. Deeper nesting is
    // refused on reading and left out on writing, so that what is written can
    // always be read; the editors never nest more than one level.
    static constexpr int maxNesting = 16;

    // Pads `delayTimes` with 0 up to the number of members; keeps both lists
    // as given otherwise.
    explicit AllInOneTouchButton(Options options = {});

    TouchButtonType type() const override { return kind; }

    QString name;
    QString surname;
    std::optional<TouchIcon> icon;
    QList<std::shared_ptr<TouchLayoutElement>> touchLayoutElements;
    QList<int> delayTimes; // whole seconds before the member at the same position

    // 0 past the end of the delays.
    int delayAt(qsizetype index) const;

    // The members' buttons are written inside. A button that is already being
    // written further out (an all-in-one that contains itself) and one nested
    // deeper than maxNesting are written as null, so the cell reads back empty
    // instead of the writer never ending.
    Json toJson() const override;
    // `enclosingAllInOnes` counts the all-in-one buttons this one is nested in;
    // at maxNesting the read fails.
    static std::shared_ptr<AllInOneTouchButton> fromJson(const Json& json, const QString& context = {}, int enclosingAllInOnes = 0);
};

} // namespace panel
