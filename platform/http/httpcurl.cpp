// The HTTP exchange on libcurl, the module's one entry point.
#include "platform/http/httptransport.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// Bytes of the request body libcurl takes at a time, and of the reply it
// reads at a time: what is buffered stays small whatever the file holds or
// the peer sends.
constexpr long kUploadBufferBytes = 64 << 10;
constexpr long kReadBufferBytes = 16 << 10;

// One exchange's state as libcurl's callbacks see it.
struct Exchange {
    const HttpTransfer* transfer = nullptr;
    CURL* curl = nullptr;
    bool stopped = false;   // an event said stop
    bool bodyShort = false; // the request body ended early
};

QList<QByteArray> fieldValues(CURL* curl, const char* name)
{
    QList<QByteArray> values;
    curl_header* first = nullptr;
    if (curl_easy_header(curl, name, 0, CURLH_HEADER, -1, &first) != CURLHE_OK) {
        return values;
    }
    const size_t amount = first->amount;
    for (size_t i = 0; i < amount; ++i) {
        curl_header* h = nullptr;
        if (curl_easy_header(curl, name, i, CURLH_HEADER, -1, &h) == CURLHE_OK) {
            values.append(QByteArray(h->value));
        }
    }
    return values;
}

HttpHeadFacts headFacts(CURL* curl)
{
    HttpHeadFacts facts;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &facts.status);
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) {
        facts.contentLength = length;
    }
    facts.contentLengths = fieldValues(curl, "Content-Length");
    facts.contentEncodings = fieldValues(curl, "Content-Encoding");
    facts.transferEncodings = fieldValues(curl, "Transfer-Encoding");
    facts.location = fieldValues(curl, "Location").value(0);
    return facts;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* x = static_cast<Exchange*>(user);
    const size_t bytes = size * count;
    HttpTransferEvents* events = x->transfer->events;
    switch (events->headerLine(data, bytes)) {
    case HttpTransferEvents::Line::More:
        return bytes;
    case HttpTransferEvents::Line::HeadEnded:
        if (events->headEnded(headFacts(x->curl))) {
            return bytes;
        }
        break;
    case HttpTransferEvents::Line::Refused:
        break;
    }
    x->stopped = true;
    return 0; // any other count ends the exchange
}

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* x = static_cast<Exchange*>(user);
    const size_t bytes = size * count;
    if (x->transfer->events->bodyBytes(data, bytes)) {
        return bytes;
    }
    x->stopped = true;
    return 0;
}

size_t onRead(char* to, size_t size, size_t count, void* user)
{
    auto* x = static_cast<Exchange*>(user);
    const long long n = x->transfer->events->readBody(to, size * count);
    if (n < 0) {
        x->bodyShort = true;
        return CURL_READFUNC_ABORT;
    }
    return static_cast<size_t>(n);
}

// libcurl calls it at least once a second while it waits, and more often
// while bytes move.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* x = static_cast<Exchange*>(user);
    return x->transfer->cancel != nullptr && x->transfer->cancel->load() ? 1 : 0;
}

HttpTransferResult::Failure failureOf(CURLcode code, const Exchange& x)
{
    using F = HttpTransferResult::Failure;
    if (x.stopped) {
        return F::Stopped;
    }
    if (x.bodyShort) {
        return F::BodyShort;
    }
    switch (code) {
    case CURLE_OK:
        return F::None;
    case CURLE_OPERATION_TIMEDOUT:
        return F::TimedOut;
    case CURLE_COULDNT_CONNECT:
        return F::Refused;
    case CURLE_COULDNT_RESOLVE_HOST:
        return F::HostNotFound;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return F::Closed;
    case CURLE_UNSUPPORTED_PROTOCOL: // HTTP/0.9, which is not allowed
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_OUT_OF_MEMORY: // a head line over libcurl's own limit
        return F::Protocol;
    case CURLE_ABORTED_BY_CALLBACK:
        return F::Stopped;
    default:
        return F::Other;
    }
}

// Every option that decides how the request goes out and what of the reply
// is taken. Each failure to set one fails the exchange rather than sending
// a request that differs from it.
CURLcode configure(CURL* curl, const HttpTransfer& t, Exchange& x, curl_slist* headers,
                   char* errorBuffer)
{
    CURLcode c = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        if (c == CURLE_OK) {
            c = curl_easy_setopt(curl, option, value);
        }
    };
    set(CURLOPT_ERRORBUFFER, errorBuffer);
    set(CURLOPT_URL, t.url.constData());
    set(CURLOPT_PROTOCOLS_STR, "http");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http");
    // A 3xx answer is a failed request, never the answer of another URL.
    set(CURLOPT_FOLLOWLOCATION, 0L);
    // Proxies named in the environment are not used: the video goes to the
    // analysis server and nowhere else.
    set(CURLOPT_PROXY, "");
    set(CURLOPT_NOPROXY, "*");
    // One request on one connection of its own: libcurl sends a request again
    // only on a connection it reused, and it reuses none here.
    set(CURLOPT_FRESH_CONNECT, 1L);
    set(CURLOPT_FORBID_REUSE, 1L);
    // No content coding is asked for (identity is sent by hand), and none is
    // undone: a coded reply reaches the caller as it came and is refused.
    set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
    set(CURLOPT_HTTP_TRANSFER_DECODING, 1L); // chunked framing only
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(t.timeoutMs));
    // The time-out covers the name lookup, which runs on a resolver thread
    // of libcurl's. When the lookup outlasts it, libcurl would still wait for
    // that thread on cleanup, as long as the system's resolver keeps asking,
    // with the calling thread blocked all along. Quick exit returns at the
    // time-out and leaves the thread to finish the lookup alone: it frees
    // its own few hundred bytes when the resolver gives up and touches
    // nothing of the program's. libcurl stays loaded meanwhile, as the
    // program never unloads the HTTP module; each request leaves at most one
    // such thread, for no longer than the resolver's own time-outs.
    set(CURLOPT_QUICK_EXIT, 1L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_BUFFERSIZE, kReadBufferBytes);
    set(CURLOPT_HTTPHEADER, headers);
    set(CURLOPT_HEADERFUNCTION, onHeader);
    set(CURLOPT_HEADERDATA, &x);
    set(CURLOPT_WRITEFUNCTION, onBody);
    set(CURLOPT_WRITEDATA, &x);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, onProgress);
    set(CURLOPT_XFERINFODATA, &x);
    if (t.post) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBytes));
        set(CURLOPT_READFUNCTION, onRead);
        set(CURLOPT_READDATA, &x);
        set(CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferBytes);
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }
    return c;
}

HttpTransferResult perform(const HttpTransfer& t)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpTransferResult result;
    CurlHandle curl(curl_easy_init());
    if (!curl) {
        result.failure = HttpTransferResult::Failure::Other;
        result.error = "no libcurl handle";
        return result;
    }
    Slist headers;
    for (const QByteArray& line : t.headers) {
        curl_slist* grown = curl_slist_append(headers.get(), line.constData());
        if (grown == nullptr) {
            result.failure = HttpTransferResult::Failure::Other;
            result.error = "no memory for the request head";
            return result;
        }
        headers.release();
        headers.reset(grown);
    }
    Exchange x;
    x.transfer = &t;
    x.curl = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURLcode code = configure(curl.get(), t, x, headers.get(), errorBuffer);
    if (code == CURLE_OK) {
        code = curl_easy_perform(curl.get());
    }
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.status);
    result.failure = failureOf(code, x);
    if (code != CURLE_OK) {
        result.error =
            errorBuffer[0] != '\0' ? QByteArray(errorBuffer) : QByteArray(curl_easy_strerror(code));
    }
    // The handle goes with its connection: it is closed here, whatever the
    // end, and nothing more is read from it.
    return result;
}

} // namespace

extern "C" __attribute__((visibility("default"))) HttpTransferResult
vornak_http_perform(const HttpTransfer& transfer)
{
    return perform(transfer);
}
