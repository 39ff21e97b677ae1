#pragma once

// GoogleTest prints a value it can't name as its bytes ("2-byte object
// <72-00>"). These print Qt's texts and byte arrays as what they hold, in a
// failing comparison, in a parameter's name and inside containers. They sit
// in the classes' own namespace (the global one), where GoogleTest looks,
// and reach every test file through the compiler (tests/CMakeLists.txt), so
// that no file can miss them.

#include <QByteArray>
#include <QString>

#include <iosfwd>

// The text as UTF-8 in quotes, escaped as GoogleTest escapes a std::string.
void PrintTo(const QString& text, std::ostream* os);
// The bytes in quotes, each unprintable one escaped ("OK\r\n").
void PrintTo(const QByteArray& bytes, std::ostream* os);
