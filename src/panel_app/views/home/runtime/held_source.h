#pragma once

#include "panel_app/views/home/runtime/side_light.h"

#include <memory>

namespace panel {

class SourceTouchButton;

// The source button held for the next sink, with the side light in its
// colour while it is held.
class HeldSource {
public:
    explicit HeldSource(SideLight light);

    const std::shared_ptr<SourceTouchButton>& button() const { return m_button; }
    // Holds the source and lights up in its colour.
    void hold(std::shared_ptr<SourceTouchButton> source);
    // Lets the held source go and turns the light off; nothing when none is held.
    void release();
    // Forgets the held source without a word (another page is shown).
    void forget() { m_button.reset(); }
    // The light follows the program leaving and coming back to the screen.
    void lightOff() const;
    void lightUp() const;

private:
    SideLight m_light;
    std::shared_ptr<SourceTouchButton> m_button;
};

} // namespace panel
