// Two hundred kills at random moments while the history, the settings and the
// calibration are written. After every kill the files are read back through
// the screener's own readers: every acknowledged record is there, every
// acknowledged delete is done, nothing appears that was never written, and
// config.txt and the calibration hold either the last acknowledged or the
// interrupted content, whole.
//
// The delays come from a seeded generator; the seed is printed, and
// FAULTS_SEED=N repeats a run.
#include "core/camcfg.h"
#include "core/gdata.h"
#include "core/resultrecord.h"

#include "testroot.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

extern char** environ;

namespace {

constexpr int kKills = 200;
constexpr int kMaxDelayUs = 40000;
constexpr int kReadyTimeoutMs = 20000;

// What one writer run said before it was killed.
struct RunLog {
    std::map<char, QStringList> acked; // op -> args, in order
    std::map<char, QString> pending;   // op -> arg begun and not acknowledged
    QStringList failed;
    bool ready = false;
};

RunLog parseLog(const std::string& out)
{
    RunLog log;
    for (const QString& line : QString::fromStdString(out).split('\n', Qt::SkipEmptyParts)) {
        if (line.size() < 3) {
            continue;
        }
        const char kind = line.at(0).toLatin1();
        const char op = line.at(2).toLatin1();
        const QString arg = line.mid(4);
        if (kind == 'S') {
            log.ready = true;
        } else if (kind == 'B') {
            log.pending[op] = arg;
        } else if (kind == 'A') {
            log.acked[op] << arg;
            log.pending.erase(op);
        } else if (kind == 'F') {
            log.failed << line;
            log.pending.erase(op);
        }
    }
    return log;
}

// Starts the writer, kills it delayUs after it said it was ready, and
// returns everything it printed.
std::string runAndKill(int run, int delayUs)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string runText = std::to_string(run);
    char* const argv[] = {const_cast<char*>(FAULTS_KILLWRITER), const_cast<char*>(runText.c_str()),
                          nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, FAULTS_KILLWRITER, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        ADD_FAILURE() << "cannot start " << FAULTS_KILLWRITER;
        return {};
    }
    std::string text;
    char buf[4096];
    // Until the ready line: the kill is meant to land among the writes.
    while (text.find("S - ready\n") == std::string::npos) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, kReadyTimeoutMs) <= 0) {
            ADD_FAILURE() << "writer " << run << " never became ready";
            break;
        }
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) {
            ADD_FAILURE() << "writer " << run << " ended before it was ready: " << text;
            break;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ::kill(pid, SIGKILL);
    for (;;) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "writer " << run << " ended by itself, status " << status;
    return text;
}

unsigned seedOfRun()
{
    const char* fixed = std::getenv("FAULTS_SEED");
    if (fixed != nullptr) {
        return static_cast<unsigned>(std::strtoul(fixed, nullptr, 10));
    }
    return std::random_device{}();
}

QString calibrationText(GData& d, bool& valid)
{
    sensor_calibrate_data_t data;
    valid = d.getSensorCalibrationData(data);
    return QStringLiteral("%1,%2").arg(data.distanceOffset).arg(data.pitchOffset);
}

TEST(Kills, AcknowledgedWritesSurviveTwoHundredKills)
{
    const unsigned seed = seedOfRun();
    std::cout << "kill delays: seed " << seed << " (FAULTS_SEED=" << seed << " repeats them)"
              << std::endl;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, kMaxDelayUs);

    // The files as a device has them before the first kill.
    GData d;
    d.m_pCamCfg = new CamCfg;
    d.m_pCamCfg->appDir = QStringLiteral("/app");
    d.m_pCamCfg->resetDefaultCFG();
    d.m_pCamCfg->paramDistance = QStringLiteral("0");
    d.m_pCamCfg->paramPitch = QStringLiteral("0");
    QString cfgLine = d.m_pCamCfg->dogenCurrentCFG();
    ASSERT_EQ(d.m_pCamCfg->saveCFG2File(), "1");
    ASSERT_TRUE(d.setSensorCalibrationData({0, 0}));
    QString calibration = QStringLiteral("0,0");

    std::set<QString> present; // records that must be in the file
    std::set<QString> deleted; // records that must not
    std::map<char, int> pendingAtKill;
    std::map<char, int> acknowledged;

    for (int run = 1; run <= kKills; ++run) {
        const int delayUs = delay(random);
        const RunLog log = parseLog(runAndKill(run, delayUs));
        ASSERT_TRUE(log.ready) << "run " << run;
        ASSERT_TRUE(log.failed.isEmpty())
            << "run " << run << ": " << log.failed.join("; ").toStdString();
        for (const auto& [op, args] : log.acked) {
            acknowledged[op] += static_cast<int>(args.size());
        }
        for (const auto& [op, arg] : log.pending) {
            ++pendingAtKill[op];
        }
        for (const QString& name : log.acked.count('R') ? log.acked.at('R') : QStringList()) {
            present.insert(name);
        }
        for (const QString& name : log.acked.count('D') ? log.acked.at('D') : QStringList()) {
            present.erase(name);
            deleted.insert(name);
        }
        const QString pendingRecord = log.pending.count('R') ? log.pending.at('R') : QString();
        const QString pendingDelete = log.pending.count('D') ? log.pending.at('D') : QString();
        const std::string where = "run " + std::to_string(run) + ", killed " +
                                  std::to_string(delayUs) + " us after start";

        // The history, through the reader the history pages use.
        const QString text = d.readTestResult();
        ASSERT_TRUE(text.isEmpty() || text.endsWith('\n')) << where << ": torn last line";
        const QList<ResultRecord> records = parseResultHistory(text);
        ASSERT_EQ(records.size(), text.count('\n')) << where << ": a line is not a record";
        std::set<QString> inFile;
        for (const ResultRecord& r : records) {
            ASSERT_EQ(r.testItems, 9) << where << ": " << r.line.toStdString();
            ASSERT_TRUE(inFile.insert(r.name).second)
                << where << ": " << r.name.toStdString() << " twice";
        }
        for (const QString& name : present) {
            if (name == pendingDelete && !inFile.count(name)) {
                continue; // the interrupted delete was done
            }
            ASSERT_TRUE(inFile.count(name))
                << where << ": acknowledged " << name.toStdString() << " lost";
        }
        for (const QString& name : inFile) {
            ASSERT_FALSE(deleted.count(name))
                << where << ": deleted " << name.toStdString() << " came back";
            ASSERT_TRUE(present.count(name) || name == pendingRecord)
                << where << ": " << name.toStdString() << " was never written";
        }
        // What the file now holds must stay so.
        if (!pendingRecord.isEmpty() && inFile.count(pendingRecord)) {
            present.insert(pendingRecord);
        }
        if (!pendingDelete.isEmpty() && !inFile.count(pendingDelete)) {
            present.erase(pendingDelete);
            deleted.insert(pendingDelete);
        }

        // config.txt, through the settings store's reader.
        CamCfg cfg;
        cfg.appDir = QStringLiteral("/app");
        cfg.currentCFG = cfg.readCFG4File();
        const QString lineInFile = cfg.currentCFG;
        EXPECT_EQ(cfg.parseCurrentCFG(), "") << where << ": positions missing";
        if (log.acked.count('C')) {
            cfgLine = log.acked.at('C').last();
        }
        const QString pendingLine = log.pending.count('C') ? log.pending.at('C') : QString();
        ASSERT_TRUE(lineInFile == cfgLine || (!pendingLine.isEmpty() && lineInFile == pendingLine))
            << where << ": config.txt holds [" << lineInFile.toStdString() << "], expected ["
            << cfgLine.toStdString() << "] or [" << pendingLine.toStdString() << "]";
        cfgLine = lineInFile;

        // The calibration, through its reader.
        bool valid = false;
        const QString calibInFile = calibrationText(d, valid);
        ASSERT_TRUE(valid) << where << ": the calibration file does not read";
        if (log.acked.count('K')) {
            calibration = log.acked.at('K').last();
        }
        const QString pendingCalib = log.pending.count('K') ? log.pending.at('K') : QString();
        ASSERT_TRUE(calibInFile == calibration ||
                    (!pendingCalib.isEmpty() && calibInFile == pendingCalib))
            << where << ": calibration " << calibInFile.toStdString() << ", expected "
            << calibration.toStdString() << " or " << pendingCalib.toStdString();
        calibration = calibInFile;
    }

    const QStringList leftovers = QDir(QString::fromStdString(testroot::host("/app/CAMCFG")))
                                      .entryList({"*.tmp-*"}, QDir::Files);
    std::cout << "acknowledged: " << acknowledged['R'] << " records, " << acknowledged['D']
              << " deletes, " << acknowledged['C'] << " settings, " << acknowledged['K']
              << " calibrations; killed inside a record " << pendingAtKill['R'] << ", a delete "
              << pendingAtKill['D'] << ", a settings save " << pendingAtKill['C']
              << ", a calibration save " << pendingAtKill['K'] << "; temporaries left by kills "
              << leftovers.size() << std::endl;
    int killedInside = 0;
    for (const auto& [op, n] : pendingAtKill) {
        killedInside += n;
    }
    // The kills must have landed among the writes, or the test proves little.
    EXPECT_GT(killedInside, kKills / 2);
    EXPECT_GT(acknowledged['D'], 0);
    // At most the one temporary of the last interrupted replace of each file.
    EXPECT_LE(leftovers.size(), 3) << leftovers.join(' ').toStdString();
    EXPECT_GT(present.size(), 0U);
}

} // namespace
