/*
 * Keeps a status and a request policy for each permission in one in-memory table, which the
 * queries, request() and the test setters share.
 */
#include "panel_app/platform/permissions.h"

#include <array>

namespace panel::Permissions {

namespace {
struct Entry {
    PermissionStatus status = PermissionStatus::granted;
    bool requestGrants = true;
};

std::array<Entry, 3>& entries()
{
    static std::array<Entry, 3> values;
    return values;
}

Entry& entry(Permission permission)
{
    // The enumerator's value is the index, so the array size must grow with the Permission enum.
    return entries()[static_cast<std::size_t>(permission)];
}
} // namespace

PermissionStatus status(Permission permission)
{
    return entry(permission).status;
}

PermissionStatus request(Permission permission)
{
    Entry& e = entry(permission);
    // Only a denied entry can change here; permanentlyDenied and restricted come back as they are.
    if (e.status == PermissionStatus::denied && e.requestGrants)
        e.status = PermissionStatus::granted;
    return e.status;
}

void setStatus(Permission permission, PermissionStatus status)
{
    entry(permission).status = status;
}

void setRequestGrants(Permission permission, bool grants)
{
    entry(permission).requestGrants = grants;
}

void reset()
{
    entries() = {};
}

} // namespace panel::Permissions
