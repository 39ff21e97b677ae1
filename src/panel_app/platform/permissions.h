#pragma once

namespace panel {

enum class PermissionStatus { denied, granted, permanentlyDenied, restricted };

enum class Permission { storage, manageExternalStorage, installPackages };

// The panel's runtime permissions. On this machine they are plain values
// (granted unless a test says otherwise); a request grants a denied
// permission unless the test made requests refuse.
namespace Permissions {
PermissionStatus status(Permission permission);
// Asks for a denied permission; the status afterwards.
PermissionStatus request(Permission permission);

// Tests.
void setStatus(Permission permission, PermissionStatus status);
void setRequestGrants(Permission permission, bool grants);
void reset();
} // namespace Permissions

} // namespace panel
