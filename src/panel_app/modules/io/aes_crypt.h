#pragma once

#include <QByteArray>
#include <QString>

namespace panel::detail {

// The AES Crypt stream format, version 2. The content is encrypted with
// AES-256-CBC under a random inner key and IV; those travel encrypted under a
// key derived from the password and a random outer IV (8,192 rounds of
// SHA-256), and HMAC-SHA256 authenticates both encrypted parts.
class AesCrypt {
public:
    static constexpr int kdfRounds = 8192;

    // `createdBy` names the writer in the "CREATED_BY" extension.
    AesCrypt(const QString& password, const QByteArray& createdBy);
    ~AesCrypt();
    AesCrypt(const AesCrypt&) = delete;
    AesCrypt& operator=(const AesCrypt&) = delete;

    QByteArray encrypt(const QByteArray& plain) const;
    // The plaintext of an intact version 2 file made with this password;
    // throws PackError naming what is wrong otherwise.
    QByteArray decrypt(const QByteArray& file) const;

private:
    QByteArray m_password; // UTF-16LE, as the format requires
    QByteArray m_createdBy;
};

} // namespace panel::detail
