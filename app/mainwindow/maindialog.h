#pragma once
// MainDialog: the one full-screen window of the screener. It builds the form
// Ui_MainDialog, starts the worker threads, runs the 200 ms tick (splash,
// idle screen-off and power-off, camera page, status bar, Wi-Fi rescan),
// filters every input event of the application and switches pages.
//
// Its slots are connected by object name, so their names follow the form's
// widgets. The behaviour is split by page: maindialog.cpp (frame and
// navigation), statusbar.cpp, subjectpage.cpp, camerapage.cpp,
// resultpage.cpp, historypage.cpp, settingspage.cpp, wifipage.cpp,
// machineidpage.cpp; formpages.h holds the page indexes, prompts and looks
// they share.

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>

#include "core/region.h"
#include "core/resultrecord.h"
#include "mainwindow/screeningsnapshot.h"

class QKeyEvent;
class QLabel;
class QModelIndex;
class QStandardItemModel;
class QTimer;
class CamCfg;
class MsgDialog;
class CameraThread;
class DeviceThread;
class VideoThread;
class HWThread;
class Ui_MainDialog;
enum class UploadJob : int;

class MainDialog : public QDialog {
    Q_OBJECT

public:
    explicit MainDialog(QWidget* parent = nullptr);
    ~MainDialog() override;

    bool eventFilter(QObject* obj, QEvent* event) override;

    // Page routines (also used by the history page's re-test).
    void pageMainInfoInputInit();
    void pageCameraInit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private slots:
    // frame and navigation (maindialog.cpp)
    void on_timer();
    void on_buttonReboot_clicked();
    void on_buttonSetup_clicked();
    void on_buttonSetupReturn_clicked();
    void on_buttonHistoryReturn_clicked();
    void on_buttonHome_clicked();
    void on_buttonReturn_clicked();
    void on_buttonUserDetailReturn_clicked();
    void on_buttonParamReturn_clicked();
    void on_buttonCountryReturn_clicked();
    void on_buttonMachineIDReturn_clicked();
    void on_buttonSleepTimeReturn_clicked();
    void on_buttonTimeZoneReturn_clicked();
    void on_buttonReferralReturn_clicked();
    void on_buttonWIFI_clicked();
    void on_buttonWIFI_2_clicked();
    void on_buttonParam_clicked();
    void on_buttonParam_2_clicked();
    void on_buttonCamera_pressed();
    void on_buttonCamera_released();
    void on_buttonHistory_pressed();
    void on_buttonHistory_released();
    void on_buttonHome_pressed();
    void on_buttonHome_released();
    void on_buttonSetup_pressed();
    void on_buttonSetup_released();

    // subject entry (subjectpage.cpp)
    void on_buttonMale_clicked();
    void on_buttonFemale_clicked();
    void on_buttonCamera_clicked();

    // camera page (camerapage.cpp)
    void camera_thread_slot(int event);
    void on_buttonCameraReturn_clicked();
    void on_buttonFlash_clicked();
    void on_buttonPhoto_clicked();

    // result page (resultpage.cpp)
    void video_thread_slot(int event);
    void onSendVideoReportTimeout();
    void on_buttonMailResult_clicked();
    void on_buttonPrintResult_clicked();

    // Wi-Fi page (wifipage.cpp)
    void device_thread_slot(const QString& event);

private:
    void cameraThreadInit();
    void videoThreadInit();
    void deviceThreadInit();

    void timerPageStart();
    void timerShutdown();
    void timerPageWifi();
    bool openKeypadFor(QObject* obj);
    void noteActivity();
    // A network job runs under the busy dialog: the device is in use.
    static bool busyJobRunning();
    // Rebuilds and writes config.txt, and takes back into the settings what
    // the line holds, so that a typed text is shown and used as stored.
    void saveSettings();

    // status bar (statusbar.cpp)
    void timerPageMain();
    void labelWirelessShow();
    void labelTimeShow();
    void labelBatteryShow();

    // camera page (camerapage.cpp)
    void timerPageCamera();
    void autoStartCamera();
    // Starts a recording; false when the video file cannot be opened (the
    // state stays Aiming and the ready count starts again).
    bool beginTakePhoto();
    // A popup of any kind is open over the window.
    static bool popupOpen();
    void switchFlashOff();
    // The four buttons of the camera page; off while a recording runs.
    void setCameraButtonsEnabled(bool enabled);
    void openCamera();

    // result page (resultpage.cpp)
    void pageResultShow();
    void sendVideoReport(const QString& address);
    // Why the shown result cannot be mailed; empty when it can.
    QString shownResultUnmailable();
    void restoreShownSubject();

    // set-up of the history, settings and Wi-Fi pages
    void pageSearchInit();
    void pageUserDetailInit();
    void labelReferralInit();
    void tableViewWIFIInit();
    void tableViewWIFIShow();

    void showError(const QString& message);
    void showTitle(const QString& title);
    // A one-button box that is shown without waiting for its answer: the tick
    // opens its boxes so and goes on (status bar, screen-off, power-off)
    // while they stay open. The box deletes itself when closed.
    MsgDialog* openBoxWithoutWaiting(const QString& title, const QString& message);
    // A box titled `title` with "Yes" and "No"; true only for "Yes".
    bool askYes(const QString& title);

    // --- history page (historypage.cpp) ---------------------------------------
private slots:
    void on_buttonHistory_clicked();
    void on_buttonSearch_clicked();
    void on_buttonSelectAll_clicked();
    void on_buttonSelectAll2_clicked();
    void on_tableViewSearchResult_clicked(const QModelIndex& index);
    void on_buttonHistoryDelete_clicked();
    void on_buttonHistoryExport_clicked();
    void on_buttonHistoryPhoto_clicked();

private:
    // A marked row of the person list.
    struct MarkedPerson {
        QString key;
        QString name;
        QString sex;
        QString birthday;
    };
    QList<MarkedPerson> markedPersons() const;
    QSet<QString> markedPersonKeys() const;
    void setHistoryMark(int row, bool marked);
    void showPersonDetail(int row);
    // The history file's lines: read again on every call, parsed again only
    // when the page opens or the file's text has changed since.
    const ResultHistory& historyLines(bool pageOpening);
    // The persons of historyRead that the search text finds, into the list.
    void fillPersonList();

    // --- settings pages (settingspage.cpp) ------------------------------------
private slots:
    void on_buttonSleepTime_clicked();
    void on_buttonSleepTime_2_clicked();
    void on_buttonClockScreen_clicked();
    void on_buttonClockShutdown_clicked();
    void on_buttonZone_clicked();
    void on_buttonZone_2_clicked();
    void on_buttonTimeZone_clicked();
    void on_buttonCountry_clicked();
    void on_buttonCountry_2_clicked();
    void on_buttonSelectUS_clicked();
    void on_buttonSelectIndia_clicked();
    void on_buttonSelectChina_clicked();
    void on_buttonSelectPhilippines_clicked();
    void on_buttonSelectUS2_clicked();
    void on_buttonSelectIndia2_clicked();
    void on_buttonSelectChina2_clicked();
    void on_buttonSelectPhilippines2_clicked();
    void on_buttonReferral_clicked();
    void on_buttonReferral_2_clicked();
    void on_buttonMattaArnold_clicked();
    void on_buttonArthur2Arnold_clicked();
    void on_buttonArnoldArnold_clicked();
    void on_buttonMattaMatta_clicked();
    void on_buttonArthur2Matta_clicked();
    void on_buttonArnoldMatta_clicked();
    void on_buttonMattaArthur2_clicked();
    void on_buttonArthur2Arthur2_clicked();
    void on_buttonArnoldArthur2_clicked();
    void on_buttonParamPitchPlus_clicked();
    void on_buttonParamPitchSub_clicked();
    void on_buttonParamDistancePlus_clicked();
    void on_buttonParamDistanceSub_clicked();
    void on_buttonParamEmailReporting_clicked();
    void on_buttonFocusAuto_clicked();
    void on_buttonFactory_clicked();
    void on_buttonFactory_2_clicked();

private:
    void labelTimeoutSettingShow();
    // A time chooser at chooserPos; a choice sets the working minutes, the
    // label and the setting.
    void chooseIdleTime(QPoint chooserPos, int& minutes, QLabel* label, QString CamCfg::*setting);
    void pageTimeZoneInit();
    void pageCountryInit();
    void showRegionMarks(Region region);
    void chooseRegion(Region region);
    void chooseCriterion(int criterion);
    void changePitchOffset(int delta);
    void changeDistanceOffset(int delta);
    // The report address and the reporting switch of the parameter page, as
    // the settings hold them.
    void paramReportingShow();

    // --- Wi-Fi page (wifipage.cpp) --------------------------------------------
private slots:
    void on_tableViewWireless_clicked(const QModelIndex& index);

    // --- machine-ID page, test print, system update (machineidpage.cpp) ------
private slots:
    void on_buttonMachineID_clicked();
    void on_buttonMachineID_2_clicked();
    void on_buttonPrintTestpage_clicked();
    void on_buttonUpdate_clicked();
    void on_buttonUpdate_2_clicked();
    void on_buttonChinese_clicked();

private:
    void pageMachineIDShow();
    void labelMachineIDShow();
    // A print job through the busy dialog (the test page or the shown
    // result); a box when no printer ID is set or the print failed.
    void printOnCloudPrinter(UploadJob job);

private:
    // Members in the order the frame declares them.
    QTimer* mainTimer = nullptr;
    CameraThread* cameraThread = nullptr;
    DeviceThread* deviceThread = nullptr;
    VideoThread* videoThread = nullptr;
    HWThread* hwThread = nullptr;
    // Seconds of the monotonic clock at the last touch or power key; 0 until
    // the first idle tick after the clock was set.
    int lastActiveTime = 0;
    QStandardItemModel* modelSearchResult = nullptr;
    QStandardItemModel* modelUserDetail = nullptr;
    QStandardItemModel* modelWireless = nullptr;
    bool batteryLowAlarm = false;
    bool selectAllFlag = false;
    QList<QString> strFlag;
    Ui_MainDialog* ui = nullptr;

    // The low-battery box while it is open: a second warning does not stack
    // on an unanswered one.
    QPointer<MsgDialog> lowBatteryBox;

    // The sex the subject form's buttons show; GData's copy may have been
    // set by a re-test begun elsewhere.
    bool formMale = true;
    // The screening the result page shows, so that print, mail and a new
    // recording from that page stay with this child.
    ScreeningSnapshot shownResult;

    // The history as the history page last read it (historyLines).
    ResultHistory historyRead;
};
