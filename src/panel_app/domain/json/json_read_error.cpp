/*
 * Composes the message once, leaving out the quoted key when it is empty.
 */
#include "panel_app/domain/json/json_read_error.h"

namespace panel {

JsonReadError::JsonReadError(const QString& key, const QString& problem)
    : std::runtime_error((key.isEmpty() ? problem : QStringLiteral("\"%1\": %2").arg(key, problem)).toStdString())
    , m_key(key)
{
}

} // namespace panel
