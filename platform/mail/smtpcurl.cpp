// The SMTP exchange on libcurl.
#include "smtpcurl.h"

#include <QDateTime>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;

void appendTo(Slist& list, const QByteArray& line)
{
    // On failure curl_slist_append returns null and leaves the list as it was.
    curl_slist* head = list.release();
    curl_slist* grown = curl_slist_append(head, line.constData());
    list.reset(grown != nullptr ? grown : head);
}

// The step of the SMTP dialogue under way, as far as the exchange got: the
// command last sent names it. Before any command, the connection (name
// lookup, TCP, TLS on the SSL port) or, once that stands, the greeting.
enum class Step { Connect, Greeting, Hello, StartTls, Login, Envelope, Data };

const char* stepName(Step step)
{
    switch (step) {
    case Step::Connect:
        return "connection";
    case Step::Greeting:
        return "greeting";
    case Step::Hello:
        return "EHLO";
    case Step::StartTls:
        return "STARTTLS";
    case Step::Login:
        return "AUTH";
    case Step::Envelope:
        return "MAIL/RCPT";
    case Step::Data:
        return "DATA";
    }
    return "?";
}

// The step a command line begins; lines of no command (the further lines of
// an AUTH exchange) leave it as it was. Only the verb is looked at, and only
// the verb is copied: the rest of an AUTH line is the login itself.
Step stepOfCommand(const QByteArray& line, Step current)
{
    qsizetype end = 0;
    while (end < line.size() && std::isalpha(static_cast<unsigned char>(line[end])) != 0) {
        ++end;
    }
    const QByteArray verb = line.left(end).toUpper();
    if (verb == "EHLO" || verb == "HELO") {
        return Step::Hello;
    }
    if (verb == "STARTTLS") {
        return Step::StartTls;
    }
    if (verb == "AUTH") {
        return Step::Login;
    }
    if (verb == "MAIL" || verb == "RCPT") {
        return Step::Envelope;
    }
    if (verb == "DATA") {
        return Step::Data;
    }
    return current;
}

int watchCommands(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    if (type == CURLINFO_HEADER_OUT) {
        auto* step = static_cast<Step*>(user);
        *step = stepOfCommand(QByteArray::fromRawData(data, static_cast<qsizetype>(size)), *step);
    }
    return 0;
}

// Whether the connection stood before the dialogue failed: TCP connected,
// and on the SSL port the TLS handshake done.
bool connectionStood(CURL* c, SmtpConnectionType type)
{
    curl_off_t connected = 0;
    curl_off_t secured = 0;
    curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connected);
    curl_easy_getinfo(c, CURLINFO_APPCONNECT_TIME_T, &secured);
    return connected > 0 && (type != SmtpConnectionType::Ssl || secured > 0);
}

// What the program reports for a failed step: the connection to the host
// takes in the greeting, EHLO and STARTTLS, as every step before the login;
// a login refused or unanswered is a failed login; MAIL, RCPT and DATA are
// the sending.
SmtpResult resultOf(Step step, CURLcode code)
{
    if (code == CURLE_LOGIN_DENIED) {
        return SmtpResult::LoginFailed;
    }
    switch (step) {
    case Step::Connect:
    case Step::Greeting:
    case Step::Hello:
    case Step::StartTls:
        return SmtpResult::ConnectFailed;
    case Step::Login:
        return SmtpResult::LoginFailed;
    case Step::Envelope:
    case Step::Data:
        break;
    }
    return SmtpResult::SendFailed;
}

// The message's own header lines, before any content header.
QList<QByteArray> messageHeaders(const MimeMessage& message, const QByteArray& toHeader)
{
    return {"Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
            "From: " + message.sender().toHeaderValue().toUtf8(), toHeader,
            "Subject: " + message.encodedSubject(), "MIME-Version: 1.0"};
}

// Base64 lines stay well inside SMTP's line limit whatever the HTML holds.
constexpr int kBase64LineLength = 76;

QByteArray htmlOnlyMessage(const QList<QByteArray>& headers, const QString& html)
{
    QByteArray out;
    for (const QByteArray& line : headers) {
        out += line + "\r\n";
    }
    out += "Content-Type: text/html; charset=utf-8\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray encoded = html.toUtf8().toBase64();
    for (qsizetype at = 0; at < encoded.size(); at += kBase64LineLength) {
        out += encoded.mid(at, kBase64LineLength) + "\r\n";
    }
    return out;
}

// The message handed to libcurl piece by piece.
struct Upload {
    QByteArray bytes;
    qsizetype sent = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const qsizetype room = static_cast<qsizetype>(size * count);
    const qsizetype n = std::min(room, upload->bytes.size() - upload->sent);
    std::memcpy(buffer, upload->bytes.constData() + upload->sent, static_cast<size_t>(n));
    upload->sent += n;
    return static_cast<size_t>(n);
}

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

SmtpResult curlSmtpSend(const SmtpSession& session, const MimeMessage& message, QString* error)
{
    globalInit();
    CurlHandle curl(curl_easy_init());
    if (!curl) {
        *error = QStringLiteral("curl_easy_init failed");
        return SmtpResult::ConnectFailed;
    }
    CURL* c = curl.get();

    const QString scheme =
        session.type == SmtpConnectionType::Ssl ? QStringLiteral("smtps") : QStringLiteral("smtp");
    // The URL's path is the EHLO name.
    const QByteArray url = QStringLiteral("%1://%2:%3/%4")
                               .arg(scheme, session.host)
                               .arg(session.port)
                               .arg(session.name)
                               .toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (session.type == SmtpConnectionType::Tcp) {
        // The login must never travel in the clear: a plain port whose server
        // offers no STARTTLS, or refuses it, ends the dialogue before AUTH.
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    }
    const QByteArray caFile = session.caFile.toLocal8Bit();
    if (!caFile.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    }
    // The connect time-out covers the name lookup, which runs on a resolver
    // thread of libcurl's. When the lookup outlasts it, libcurl would still
    // wait for that thread, as long as the system's resolver keeps asking
    // (twice the time-out and more with the usual resolver settings), with
    // the caller's thread blocked all along. Quick exit returns at the
    // time-out and leaves the thread to finish the lookup alone: it frees
    // its own few hundred bytes when the resolver gives up and touches
    // nothing of the program's. libcurl stays loaded meanwhile, as the
    // program never unloads the mail module and the outside mailer is about
    // to exit; each attempt leaves at most one such thread, for no longer
    // than the resolver's own time-outs.
    curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(session.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     static_cast<long>((session.responseTimeoutMs + 999) / 1000));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(session.connectTimeoutMs + session.responseTimeoutMs +
                                       session.sendTimeoutMs));

    const QByteArray user = session.user.toUtf8();
    const QByteArray password = session.password.toUtf8();
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=PLAIN");
    }

    const QByteArray from = '<' + message.sender().address().toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    Slist rcpt;
    QByteArray toHeader = "To: ";
    for (const EmailAddress& to : message.recipients()) {
        appendTo(rcpt, '<' + to.address().toUtf8() + '>');
        if (toHeader.size() > 4) {
            toHeader += ", ";
        }
        toHeader += to.toHeaderValue().toUtf8();
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    const QList<QByteArray> headerLines = messageHeaders(message, toHeader);
    Slist headers;
    Mime mime;
    Upload upload;
    if (message.isMultiPart()) {
        for (const QByteArray& line : headerLines) {
            appendTo(headers, line);
        }
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        mime.reset(curl_mime_init(c));
        const QByteArray html = message.content().html().html().toUtf8();
        curl_mimepart* htmlPart = curl_mime_addpart(mime.get());
        curl_mime_data(htmlPart, html.constData(), static_cast<size_t>(html.size()));
        curl_mime_type(htmlPart, "text/html; charset=utf-8");
        curl_mime_encoder(htmlPart, "quoted-printable");
        for (const MimeAttachment& a : message.content().attachments()) {
            curl_mimepart* part = curl_mime_addpart(mime.get());
            curl_mime_data(part, a.content().constData(), static_cast<size_t>(a.content().size()));
            curl_mime_filename(part, a.fileName().toUtf8().constData());
            curl_mime_type(part, a.contentType().toUtf8().constData());
            curl_mime_encoder(part, "base64");
        }
        curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    } else {
        // libcurl's MIME structure always makes a multipart; an HTML body on
        // its own is handed over as the whole message.
        upload.bytes = htmlOnlyMessage(headerLines, message.content().html().html());
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
        curl_easy_setopt(c, CURLOPT_READDATA, &upload);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.bytes.size()));
    }

    Step step = Step::Connect;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watchCommands);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &step);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) {
        return SmtpResult::Ok;
    }
    if (step == Step::Connect && connectionStood(c, session.type)) {
        step = Step::Greeting;
    }
    *error = QStringLiteral("%1: %2").arg(
        QLatin1String(stepName(step)),
        QString::fromLocal8Bit(errorText[0] ? errorText : curl_easy_strerror(code)));
    return resultOf(step, code);
}
