#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// An error the operator is meant to read: its message is Italian and complete.
// Everything that escapes a handler ends in the program-wide error display,
// which shows message() as it stands (adding a final full stop when missing).
class OrviaError : public std::exception
{
public:
    explicit OrviaError(const QString &message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that should have been a number or a date and is not.
class ConversionError : public OrviaError
{
public:
    using OrviaError::OrviaError;
};
