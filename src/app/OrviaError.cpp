/*
 * Keeps the message and the UTF-8 bytes that what() hands out.
 */
#include "app/OrviaError.h"

OrviaError::OrviaError(const QString &message)
    : m_message(message), m_utf8(message.toUtf8())
{
}
