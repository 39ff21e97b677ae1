#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace panel {

// A failure of a link, as a link tells of it: a socket's own error or
// a `ClientException` of the client.
class LinkError : public std::exception {
public:
    virtual QString toString() const = 0;
    const char* what() const noexcept override;

private:
    mutable QByteArray m_what;
};

} // namespace panel
