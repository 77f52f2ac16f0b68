#pragma once
// The update server's files over plain HTTP and the image on disk: the
// version list, a descriptor, the download proved by length and MD5, and the
// files vornak.tmp / vornak.new beside the program. GData's version
// operations are thin wrappers around it.

#include "core/region.h"

#include "services/blockinghttp.h"
#include "services/versiondescriptor.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

enum class VersionCheckResult : std::int8_t { Failed = -1, NoNewVersion = 0, NewVersion = 1 };

class FirmwareUpdate {
public:
    static constexpr int kRequestSeconds = 60;

    // host from deploy.ini ([update] host, may carry :port); dir is the
    // program's directory as a host path.
    FirmwareUpdate(const QString& host, Region region, const QString& dir);

    // "us", "india" or "china"; "us" for Philippines and every other value.
    static QString regionString(Region region);
    // "http://" host "/v2_k52/" region "/".
    QString baseUrl() const;

    // A blocking GET: true when the body arrived whole without error.
    static bool httpGet(const QString& url, int seconds, QByteArray& body);

    // versionList.txt as UTF-8 text; false leaves list unchanged.
    bool fetchVersionList(QString& list) const;
    // Fetches a descriptor file. With runningVersion given, a descriptor of
    // that very version gives NoNewVersion and nothing in out.
    VersionCheckResult fetchDescriptor(const QString& file, const QString* runningVersion,
                                       VersionDescriptor& out) const;
    // Downloads the image the descriptor names and proves it; true when
    // vornak.new holds it.
    bool download(const VersionDescriptor& d) const;

    // vornak.tmp replaced by image; false (and no vornak.tmp) when it could
    // not be opened or written whole.
    bool save(const QByteArray& image) const;
    bool md5Check(const QString& md5) const;
    bool copy() const;
    void removeNew() const;

    QString tmpPath() const;
    QString newPath() const;

private:
    // The GET behind httpGet, for a body of at most maxBytes.
    static HttpOutcome get(const QString& url, int seconds, qint64 maxBytes);

    QString m_host;
    Region m_region;
    QString m_dir;
};
