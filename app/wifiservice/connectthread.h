#pragma once
// One Wi-Fi command of the control service (A: add a secured network and
// join it, O: add an open network and join it, H: select a saved network,
// D: delete a saved network), carried out once on a thread of its own.
// A failed secured join is reported as "4WAY_HANDSHAKE".

#include "wifiservice/threadend.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <vector>

class baseobject;

class connectthread : public QThread {
    Q_OBJECT

public:
    connectthread(baseobject* owner, const QString& command, const QString& ssid,
                  const QString& passphrase);

    // Only clears the running flag: a command once started is carried out.
    void stop();
    // Instead of wait() before a delete: returns once the thread has exited.
    void waitForExit();

signals:
    void sendconnectstatus(const QString& text);

protected:
    void run() override;

private:
    // The id of the saved network named like the command's SSID, or -1.
    int findSsid() const;
    struct AddTraces;
    // Adds an entry for the command's SSID and sets the SSID: the entry's id
    // and the SSID step's answer, or -1 when the SSID is already saved or no
    // entry could be added.
    int addEntry(const AddTraces& traces, QString* ssidAnswer) const;
    void addSecured();
    void addOpen();
    void selectSaved();
    void deleteSaved();
    // Removes an entry this command added and could not join, and saves, so
    // that neither the running nor the saved configuration keeps it.
    void discard(int id, const char* why) const;
    // What a join changes besides its own entry: the priorities of the
    // networks listed before it, and the network the device was on. The
    // select step re-reads the configuration, which numbers the networks
    // anew, so each is named by its SSID and how many listed before it
    // carry the same one.
    struct Held {
        QString ssid; // decoded
        int occurrence = 0;
        int priority = 0;
        bool known = false; // wpa_supplicant gave the priority
    };
    struct Before {
        std::vector<Held> networks; // the join's own entry last
        QString joinedSsid;         // empty when on none
    };
    Before before(const QString& listAnswer, int id) const;
    // A join that wpa_supplicant refused: the entry goes, the priorities are
    // put back and saved, and the device goes back to its network.
    void undo(int id, const Before& before) const;

    std::atomic<bool> m_bRunning{true};
    baseobject* m_pOwner;
    QString m_strCommand;
    QString m_strSsid;
    QString m_strPsk;
    ThreadEnd m_end;
};
