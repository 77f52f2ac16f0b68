#include "services/blockinghttp.h"

#include <QDebug>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>

namespace {

std::atomic<int> g_timeoutOverrideMs{0};

constexpr int kDefaultHttpPort = 80;
// Bytes taken from or handed to the socket at a time: what is buffered
// stays small whatever the peer sends or the file holds.
constexpr qint64 kChunkBytes = 64 << 10;
// A chunk-size line is a number and perhaps an extension, never more.
constexpr qint64 kMaxChunkLineBytes = 1 << 10;

constexpr int kStatusDigits = 3;
constexpr int kInformational = 100;
constexpr int kSuccess = 200;
constexpr int kRedirection = 300;
constexpr int kClientError = 400;
constexpr int kServerError = 500;
constexpr int kNoContent = 204;
constexpr int kNotModified = 304;

// The error codes the program traced when Qt's network access manager
// carried its requests, so that a trace reads the same.
struct StatusError {
    int status;
    QNetworkReply::NetworkError error;
};
constexpr StatusError kStatusErrors[] = {
    {401, QNetworkReply::AuthenticationRequiredError},
    {403, QNetworkReply::ContentAccessDenied},
    {404, QNetworkReply::ContentNotFoundError},
    {405, QNetworkReply::ContentOperationNotPermittedError},
    {407, QNetworkReply::ProxyAuthenticationRequiredError},
    {409, QNetworkReply::ContentConflictError},
    {410, QNetworkReply::ContentGoneError},
    {418, QNetworkReply::ProtocolInvalidOperationError},
    {500, QNetworkReply::InternalServerError},
    {501, QNetworkReply::OperationNotImplementedError},
    {503, QNetworkReply::ServiceUnavailableError},
};

int errorForStatus(int status)
{
    for (const StatusError& e : kStatusErrors) {
        if (e.status == status) {
            return e.error;
        }
    }
    if (status >= kServerError) {
        return QNetworkReply::UnknownServerError;
    }
    return status >= kClientError ? QNetworkReply::UnknownContentError : QNetworkReply::NoError;
}

int errorForSocket(QAbstractSocket::SocketError e)
{
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// One request on one connection, from connecting to the closed socket.
class Exchange {
public:
    Exchange(const HttpRequest& request, qint64 maxBodyBytes)
        : m_request(request), m_maxBodyBytes(maxBodyBytes)
    {
    }

    HttpOutcome run(int timeoutMs)
    {
        if (m_request.url.scheme() != QLatin1String("http") || m_request.url.host().isEmpty()) {
            qDebug("HTTP request to [%s] not sent: only http URLs with a host",
                   m_request.url.toEncoded().constData());
            m_outcome.errorCode = QNetworkReply::ProtocolUnknownError;
            return m_outcome;
        }
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &m_loop, [this] {
            m_outcome.timedOut = true;
            stop();
        });
        QObject::connect(&m_socket, &QTcpSocket::connected, &m_loop, [this] { send(); });
        QObject::connect(&m_socket, &QTcpSocket::bytesWritten, &m_loop, [this] { sendMore(); });
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_loop, [this] { receive(); });
        QObject::connect(&m_socket, &QTcpSocket::errorOccurred, &m_loop,
                         [this](QAbstractSocket::SocketError e) { socketEnded(e); });
        QObject::connect(&m_socket, &QTcpSocket::disconnected, &m_loop,
                         [this] { socketEnded(QAbstractSocket::RemoteHostClosedError); });
        // Qt's own buffer stops taking from the connection at this size
        // until the bytes have been read and judged here.
        m_socket.setReadBufferSize(kChunkBytes);
        timer.start(timeoutMs);
        m_socket.connectToHost(m_request.url.host(),
                               static_cast<quint16>(m_request.url.port(kDefaultHttpPort)));
        if (!m_done) {
            m_loop.exec();
        }
        timer.stop();
        QObject::disconnect(&m_socket, nullptr, &m_loop, nullptr);
        // Whatever the end, nothing more is sent or read on this connection.
        m_socket.abort();
        if (m_request.bodyFile != nullptr) {
            m_request.bodyFile->close();
        }
        m_outcome.bytesReceived = m_bodyBytes;
        if (!m_outcome.ok()) {
            m_outcome.body.clear(); // what came of a failed reply is not kept
        }
        return m_outcome;
    }

private:
    enum class Stage { Status, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailer };
    enum class Framing { Length, Chunked, UntilClose };

    void stop()
    {
        m_done = true;
        m_loop.quit();
    }

    void fail(int errorCode)
    {
        if (!m_done) {
            m_outcome.errorCode = errorCode;
            stop();
        }
    }

    void succeed()
    {
        m_outcome.finished = true;
        stop();
    }

    QByteArray requestHead(qint64 contentLength) const
    {
        const QUrl& url = m_request.url;
        QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty()) {
            target = "/";
        }
        if (url.hasQuery()) {
            target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        }
        QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
        if (host.contains(':')) {
            host = '[' + host + ']';
        }
        if (url.port() != -1) {
            host += ':' + QByteArray::number(url.port());
        }
        const bool post = m_request.method == HttpRequest::Method::Post;
        QByteArray head =
            (post ? "POST " : "GET ") + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
        if (!m_request.contentType.isEmpty()) {
            head += "Content-Type: " + m_request.contentType + "\r\n";
        }
        if (post) {
            head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
        }
        // One request per connection: the server ends it after its reply.
        head += "Connection: close\r\n\r\n";
        return head;
    }

    void send()
    {
        m_fileLeft = m_request.bodyFile != nullptr ? m_request.bodyFile->size() : 0;
        const qint64 length = m_request.body.size() + m_fileLeft + m_request.bodyTail.size();
        m_socket.write(requestHead(length) + m_request.body);
        m_tailPending = !m_request.bodyTail.isEmpty();
        sendMore();
    }

    // Streams the file, then the tail, keeping little in the socket's buffer.
    void sendMore()
    {
        while (!m_done && m_socket.bytesToWrite() < kChunkBytes) {
            if (m_fileLeft > 0) {
                const QByteArray piece = m_request.bodyFile->read(qMin(m_fileLeft, kChunkBytes));
                if (piece.isEmpty()) {
                    // The length is announced already; a shorter body would
                    // leave the server waiting or take a following byte.
                    qDebug("HTTP request body file ended %lld bytes early",
                           static_cast<long long>(m_fileLeft));
                    fail(QNetworkReply::UnknownContentError);
                    return;
                }
                m_fileLeft -= piece.size();
                m_socket.write(piece);
            } else if (m_tailPending) {
                m_tailPending = false;
                m_socket.write(m_request.bodyTail);
            } else {
                return;
            }
        }
    }

    void socketEnded(QAbstractSocket::SocketError e)
    {
        if (m_done) {
            return;
        }
        receive(); // what arrived before the end still counts
        if (m_done) {
            return;
        }
        if (e == QAbstractSocket::RemoteHostClosedError && m_stage == Stage::Body &&
            m_framing == Framing::UntilClose) {
            succeed();
            return;
        }
        if (m_stage != Stage::Status || m_sawStatus) {
            qDebug("HTTP connection ended before the reply was whole");
        }
        fail(errorForSocket(e));
    }

    void receive()
    {
        while (!m_done && m_socket.bytesAvailable() > 0) {
            m_in += m_socket.read(kChunkBytes);
            parse();
            m_in.remove(0, m_pos);
            m_pos = 0;
        }
    }

    // Takes one line ending in LF (an ending CR removed) from the input,
    // counting it against `budget`. False when no whole line is there yet
    // or the budget is spent (then the exchange has failed).
    bool takeLine(QByteArray& line, qint64& budget, qint64 limit, const char* what)
    {
        const qsizetype end = m_in.indexOf('\n', m_pos);
        const qint64 length = (end < 0 ? m_in.size() : end + 1) - m_pos;
        if (length > budget) {
            qDebug("HTTP reply %s larger than %lld bytes: aborted", what,
                   static_cast<long long>(limit));
            m_outcome.tooLarge = true;
            fail(QNetworkReply::OperationCanceledError);
            return false;
        }
        if (end < 0) {
            return false;
        }
        budget -= length;
        line = m_in.mid(m_pos, end - m_pos);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        m_pos = end + 1;
        return true;
    }

    void parse()
    {
        QByteArray line;
        while (!m_done) {
            if (m_stage == Stage::Body || m_stage == Stage::ChunkData) {
                if (!bodyBytes()) {
                    return;
                }
            } else if (nextLine(line)) {
                lineArrived(line);
            } else {
                return;
            }
        }
    }

    // Head and trailer lines share the head's limit; a chunk's framing line
    // has a small limit of its own.
    bool nextLine(QByteArray& line)
    {
        if (m_stage == Stage::ChunkSize || m_stage == Stage::ChunkEnd) {
            qint64 budget = kMaxChunkLineBytes;
            return takeLine(line, budget, kMaxChunkLineBytes, "chunk line");
        }
        return takeLine(line, m_headLeft, BlockingHttp::kMaxHeadBytes, "head");
    }

    void lineArrived(const QByteArray& line)
    {
        switch (m_stage) {
        case Stage::Status:
            statusLine(line);
            break;
        case Stage::Headers:
            if (line.isEmpty()) {
                headEnded();
            } else {
                headerLine(line);
            }
            break;
        case Stage::ChunkSize:
            chunkSize(line);
            break;
        case Stage::ChunkEnd:
            if (line.isEmpty()) {
                m_stage = Stage::ChunkSize;
            } else {
                protocolFailure("no line end after a chunk");
            }
            break;
        case Stage::Trailer:
            if (line.isEmpty()) {
                succeed();
            }
            break;
        case Stage::Body:
        case Stage::ChunkData:
            break;
        }
    }

    void protocolFailure(const char* why)
    {
        qDebug("HTTP reply malformed: %s", why);
        fail(QNetworkReply::ProtocolFailure);
    }

    void statusLine(const QByteArray& line)
    {
        // "HTTP/1.x NNN reason"; the reason may be missing.
        const bool version = line.startsWith("HTTP/1.0 ") || line.startsWith("HTTP/1.1 ");
        const QByteArray code = line.mid(9, kStatusDigits);
        bool number = code.size() == kStatusDigits && line.size() >= 9 + kStatusDigits &&
                      (line.size() == 9 + kStatusDigits || line.at(9 + kStatusDigits) == ' ');
        for (const char c : code) {
            number = number && c >= '0' && c <= '9';
        }
        if (!version || !number) {
            protocolFailure("no HTTP status line");
            return;
        }
        m_sawStatus = true;
        m_status = code.toInt();
        m_outcome.status = QString::number(m_status);
        m_stage = Stage::Headers;
        m_contentLength = -1;
        m_chunked = false;
    }

    void headerLine(const QByteArray& line)
    {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            return; // not a field; tolerated as other clients do
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool digits = !value.isEmpty();
            for (const char c : value) {
                digits = digits && c >= '0' && c <= '9';
            }
            bool ok = false;
            const qint64 length = value.toLongLong(&ok, 10);
            if (!digits || !ok || (m_contentLength >= 0 && length != m_contentLength)) {
                protocolFailure("bad Content-Length");
                return;
            }
            m_contentLength = length;
        } else if (name == "transfer-encoding") {
            m_chunked = value.toLower().endsWith("chunked");
        } else if (name == "location") {
            m_location = value;
        }
    }

    void headEnded()
    {
        if (m_status >= kInformational && m_status < kSuccess) {
            m_stage = Stage::Status; // an interim answer; the real one follows
            return;
        }
        if (m_status < kSuccess || m_status >= kRedirection) {
            // Not an answer to this request: nothing more of it is read. A
            // redirect is never followed; the answer of another URL, or of
            // a request changed to a GET, is not this request's answer.
            if (m_status >= kRedirection && m_status < kClientError) {
                qDebug("HTTP redirect (%d) to [%s] not followed", m_status, m_location.constData());
            }
            m_outcome.errorCode = errorForStatus(m_status);
            succeed();
            return;
        }
        if (m_status == kNoContent || m_status == kNotModified) {
            succeed();
            return;
        }
        if (m_chunked) {
            m_framing = Framing::Chunked;
            m_stage = Stage::ChunkSize;
        } else if (m_contentLength >= 0) {
            m_framing = Framing::Length;
            m_bodyLeft = m_contentLength;
            if (!withinLimit(m_contentLength)) {
                return;
            }
            m_stage = Stage::Body;
            if (m_bodyLeft == 0) {
                succeed();
            }
        } else {
            m_framing = Framing::UntilClose;
            m_stage = Stage::Body;
        }
    }

    bool withinLimit(qint64 total)
    {
        if (total <= m_maxBodyBytes) {
            return true;
        }
        qDebug("HTTP reply larger than %lld bytes (%lld announced, %lld received): aborted",
               static_cast<long long>(m_maxBodyBytes), static_cast<long long>(m_contentLength),
               static_cast<long long>(m_bodyBytes));
        m_outcome.tooLarge = true;
        fail(QNetworkReply::OperationCanceledError);
        return false;
    }

    void chunkSize(const QByteArray& line)
    {
        const qsizetype extension = line.indexOf(';');
        const QByteArray digits = (extension < 0 ? line : line.left(extension)).trimmed();
        bool ok = !digits.isEmpty();
        const qint64 size = digits.toLongLong(&ok, 16);
        if (!ok || size < 0) {
            protocolFailure("bad chunk size");
            return;
        }
        if (size == 0) {
            m_stage = Stage::Trailer;
            return;
        }
        if (!withinLimit(m_bodyBytes + size)) {
            return;
        }
        m_bodyLeft = size;
        m_stage = Stage::ChunkData;
    }

    // Moves body bytes from the input; false when the input is used up.
    bool bodyBytes()
    {
        const qint64 available = m_in.size() - m_pos;
        if (available == 0) {
            return false;
        }
        const qint64 take =
            m_framing == Framing::UntilClose ? available : qMin(available, m_bodyLeft);
        if (!withinLimit(m_bodyBytes + take)) {
            return false;
        }
        m_outcome.body.append(m_in.constData() + m_pos, take);
        m_pos += take;
        m_bodyBytes += take;
        if (m_framing == Framing::UntilClose) {
            return true;
        }
        m_bodyLeft -= take;
        if (m_bodyLeft == 0) {
            if (m_framing == Framing::Length) {
                succeed();
            } else {
                m_stage = Stage::ChunkEnd;
            }
        }
        return true;
    }

    HttpRequest m_request;
    qint64 m_maxBodyBytes;
    QTcpSocket m_socket;
    QEventLoop m_loop;
    HttpOutcome m_outcome;
    bool m_done = false;

    qint64 m_fileLeft = 0;
    bool m_tailPending = false;

    QByteArray m_in;
    qsizetype m_pos = 0;
    Stage m_stage = Stage::Status;
    Framing m_framing = Framing::UntilClose;
    bool m_sawStatus = false;
    int m_status = 0;
    qint64 m_headLeft = BlockingHttp::kMaxHeadBytes;
    qint64 m_contentLength = -1;
    bool m_chunked = false;
    QByteArray m_location;
    qint64 m_bodyLeft = 0;
    qint64 m_bodyBytes = 0;
};

} // namespace

bool HttpOutcome::ok() const
{
    const int code = status.toInt();
    return !timedOut && !tooLarge && errorCode == 0 && finished && code >= kSuccess &&
           code < kRedirection;
}

int BlockingHttp::timeoutMs(int seconds)
{
    const int override = g_timeoutOverrideMs.load();
    return override > 0 ? override : seconds * 1000;
}

void BlockingHttp::setTimeoutOverrideForTests(int ms)
{
    g_timeoutOverrideMs.store(ms);
}

HttpOutcome BlockingHttp::run(const HttpRequest& request, int seconds, qint64 maxBodyBytes)
{
    Exchange exchange(request, maxBodyBytes);
    return exchange.run(timeoutMs(seconds));
}
