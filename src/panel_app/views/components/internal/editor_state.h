#pragma once

#include "panel_app/views/components/form/on_validate.h"

#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace panel {

class TextController;

namespace detail {

// The base state of every editor: which of its text inputs are valid, and so
// whether its submit button (Save, Create, Next ...) is enabled. Editor views
// derive from their widget class and from this; they hand validator() to
// each validated input, read enabled() when they refresh, and redraw in
// rebuild(). A controller that never reported counts as valid.
class EditorState {
public:
    virtual ~EditorState();

    EditorState(const EditorState&) = delete;
    EditorState& operator=(const EditorState&) = delete;

    // Records a report: valid = no message (an empty message is an error).
    // A report that changes the controller's flag (a first report always
    // does) stores it and rebuilds; an equal one changes nothing. Reports
    // after the editor has gone are ignored.
    void onValidate(TextController* controller, const std::optional<QString>& message);

    // The bound onValidate, safe to call after the editor has gone.
    OnValidate validator();

    // True when no input is known to be invalid.
    bool enabled() const;
    // The same, the entries of `ignored` not counted (inputs that are hidden).
    bool enabledFilter(const QSet<const TextController*>& ignored) const;

    // Forgets the controller's entry, then disposes the controller unless
    // told not to. It does not rebuild: the caller rebuilds right after.
    void removeValidatingTarget(TextController* controller, bool dispose = true);

    // Disposes every controller of the map and empties it; the editor is
    // no longer mounted. Runs by itself when the state is destroyed.
    void dispose();

    bool isMounted() const { return *m_mounted; }
    // The controllers that reported, in the order of their first report, with their flags.
    std::vector<std::pair<QPointer<TextController>, bool>> validity() const { return m_validity; }

protected:
    EditorState();

    // Redraws the editor so that it reads enabled() again. It must not
    // destroy the input whose report it answers.
    virtual void rebuild() = 0;

private:
    std::vector<std::pair<QPointer<TextController>, bool>>::iterator find(const TextController* controller);

    std::vector<std::pair<QPointer<TextController>, bool>> m_validity;
    std::shared_ptr<bool> m_mounted = std::make_shared<bool>(true);
};

} // namespace detail
} // namespace panel
