/*
 * Keeps one validity flag per text input and turns a changed flag into a redraw of the editor.
 * Reports arrive through the function that validator() hands out, pass the mounted check and reach
 * onValidate(), which stores the flag and calls rebuild(). The redraw then reads enabled() or
 * enabledFilter() for the button.
 */
#include "panel_app/views/components/internal/editor_state.h"

#include "panel_app/views/components/form/text_controller.h"

#include <algorithm>

namespace panel::detail {

EditorState::EditorState() = default;

EditorState::~EditorState()
{
    // The derived editor is already destroyed here, so dispose() must not reach rebuild(), which
    // is pure virtual at this level.
    dispose();
}

auto EditorState::find(const TextController* controller) -> std::vector<std::pair<QPointer<TextController>, bool>>::iterator
{
    return std::find_if(m_validity.begin(), m_validity.end(), [controller](const auto& entry) { return entry.first.data() == controller; });
}

void EditorState::onValidate(TextController* controller, const std::optional<QString>& message)
{
    if (!*m_mounted || !controller)
        return;
    // Entries of controllers that are gone are no longer anybody's inputs.
    std::erase_if(m_validity, [](const auto& entry) { return entry.first.isNull(); });
    const bool valid = !message.has_value();
    const auto it = find(controller);
    if (it != m_validity.end() && it->second == valid)
        return;
    if (it != m_validity.end())
        it->second = valid;
    else
        m_validity.emplace_back(controller, valid);
    rebuild();
}

OnValidate EditorState::validator()
{
    // The shared flag is captured by value and so outlives the editor; it must be read before
    // `this`, which may dangle by then.
    return [mounted = m_mounted, this](TextController* controller, const std::optional<QString>& message) {
        if (*mounted)
            onValidate(controller, message);
    };
}

bool EditorState::enabled() const
{
    return std::all_of(m_validity.begin(), m_validity.end(), [](const auto& entry) { return entry.first.isNull() || entry.second; });
}

bool EditorState::enabledFilter(const QSet<const TextController*>& ignored) const
{
    return std::all_of(m_validity.begin(), m_validity.end(),
        [&ignored](const auto& entry) { return entry.first.isNull() || entry.second || ignored.contains(entry.first.data()); });
}

void EditorState::removeValidatingTarget(TextController* controller, bool dispose)
{
    const auto it = find(controller);
    if (it != m_validity.end())
        m_validity.erase(it);
    if (dispose && controller)
        controller->dispose();
}

void EditorState::dispose()
{
    *m_mounted = false;
    // With the flag already false, a report sent during this loop returns early and cannot change
    // the vector being walked.
    for (const auto& [controller, valid] : m_validity) {
        if (controller)
            controller->dispose();
    }
    m_validity.clear();
}

} // namespace panel::detail
