#pragma once

namespace panel {

class TouchConfig;

// What the user takes over from a template.
struct TemplateMergeChoice {
    bool devices = false;
    bool pages = false;
    bool settings = false;

    bool any() const { return devices || pages || settings; }
};

// Merges `source` (a configuration just read from a template, used up by the
// merge) into `target` in place, so that every reference to `target` stays
// valid:
// - devices: added; one whose UUID `target` already uses comes in as a copy
//   under a new UUID, and, when pages come too, every button of the
//   template's pages that named it (members of all-in-one buttons included)
//   names the copy;
// - pages: appended in their order;
// - settings: theme, network, background, logo and state refresh interval
//   taken over, also where the template has none.
// Triggers never come over. Returns false when nothing was chosen (or
// `source` is `target`): nothing changed.
bool mergeTemplate(TouchConfig& target, TouchConfig& source, TemplateMergeChoice choice);

} // namespace panel
