/*
 * Gives layout elements text ids and finds the elements again by them. One static registry holds
 * two maps: `ids` leads from an address to its id, so a living element gets the same id each time,
 * and `elements` leads from the id to a weak pointer that tells whether the element still lives.
 */
#include "panel_app/views/components/touch/layout_element_payload.h"

#include <QHash>

namespace panel::LayoutElementPayload {

namespace {

struct Registry {
    QHash<QString, std::weak_ptr<TouchLayoutElement>> elements;
    QHash<const TouchLayoutElement*, QString> ids;
    quint64 next = 0;

    void prune()
    {
        for (auto it = elements.begin(); it != elements.end();) {
            if (it->expired()) {
                it = elements.erase(it);
            } else {
                ++it;
            }
        }
        // Has to follow the first loop: an address goes when its id is no longer in `elements`.
        for (auto it = ids.begin(); it != ids.end();) {
            if (!elements.contains(*it))
                it = ids.erase(it);
            else
                ++it;
        }
    }
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

QString of(const std::shared_ptr<TouchLayoutElement>& element)
{
    if (!element)
        return {};
    Registry& r = registry();
    const auto known = r.ids.constFind(element.get());
    // The same address may belong to a new element by now: check the holder.
    if (known != r.ids.cend() && r.elements.value(*known).lock() == element)
        return *known;
    // Only expired entries go, so 1024 is no upper limit.
    if (r.elements.size() > 1024)
        r.prune();
    const QString id = QStringLiteral("element-%1").arg(++r.next);
    r.elements.insert(id, element);
    r.ids.insert(element.get(), id);
    return id;
}

std::shared_ptr<TouchLayoutElement> find(const QString& payload)
{
    return registry().elements.value(payload).lock();
}

} // namespace panel::LayoutElementPayload
