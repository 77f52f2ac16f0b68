#pragma once
// GData: the one central state object of the screener (global g_pData).
// It holds the person under test, the refraction result and the verdict, the
// working copies of the settings, the capture state and the camera, encoder
// and AVI handles, the encoded-frame queue, the Wi-Fi lists and the latest
// readings. Its operations live in one source file per subject; this header
// is the one place where its members are listed.
//
// Threads: integers and flags that cross threads are atomic. The Wi-Fi lists,
// the connected SSID, the saved SSIDs and the new-version descriptor are
// written by DeviceThread and read by the GUI thread: they are only reached
// through the locked accessors below, which copy.

#include <QDate>
#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>

#include "core/calibrationdata.h"
#include "core/capturestate.h"
#include "core/osalqueue.h"
#include "core/region.h"

class QApplication;
class QByteArray;
struct ResultRecord;
struct VersionDescriptor;
enum class VersionCheckResult : std::int8_t;
class common;
class CamCfg;
class V4l2Device;
class cedarxutil;
struct AviOutput;

enum class Sex : bool { Female = false, Male = true };

class GData : public QObject {
    Q_OBJECT

public:
    explicit GData(QObject* parent = nullptr);
    ~GData() override;

    // --- start-up (core/gdata.cpp, core/gdata_startup.cpp) -----------------
    void Init(QApplication* app);
    void InitData();
    void InitCommonAndConfig();
    void InitConfigParameter();
    // One character for every "\\u" part of exactly four hexadecimal digits.
    static QString Unicode2Txt(const QString& text);

    // Operations of the other subjects are declared in the blocks below, each
    // block kept by the source file named in its heading.

    // --- camera restart budget and calibration (core/calibration.cpp) -------
    // The calibration file CAMCFG/sensor_calibration.txt; the restart budget
    // /tmp/camera.txt (2 when missing or not a number).
    bool getSensorCalibrationData(sensor_calibrate_data_t& data);
    bool setSensorCalibrationData(sensor_calibrate_data_t data);
    bool backupSensorCalibrationData();
    int getCameraRetryCount();
    bool setCameraRetryCount(int retryCount);

    // --- referral (core/referral.cpp) ---------------------------------------
    int getMonthofAge();
    int calculateReferral();
    int calculateMatta();
    int calculateArnold();
    int calculateArthur2();

    // --- history (core/history.cpp) -----------------------------------------
    // result.txt: one ResultRecord a line (core/resultrecord.h reads them).
    QDateTime getLocalTime();
    // The current person and result as one record, tested at m_dateTimeTest:
    // what saveTestResult stores and the result printout shows.
    ResultRecord currentResultRecord() const;
    int saveTestResult();
    QString readTestResult();
    int saveDeleteResult(QString& text);
    // Removes the lines of the given persons (their keys as the history
    // lists them) and keeps every other byte of the file; 1 when the file
    // was replaced, 0 when it could not be read or replaced (then unchanged).
    int deletePersonResults(const QSet<QString>& personKeys);

    // --- power and screen (core/power.cpp) ----------------------------------
    int getUSBPresentState();
    int getBatteryPercent();
    int screenOff();
    int screenOn();

    // --- encoded-frame queue (core/gdata_queue.cpp) -------------------------
    int H264Enqueue();
    int H264Dequeue();
    void H264Emptyqueue();

    // --- camera, AVI, LED, preview (core/gdata_capture.cpp) -----------------
    // 1 when the camera and the encoder wrapper are open (at once when they
    // already are). A failed opening releases what it made before it
    // returns 0, under the same lock: the caller has nothing to close.
    int V4l2DeviceOpen();
    // Closes and releases whatever is open.
    void V4l2DeviceClose();
    int V4l2DevicePullFrame();
    int V4l2DevicePushFrame();
    int RAW2H264();
    int RAW2IMG();
    int convert_raw_to_img_buffer_scale(const unsigned char* src, unsigned char* dst,
                                        unsigned int srcWidth, unsigned int srcHeight,
                                        unsigned int width, unsigned int height);
    int AVIFileOpen();
    void AVIFileWrite();
    // AVIFileWrite into the file of one opening (m_nAviFileGeneration); the
    // frame is dropped and false returned when that file has been replaced
    // since. The test and the write are one step under m_aviLock.
    bool AVIFileWriteTo(int generation);
    int AVIFileClose();
    void FlashOn();
    void FlashOff();

    // --- tilt (core/gdata_tilt.cpp) -----------------------------------------
    int getDOF();

    // --- distance (core/gdata_distance.cpp) ---------------------------------
    int initRangingSensor(int bus, uint8_t address);
    int getDistance();

    // --- Wi-Fi (services/gdata_wifi.cpp) ------------------------------------
    // wpa_cli's answers through g_pCmdUtil. getWIFIInfo and getRSSI run on
    // DeviceThread; the network changes on the GUI thread, which they block
    // (a join up to 15 s).
    // An SSID as wpa_cli prints it, decoded (its escapes undone exactly).
    static QString SSIDDecode(const QString& raw);
    // Scan, status and saved networks refreshed; the three answers joined
    // with ","; empty, with nothing changed, when any answer was empty.
    QString getWIFIInfo();
    void analyseWIFIResult(QString& scanResult);
    // Sets the connected SSID; runs the DHCP client after a new association.
    void analyseWIFIStatus(QString& status);
    void analyseWIFIAPList(QString& listNetwork);
    bool switchWIFI(const QString& ssid);
    bool deleteWIFI(const QString& ssid);
    // An empty passphrase adds an open network. A refused join sets
    // m_bWifiRefresh.
    bool addWIFI(const QString& ssid, const QString& passphrase);
    void getRSSI();
    // Copies of what DeviceThread last read, taken under m_sharedLock.
    struct WifiLists {
        QStringList scanFlags;
        QStringList scanSignal;
        QStringList scanSsid;
        QString connectedSsid;
        QStringList savedSsid;
    };
    WifiLists wifiLists() const;
    // --- upload (services/gdata_upload.cpp) ---------------------------------
    // Posts /tmp/pupil_video.avi to the region's analysis server; 1 when the
    // refraction members were filled from a complete answer, 0 otherwise
    // (m_strPhotoResult then holds the answer or "No Response"). Up to 92 s.
    int uploadAVIFile();
    // --- time (services/gdata_time.cpp) -------------------------------------
    // One SNTP exchange with the [time] server of deploy.ini; true only when
    // an acceptable reply came and the clock was set from it. Blocks up to 6 s.
    bool updateTimeFromeWeb();
    // Until the clock has once been set: one exchange, then m_bTimeSynced.
    void timerInternetTime();
    // --- firmware update (services/gdata_update.cpp) ------------------------
    // The descriptor members (m_strNewVerFile, m_nNewVerSize, m_strNewVerMD5)
    // are written and read as one value under m_sharedLock.
    static QString getRegionString(Region region);
    bool httpGetRequest(const QString& url, int seconds, QByteArray& body);
    VersionCheckResult versionListGet();
    VersionCheckResult versionCheck();
    VersionCheckResult versionCheck(const QString& descriptorFile);
    // DeviceThread's idle pass: at most every 5 s until the server answered
    // once. It never replaces a descriptor already held (one the user may
    // have confirmed a download for).
    void timerVersionCheck();
    int versionDownlod();
    bool versionSave(QByteArray& image);
    bool versionMD5Check();
    int versionCopy();
    void versionDelete();
    void cfgFileDelete();
    VersionDescriptor newVersionDescriptor() const;
    void setNewVersionDescriptor(const VersionDescriptor& descriptor);
    // --- printing (services/gdata_print.cpp) --------------------------------
    // Cloud printing of the test page and of the current result; "OK" or
    // "Error". Blocks up to 30 s.
    QString httpPrintTestpage();
    QString httpPrintResult();
    QString httpPrintString(QString& markup);
    // --- mail (services/gdata_mail.cpp) -------------------------------------
    // The latest record with a copy of the pupil video, through the outside
    // mailer (secure, then plain); to "" means the `email` setting.
    QString smtpSendVideoReport(QString to);
    // Runs /root/smtpSend; its standard output, "" when it cannot start.
    QString smtpSendAttachExt(const QString& to, const QString& subject, const QString& html,
                              const QString& attachment, bool secure);
    // In-process mail; "OK" or a failure text. attachment: device path, ""
    // for none.
    QString smtpSendAttach(const QString& to, const QString& subject, const QString& html,
                           const QString& attachment, bool ssl);
    QString smtpSend(const QString& to, const QString& subject, const QString& html, bool ssl);
    // The history export: m_strReportHtml to m_strReportTo, secure then plain.
    QString smtpSendReport();

    // --- members, in declared order -------------------------------------------
    QApplication* m_pApp = nullptr;
    common* m_pCommon = nullptr;
    CamCfg* m_pCamCfg = nullptr;
    int m_nExposure = 0;
    int m_nGain = 0;
    int m_nSharpnessSetting = 0;
    int m_nLedLoop = 0;
    int m_nSpare = 0;
    std::atomic<int> m_nBrightness{0};
    std::atomic<int> m_nSharpness{0};
    QString m_strTimeZone;
    int m_nScreenOffMinutes = 0;
    int m_nShutdownMinutes = 0;
    V4l2Device* m_pV4l2Device = nullptr;
    std::atomic<bool> m_bFlashOn{false};
    std::atomic<bool> m_bCameraOpened{false};
    int m_nCaptureWidth = 1920;
    int m_nCaptureHeight = 1080;
    int m_nEncodeWidth = 1920;
    int m_nEncodeHeight = 1080;
    int m_nPreviewWidth = 880;
    int m_nPreviewHeight = 330;
    QString m_strPhotoResult;
    QString m_strOsSph;
    QString m_strOdSph;
    QString m_strOsCyl;
    QString m_strOdCyl;
    QString m_strPd;
    QString m_strOsAxis;
    QString m_strOdAxis;
    QString m_strScreeningResult;
    unsigned char* m_pFrameVir = nullptr;
    unsigned char* m_pPreviewBuffer = nullptr;
    unsigned char* m_pPreviewCrop = nullptr;
    int m_nH264Width = 1920;
    int m_nH264Height = 1080;
    unsigned char* m_pH264Buffer = nullptr;
    int m_nH264Size = 0;
    bool m_bH264KeyFrame = false;
    cedarxutil* m_pCedarxUtil = nullptr;
    AviOutput* m_pAviFile = nullptr;
    // Counts the openings of the recording file. A pass whose file the main
    // window replaced (it started a recording during the pass) leaves the
    // new file to a pass of its own.
    std::atomic<int> m_nAviFileGeneration{0};
    // What went wrong with the recording in /tmp/pupil_video.avi: frames the
    // camera or the encoder lost while recording, a write that failed, a pass
    // that wrote no frame. Reset when the file is opened; a recording with
    // any is never uploaded.
    std::atomic<int> m_nRecordingFaults{0};
    // Frames the camera thread is encoding and queueing right now. A frame
    // encoded just before the encoder closed may still be on its way into
    // the queue; the video thread waits for none before it empties the
    // queue, so no frame of one stream reaches the next file.
    std::atomic<int> m_nEncodesInFlight{0};
    int m_nFrameLength = 0;
    int m_nBatteryLevel = 5;
    QString m_strUserName;
    bool m_bMale = true;
    QDate m_dateBirthday;
    QDateTime m_dateTimeTest;
    int m_nReferralCriterion = 0;
    // Set by the settings page, read by the device thread's version check.
    std::atomic<Region> m_nRegion{Region::US};
    std::atomic<bool> m_bTimeSynced{false};
    bool m_bVersionChecked = false;
    QString m_strVersion = QStringLiteral("v2.7.1-T");
    QString m_strNewVerFile;
    std::atomic<int> m_nNewVerSize{0};
    QString m_strNewVerMD5;
    std::atomic<bool> m_bWifiRefresh{false};
    QString m_strLastSsid;
    QString m_strLastBssid;
    uint32_t m_pFramePhy = 0;
    int m_nFrameMark = 0;
    std::atomic<int> m_nCaptureState{static_cast<int>(CaptureState::Idle)};
    std::atomic<bool> m_bPreviewFree{false};
    OsalQueue m_queueH264{}; // created with capacity 30 by the constructor
    EncodedFrame* m_pEncodedFrame = nullptr;
    QStringList m_listScanFlags;
    QStringList m_listScanSignal;
    QStringList m_listScanSsid;
    QString m_strConnectedSsid;
    std::atomic<int> m_nRssi{0};
    QStringList m_listSavedSsid;
    // Start of the recording pass, in seconds of the monotonic clock.
    std::atomic<int> m_nRecordStartTime{0};
    std::atomic<int> m_nDistance{0};
    std::atomic<int> m_nPitch{0};
    bool m_bRangingReady = false;
    int m_nRangingDev = -1;
    QString m_strReportTo;
    QString m_strReportHtml;
    QString m_strVersionList;
    bool m_bAutoStart = false;
    std::atomic<int> m_nAutoStartCount{0};
    std::atomic<int> m_nPitchOffset{0};
    std::atomic<int> m_nDistanceOffset{0};
    int m_nScreenOn = 1;

    // Guards the lists and texts that DeviceThread writes and the GUI reads
    // (scan lists, connected and saved SSIDs, the new-version descriptor).
    mutable QMutex m_sharedLock;

    // V4l2DeviceOpen and V4l2DeviceClose run under it: the video thread at
    // its start and the GUI thread may open the camera at the same time.
    QMutex m_cameraLock;
    // Guards m_pAviFile: the GUI opens the file, the video thread writes and
    // closes it.
    QMutex m_aviLock;
};

extern GData* g_pData;
