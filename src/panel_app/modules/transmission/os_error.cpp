#include "panel_app/modules/transmission/os_error.h"

#include "panel_app/modules/transmission/descriptor_shortage.h"

#include <cerrno>
#include <cstring>

namespace panel {

std::optional<OsError> OsError::fromSocketError(QAbstractSocket::SocketError error, const QString& errorText)
{
    // Qt keeps only the kind of the error; each kind stands for the socket
    // call errors that Qt sorts into it.
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return fromCode(ECONNREFUSED);
    case QAbstractSocket::RemoteHostClosedError:
        return fromCode(ECONNRESET);
    case QAbstractSocket::SocketAccessError:
        return fromCode(EACCES);
    case QAbstractSocket::SocketResourceError:
        // The one kind for a socket that could not be made for want of a
        // descriptor and for want of buffers: asked at once, the system
        // tells them apart.
        return fromCode(DescriptorShortage::now().value_or(ENOBUFS));
    case QAbstractSocket::SocketTimeoutError:
        return fromCode(ETIMEDOUT);
    case QAbstractSocket::DatagramTooLargeError:
        return fromCode(EMSGSIZE);
    case QAbstractSocket::NetworkError:
        // One kind for several errors: the text tells them apart.
        if (errorText.contains(QLatin1String("Host unreachable"), Qt::CaseInsensitive))
            return fromCode(EHOSTUNREACH);
        if (errorText.contains(QLatin1String("Network unreachable"), Qt::CaseInsensitive))
            return fromCode(ENETUNREACH);
        return fromCode(ENETDOWN);
    case QAbstractSocket::AddressInUseError:
        return fromCode(EADDRINUSE);
    case QAbstractSocket::SocketAddressNotAvailableError:
        return fromCode(EADDRNOTAVAIL);
    case QAbstractSocket::UnsupportedSocketOperationError:
        return fromCode(EAFNOSUPPORT);
    case QAbstractSocket::TemporaryError:
        return fromCode(EAGAIN);
    default:
        return std::nullopt;
    }
}

OsError OsError::fromCode(int code)
{
    return OsError{code, QString::fromLocal8Bit(std::strerror(code))};
}

QString OsError::toString() const
{
    return QStringLiteral("OS Error: ") + message + QStringLiteral(", code = ") + QString::number(code);
}

} // namespace panel
