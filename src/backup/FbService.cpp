/*
 * Wraps the client library's service-manager calls. The constructor attaches with a parameter
 * buffer holding user and password. start() sends an action request that the caller builds with
 * addText() and addNumber(), and query() reads the answer, which readNumber() decodes. Error
 * status vectors become DbError text through statusText(). The handle lives from a successful
 * attach until the destructor detaches it, while dropDatabase() attaches straight to a database
 * instead and reports failure only by its return value.
 */
#include "backup/FbService.h"

#include "app/AppConfig.h"
#include "data/DbError.h"

#include <ibase.h>

namespace {

// Walks the status vector with fb_interpret, which moves p past each message it formats, and joins
// the messages with " - " into one line of error text.
QString statusText(const ISC_STATUS *status)
{
    char buffer[1024];
    const ISC_STATUS *p = status;
    QStringList lines;
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        lines << QString::fromLocal8Bit(buffer);
    return lines.join(QStringLiteral(" - "));
}

bool failed(const ISC_STATUS *status)
{
    // A status vector reports an error when its first element is 1 and the second, the error code,
    // is non-zero.
    return status[0] == 1 && status[1] != 0;
}

} // namespace

FbService::FbService(const QString &location, const QString &user, const QString &password)
{
    const QString host = hostOf(location);
    // A local location attaches to the in-process engine's "service_mgr"; a remote one puts the
    // server in front of it, as "srv:service_mgr".
    const QByteArray name = (host.isEmpty() ? QStringLiteral("service_mgr")
                                            : host + QStringLiteral(":service_mgr")).toUtf8();
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    const QByteArray u = user.toUtf8();
    const QByteArray pw = password.toUtf8();
    // Each parameter is its tag, a one-byte length and the UTF-8 bytes.
    spb.append(char(isc_spb_user_name)).append(char(u.size())).append(u);
    spb.append(char(isc_spb_password)).append(char(pw.size())).append(pw);
    ISC_STATUS_ARRAY status{};
    isc_svc_handle handle = 0;
    if (isc_service_attach(status, 0, name.constData(), &handle, static_cast<unsigned short>(spb.size()),
                           spb.constData())) {
        throw DbError(QStringLiteral("Impossibile collegarsi al gestore dei servizi del database (%1): %2")
                          .arg(host.isEmpty() ? QStringLiteral("locale") : host, statusText(status)));
    }
    // Set only after a successful attach, so the destructor detaches nothing when the constructor
    // threw.
    m_handle = handle;
}

FbService::~FbService()
{
    if (m_handle) {
        ISC_STATUS_ARRAY status{};
        // The client calls take a pointer to their own handle type, so the stored value goes
        // through a local copy.
        isc_svc_handle handle = m_handle;
        isc_service_detach(status, &handle);
    }
}

void FbService::start(const QByteArray &request)
{
    ISC_STATUS_ARRAY status{};
    isc_svc_handle handle = m_handle;
    if (isc_service_start(status, &handle, nullptr, static_cast<unsigned short>(request.size()), request.constData()))
        throw DbError(statusText(status));
}

QByteArray FbService::query(const QByteArray &send, const QByteArray &receive, int answerSize)
{
    QByteArray answer(answerSize, '\0');
    ISC_STATUS_ARRAY status{};
    isc_svc_handle handle = m_handle;
    // The call's return value is not looked at; the status vector is, so an error that the running
    // action reports through the query also raises DbError.
    isc_service_query(status, &handle, nullptr, static_cast<unsigned short>(send.size()), send.constData(),
                      static_cast<unsigned short>(receive.size()), receive.constData(),
                      static_cast<unsigned short>(answer.size()), answer.data());
    if (failed(status))
        throw DbError(statusText(status));
    return answer;
}

QString FbService::hostOf(const QString &location)
{
    if (!AppConfig::isRemoteLocation(location))
        return QString();
    // Everything before the first colon.
    return location.left(location.indexOf(QLatin1Char(':')));
}

QString FbService::pathOf(const QString &location)
{
    if (!AppConfig::isRemoteLocation(location))
        return location;
    // Everything after the first colon, so a path that itself holds a colon keeps it.
    return location.mid(location.indexOf(QLatin1Char(':')) + 1);
}

void FbService::addText(QByteArray &buffer, char item, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    buffer.append(item);
    // The length takes two bytes, low byte first: a 3-byte text becomes item, 3, 0, then the text.
    buffer.append(char(bytes.size() & 0xff)).append(char((bytes.size() >> 8) & 0xff));
    buffer.append(bytes);
}

void FbService::addNumber(QByteArray &buffer, char item, quint32 value)
{
    buffer.append(item);
    for (int i = 0; i < 4; ++i)
        buffer.append(char((value >> (8 * i)) & 0xff));
}

qint64 FbService::readNumber(const QByteArray &buffer, int at, int bytes)
{
    qint64 value = 0;
    // Builds the value from the highest byte down: bytes 0x10 0x27 with bytes = 2 give 0x2710,
    // which is 10000. Any byte past the buffer's end makes the result -1.
    for (int i = bytes - 1; i >= 0; --i) {
        if (at + i >= buffer.size())
            return -1;
        value = (value << 8) | quint8(buffer.at(at + i));
    }
    return value;
}

bool FbService::dropDatabase(const QString &location, const QString &user, const QString &password)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    const QByteArray u = user.toUtf8();
    const QByteArray pw = password.toUtf8();
    // The database parameter buffer uses the same layout as the service one: tag, one-byte length,
    // bytes.
    dpb.append(char(isc_dpb_user_name)).append(char(u.size())).append(u);
    dpb.append(char(isc_dpb_password)).append(char(pw.size())).append(pw);
    const QByteArray name = location.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    if (isc_attach_database(status, static_cast<short>(name.size()), name.constData(), &db,
                            static_cast<short>(dpb.size()), dpb.constData()))
        return false;
    if (isc_drop_database(status, &db)) {
        // When the drop fails, the attachment is still open, so it is detached before false is
        // returned.
        isc_detach_database(status, &db);
        return false;
    }
    // A successful drop also ends the attachment, so nothing is left to detach.
    return true;
}
