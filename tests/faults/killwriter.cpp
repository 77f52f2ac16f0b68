// A writer for the kill test: appends history records, rewrites the history
// as the delete does, and saves the settings and the calibration in a loop,
// each through the screener's own calls. Before a call it prints
// "B <op> <arg>", after the call returned success "A <op> <arg>", after a
// failure "F <op> <arg>". Ops: R (a record appended, arg: the person's name),
// D (the oldest record deleted, arg: its name), C (config.txt saved, arg: the
// whole line), K (the calibration saved, arg: the file's text without its
// line end). The test ends it with SIGKILL at a random moment.
//
// Usage: faults_killwriter RUN   (RUN makes the names of this run unique)
#include "core/camcfg.h"
#include "core/gdata.h"
#include "core/resultrecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <cstdlib>

namespace {

// History rewrites start once this many records are held.
constexpr int kRecordsBeforeDelete = 12;

// One write per line: a line in the pipe is never torn by the kill.
void say(char kind, char op, const QString& arg)
{
    const QByteArray line = QByteArray(1, kind) + ' ' + op + ' ' + arg.toUtf8() + '\n';
    if (::write(STDOUT_FILENO, line.constData(), static_cast<size_t>(line.size())) != line.size()) {
        std::_Exit(3);
    }
}

void report(bool ok, char op, const QString& arg)
{
    say(ok ? 'A' : 'F', op, arg);
}

void appendRecord(GData& d, const QString& tag)
{
    d.m_strUserName = QStringLiteral("kid") + tag;
    say('B', 'R', d.m_strUserName);
    report(d.saveTestResult() == 1, 'R', d.m_strUserName);
}

void saveSettings(GData& d, const QString& tag)
{
    CamCfg* cfg = d.m_pCamCfg;
    cfg->email = QStringLiteral("e%1@example.org").arg(tag);
    cfg->printerID = QStringLiteral("p") + tag;
    const QString line = cfg->dogenCurrentCFG();
    say('B', 'C', line);
    report(cfg->saveCFG2File() == QLatin1String("1"), 'C', line);
}

void saveCalibration(GData& d, int run, int i)
{
    sensor_calibrate_data_t data;
    data.distanceOffset = run * 1000 + i;
    data.pitchOffset = i % 90 - 45;
    const QString text = QStringLiteral("%1,%2").arg(data.distanceOffset).arg(data.pitchOffset);
    say('B', 'K', text);
    report(d.setSensorCalibrationData(data), 'K', text);
}

// What the history page's delete does: the marked person's lines taken out
// and the file replaced.
void deleteOldest(GData& d)
{
    const QList<ResultRecord> records = parseResultHistory(d.readTestResult());
    if (records.size() < kRecordsBeforeDelete) {
        return;
    }
    say('B', 'D', records.first().name);
    report(d.deletePersonResults({records.first().personKey()}) == 1, 'D', records.first().name);
}

} // namespace

int main(int argc, char** argv)
{
    const int run = argc > 1 ? std::atoi(argv[1]) : 0;
    GData d;
    g_pData = &d;
    d.InitCommonAndConfig(); // the start-up read (and repair) of config.txt
    d.m_bMale = false;
    d.m_dateBirthday = QDate(2019, 4, 2);
    d.m_strOdSph = QStringLiteral("0.25");
    d.m_strOdCyl = QStringLiteral("-0.5");
    d.m_strOdAxis = QStringLiteral("90");
    d.m_strOsSph = QStringLiteral("0.5");
    d.m_strOsCyl = QStringLiteral("-0.75");
    d.m_strOsAxis = QStringLiteral("180");
    d.m_strPd = QStringLiteral("55");
    d.m_strScreeningResult = QStringLiteral("Refer");
    say('S', '-', QStringLiteral("ready"));
    for (int i = 0;; ++i) {
        const QString tag = QStringLiteral("%1-%2").arg(run).arg(i);
        switch (i % 4) {
        case 0:
            appendRecord(d, tag);
            break;
        case 1:
            saveSettings(d, tag);
            break;
        case 2:
            saveCalibration(d, run, i);
            break;
        default:
            deleteOldest(d);
            break;
        }
    }
}
