/*
 * Fetches version texts and program images from the update host, and gives an image its final name
 * only after its checks. download() runs the chain: a GET limited to the announced size, the exact
 * length, save() to vornak.tmp, md5Check() on the file read back, then copy() to vornak.new. Each
 * file step works on what the one before left on disk, so their order matters. An object holds
 * just host, region and directory, so two objects with the same directory work on the same files.
 */
#include "services/firmwareupdate.h"

#include "services/blockinghttp.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QUrl>

#include <cstdio>

FirmwareUpdate::FirmwareUpdate(const QString& host, Region region, const QString& dir)
    : m_host(host), m_region(region), m_dir(dir)
{
}

QString FirmwareUpdate::regionString(Region region)
{
    switch (region) {
    case Region::India:
        return QStringLiteral("india");
    case Region::China:
        return QStringLiteral("china");
    default: // the US, the Philippines and any other number
        return QStringLiteral("us");
    }
}

QString FirmwareUpdate::baseUrl() const
{
    return QStringLiteral("http://%1/v2_k52/%2/").arg(m_host, regionString(m_region));
}

QString FirmwareUpdate::tmpPath() const
{
    return m_dir + QStringLiteral("/vornak.tmp");
}
QString FirmwareUpdate::newPath() const
{
    return m_dir + QStringLiteral("/vornak.new");
}

// Returns the whole outcome and not a bool, because download() must tell a reply that is too large
// from other failures; httpGet() needs only ok().
HttpOutcome FirmwareUpdate::get(const QString& url, int seconds, qint64 maxBytes)
{
    qDebug("httpGetRequest = %s", url.toLocal8Bit().constData());
    HttpRequest request;
    request.url = QUrl(url);
    request.contentType = "application/x-www-form-urlencoded";
    return BlockingHttp::run(request, seconds, maxBytes);
}

bool FirmwareUpdate::httpGet(const QString& url, int seconds, QByteArray& body)
{
    const HttpOutcome outcome = get(url, seconds, BlockingHttp::kMaxReplyBytes);
    if (!outcome.ok()) {
        return false;
    }
    // Assigned only on success, so a failed request leaves the caller's bytes as they were.
    body = outcome.body;
    return true;
}

bool FirmwareUpdate::fetchVersionList(QString& list) const
{
    if (m_host.isEmpty()) {
        return false;
    }
    QByteArray body;
    if (!httpGet(baseUrl() + QStringLiteral("versionList.txt"), kRequestSeconds, body)) {
        return false;
    }
    list = QString::fromUtf8(body);
    qDebug("versionList = %s", list.toLocal8Bit().constData());
    return true;
}

// A null runningVersion skips the comparison, so even the running version comes back as
// NewVersion. Versions are compared as plain text for equality: any different one counts as new,
// an older one too. out is written only together with NewVersion.
VersionCheckResult FirmwareUpdate::fetchDescriptor(const QString& file,
                                                   const QString* runningVersion,
                                                   VersionDescriptor& out) const
{
    if (m_host.isEmpty()) {
        return VersionCheckResult::Failed;
    }
    QByteArray body;
    if (!httpGet(baseUrl() + file, kRequestSeconds, body)) {
        return VersionCheckResult::Failed;
    }
    const QString text = QString::fromUtf8(body);
    qDebug("versionCheck = %s", text.toLocal8Bit().constData());
    int items = 0;
    const std::optional<VersionDescriptor> d = parseVersionDescriptor(text, &items);
    if (!d) {
        qDebug("strList.size() = %d", items);
        return VersionCheckResult::Failed;
    }
    if (runningVersion != nullptr && d->version == *runningVersion) {
        return VersionCheckResult::NoNewVersion;
    }
    out = *d;
    qDebug("m_strNewVerMD5: [%s]", out.md5.toLocal8Bit().constData());
    return VersionCheckResult::NewVersion;
}

bool FirmwareUpdate::download(const VersionDescriptor& d) const
{
    const QString url = baseUrl() + d.fileName;
    qDebug("firmwareFileUrl: \"%s\"", url.toLocal8Bit().constData());
    if (m_host.isEmpty()) {
        qDebug("httpGetRequest failed!");
        return false;
    }
    if (d.fileSize <= 0) {
        // An empty file proves nothing: its length and the digest of
        // nothing always match, and installing it would leave no program.
        qDebug("versionDownlod len error: %d bytes announced", d.fileSize);
        return false;
    }
    // An image longer than announced is stopped as it comes, not buffered.
    const HttpOutcome outcome = get(url, kRequestSeconds, d.fileSize);
    if (outcome.tooLarge) {
        qDebug("versionDownlod len error %lld %d", static_cast<long long>(outcome.bytesReceived),
               d.fileSize);
        return false;
    }
    if (!outcome.ok()) {
        qDebug("httpGetRequest failed!");
        return false;
    }
    const QByteArray& image = outcome.body;
    // The limit passed to get() stops only longer images. With 1000 bytes announced, a body of 999
    // is refused here, before it touches the disk.
    if (image.size() != d.fileSize) {
        qDebug("versionDownlod len error %d %d", static_cast<int>(image.size()), d.fileSize);
        return false;
    }
    if (!save(image)) {
        qDebug("versionSave failed");
        return false;
    }
    // On a mismatch vornak.tmp stays, but copy() is not reached, so vornak.new keeps what it held
    // before. The next save() overwrites vornak.tmp.
    if (!md5Check(d.md5)) {
        qDebug("versionMD5Check failed");
        return false;
    }
    if (!copy()) {
        qDebug("versionCopy failed");
        return false;
    }
    return true;
}

bool FirmwareUpdate::save(const QByteArray& image) const
{
    QFile file(tmpPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const qint64 written = file.write(image);
    // write() may only fill Qt's buffer; flush() hands it to the system, so that a full disk shows
    // up here.
    const bool whole = written == image.size() && file.flush();
    file.close();
    // error() is asked after close(), so a failure while closing counts as well.
    if (!whole || file.error() != QFileDevice::NoError) {
        // The part that fit would keep the disk full, and the settings and
        // history beside the program could no longer be saved.
        qDebug("vornak.tmp not written whole: %lld of %lld bytes", static_cast<long long>(written),
               static_cast<long long>(image.size()));
        QFile::remove(tmpPath());
        return false;
    }
    return true;
}

bool FirmwareUpdate::md5Check(const QString& md5) const
{
    QFile file(tmpPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Read as it is hashed: a second copy of the image in memory would
    // double what a download takes.
    QCryptographicHash hash(QCryptographicHash::Md5);
    // addData() tells whether the file was read to its end; the digest of a part is not compared.
    const bool read = hash.addData(&file);
    file.close();
    if (!read) {
        return false;
    }
    const QString digest = QString::fromLatin1(hash.result().toHex().toUpper());
    qDebug("download file MD5 %s", digest.toLocal8Bit().constData());
    qDebug("file desc MD5: %s", md5.toLocal8Bit().constData());
    // The comparison is case-sensitive and digest is upper-case hex, so md5 must be in upper case
    // too: "ab12" never equals "AB12".
    return digest == md5;
}

// Moves the file rather than copying it: afterwards vornak.tmp is gone, so md5Check(), which reads
// that name, has to run first. Both names lie in m_dir, as a rename cannot cross file systems.
bool FirmwareUpdate::copy() const
{
    // rename(2) replaces an older vornak.new in one step.
    return std::rename(QFile::encodeName(tmpPath()).constData(),
                       QFile::encodeName(newPath()).constData()) == 0;
}

void FirmwareUpdate::removeNew() const
{
    // The result is ignored; a vornak.new that does not exist is no error.
    QFile::remove(newPath());
}
