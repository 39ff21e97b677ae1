/*
 * Hands out references to byte arrays built once, on the first call.
 */
#include "panel_app/modules/transmission/link_bytes.h"

namespace panel::LinkBytes {

const QByteArray& terminator()
{
    static const QByteArray bytes("\r\n", 2);
    return bytes;
}

const QByteArray& blanks()
{
    // The length is given because the leading NUL would otherwise end the literal.
    static const QByteArray bytes("\0\t\n\v\f\r ", 7);
    return bytes;
}

} // namespace panel::LinkBytes
