#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace panel {

// The listeners of a record's changes. A listener hears until the handle
// it was given is dropped, so a listener that goes away never has to
// remember to leave, and the record knows nothing of who listens.
class ChangeNotifier {
public:
    using Listener = std::function<void()>;
    using Handle = std::shared_ptr<const Listener>;

    [[nodiscard]] Handle listen(Listener listener);
    // Runs every listener whose handle is still held, in the order they came.
    void notify();

private:
    std::vector<std::weak_ptr<const Listener>> m_listeners;
};

} // namespace panel
