#pragma once

#include <QString>

#include <memory>

namespace panel {

class TouchLayoutElement;

// The drag controller carries text: a dragged layout element travels as an
// id of this registry, which holds the element weakly, so a drop after the
// page has been rebuilt finds the element only while it still lives.
namespace LayoutElementPayload {

QString of(const std::shared_ptr<TouchLayoutElement>& element);
// The element of `payload`, or null when it is gone or was never registered.
std::shared_ptr<TouchLayoutElement> find(const QString& payload);

} // namespace LayoutElementPayload

} // namespace panel
