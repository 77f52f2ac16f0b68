#pragma once
// common: the program's small helper for timestamped trace lines, the
// machine's MAC address (it names the device towards the analysis server and
// is shown as a QR code) and blocking HTTP requests with a time-out in
// seconds. GData creates the one instance at start-up, without a parent.
//
// Every HTTP operation blocks its caller until the reply has settled or the
// time-out has passed, while the calling thread keeps handling its other
// events. An empty result means failure.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class common : public QObject {
    Q_OBJECT

public:
    // One network interface as the MAC lookup sees it.
    struct Interface {
        QString name;
        QString hardwareAddress;
        bool up = false;
        bool running = false;
        bool loopback = false;
    };

    explicit common(QObject* parent = nullptr);
    ~common() override;

    // Trace lines "[LOG] hh:mm:ss text" (and CHK, SCL) on Qt's debug channel.
    // Despite their names they write no file. Always 1.
    static int saveLOG2File(const QString& text);
    static int saveCHK2File(const QString& text);
    static int saveSCL2File(const QString& text);

    // Decodes "\uXXXX" escapes; everything that is not one is dropped.
    static QString Unicode2Txt(const QString& escaped);

    // The MAC address of the first interface that is up and not loopback,
    // upper case with colons; cached for the life of the process once found.
    // "" when no interface qualifies (the next call looks again).
    QString GetETNetMACAddress();
    // The walk over a given list (traced), without the cache.
    static QString macAddressOf(const QList<Interface>& interfaces);

    QString httpPostRequest(const QString& url, const QByteArray& body, int seconds);
    QString httpPostJsonRequest(const QString& url, const QByteArray& body, int seconds);
    QString httpGetRequest(const QString& url, int seconds);
    // Posts multipart/form-data: one part per field (key order), then the file
    // as fileField with its full path as file name and type video/mpeg. A
    // file that cannot be opened is not posted: the result is "". filePath
    // is a device path ("/tmp/pupil_video.avi").
    QString httpPostRequestWithFile(const QString& url, int seconds, QMap<QString, QString>& fields,
                                    const QString& fileField, const QString& filePath);

private:
    QString postBody(const QString& url, const QByteArray& body, int seconds,
                     const QByteArray& contentType);
};
