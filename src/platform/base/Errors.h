#pragma once
// Exceptions that carry a message meant for the user. They are caught at the command boundary
// and shown by the application-wide error handler.

#include <QByteArray>
#include <QString>
#include <exception>

class EVantreelError : public std::exception {
public:
    explicit EVantreelError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {
    }
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A file that cannot be opened or read: "Cannot open file "<name>". <reason>".
class EFOpenError : public EVantreelError {
public:
    EFOpenError(const QString& fileName, const QString& reason)
        : EVantreelError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason))
    {
    }
};

// A text that does not convert to a date, a time or a number.
class EConvertError : public EVantreelError {
public:
    using EVantreelError::EVantreelError;
};

// A file that cannot be written: "Unable to write to <name>", optionally with the reason.
class EWriteError : public EVantreelError {
public:
    explicit EWriteError(const QString& fileName)
        : EVantreelError(QStringLiteral("Unable to write to %1").arg(fileName))
    {
    }
    EWriteError(const QString& fileName, const QString& reason)
        : EVantreelError(QStringLiteral("Unable to write to %1. %2").arg(fileName, reason))
    {
    }
};
