// What the program makes of an HTTP reply as libcurl hands it over. The
// input is a script of what libcurl does, one step a line: "L" hands a head
// or trailer line (the rest of the line, with CRLF), "E" ends a head with
// the facts libcurl read ("E status|length|content codings|transfer
// codings|length values", lengths comma-separated), "B" hands body bytes.
// The first byte chooses the body limit. Whatever the peer sent, the head
// taken stays within its limit, the body within its own, and a head is taken
// only when its status and codings make an answer.
#include "services/replywatch.h"

#include "fuzzcheck.h"

#include <QtGlobal>

namespace {

bool codingsAre(const QList<QByteArray>& values, const QByteArray& only)
{
    for (const QByteArray& value : values) {
        for (const QByteArray& item : value.split(',')) {
            const QByteArray c = item.trimmed().toLower();
            if (!c.isEmpty() && c != only) {
                return false;
            }
        }
    }
    return true;
}

HttpHeadFacts factsFrom(const QByteArray& text)
{
    const QList<QByteArray> f = text.split('|');
    HttpHeadFacts facts;
    facts.status = f.value(0).toLong();
    bool ok = false;
    const long long length = f.value(1).toLongLong(&ok);
    facts.contentLength = ok ? length : -1;
    if (f.size() > 2 && !f[2].isEmpty()) {
        facts.contentEncodings = {f[2]};
    }
    if (f.size() > 3 && !f[3].isEmpty()) {
        facts.transferEncodings = {f[3]};
    }
    if (f.size() > 4 && !f[4].isEmpty()) {
        facts.contentLengths = f[4].split(',');
    }
    return facts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The watch traces why a reply is no answer; a run has no use for it.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (size < 1) {
        return 0;
    }
    const qint64 maxBody = qint64(data[0]) * 16;
    const QByteArray script(reinterpret_cast<const char*>(data + 1),
                            static_cast<qsizetype>(size - 1));
    const QString shown = QString::fromLatin1(script);
    ReplyWatch watch(maxBody);
    qint64 headTaken = 0;
    QByteArray bodyTaken;
    bool stopped = false; // an event said stop: libcurl calls nothing more
    for (const QByteArray& step : script.split('\n')) {
        if (stopped || step.isEmpty()) {
            continue;
        }
        const QByteArray rest = step.mid(1);
        switch (step.at(0)) {
        case 'L': {
            const QByteArray line = rest + "\r\n";
            const auto said = watch.headerLine(line);
            if (said == HttpTransferEvents::Line::Refused) {
                FUZZ_CHECK(headTaken + line.size() > ReplyWatch::kMaxHeadBytes, shown);
                FUZZ_CHECK(watch.tooLarge(), shown);
                stopped = true;
            } else {
                headTaken += line.size();
                FUZZ_CHECK(said != HttpTransferEvents::Line::HeadEnded || line == "\r\n", shown);
            }
            break;
        }
        case 'E': {
            const HttpHeadFacts facts = factsFrom(rest);
            const bool before = watch.finalHead();
            const bool taken = watch.headEnded(facts);
            const bool interim = facts.status >= 100 && facts.status < 200 && facts.status != 101;
            if (taken && !interim) {
                FUZZ_CHECK(ReplyWatch::isAnswerStatus(facts.status), shown);
                FUZZ_CHECK(facts.status != 206, shown);
                FUZZ_CHECK(codingsAre(facts.contentEncodings, "identity"), shown);
                FUZZ_CHECK(codingsAre(facts.transferEncodings, "chunked"), shown);
                FUZZ_CHECK(facts.contentLength <= maxBody, shown);
                for (const QByteArray& l : facts.contentLengths) {
                    FUZZ_CHECK(l.trimmed() == facts.contentLengths.first().trimmed(), shown);
                }
            }
            if (!taken) {
                FUZZ_CHECK(watch.refused() || watch.tooLarge(), shown);
                FUZZ_CHECK(watch.errorCode() != 0, shown);
                stopped = true;
            }
            FUZZ_CHECK(watch.finalHead() == (before || !interim), shown);
            break;
        }
        case 'B': {
            if (watch.bodyBytes(rest)) {
                FUZZ_CHECK(watch.finalHead() && !watch.refused(), shown);
                bodyTaken += rest;
            } else {
                stopped = true;
            }
            break;
        }
        default:
            break;
        }
        FUZZ_CHECK(headTaken <= ReplyWatch::kMaxHeadBytes, shown);
        FUZZ_CHECK(watch.body() == bodyTaken, shown);
        FUZZ_CHECK(watch.body().size() <= maxBody, shown);
        FUZZ_CHECK(watch.bodyBytesReceived() == bodyTaken.size(), shown);
    }
    return 0;
}
