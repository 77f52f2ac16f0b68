// Fifty screenings through the main window, as an operator makes them: the
// child's name typed on the keypad, sex and birthday touched, the camera
// opened, the photo button pressed; the recording goes up to the analysis
// stand-in, the result page shows, the history gains its line (and the
// history page lists the child), the report mail reaches the mail stand-in.
// The process's memory, descriptors and threads are read at the start, after
// each screening and at the end: from the tenth on (caches filled, the
// network's threads made) none may grow beyond its allowance. Each reading
// first ends the idle threads of Qt's global pool, which Qt's own jobs start
// and which end by themselves after 30 s unused, so that threads and
// descriptors count what the program keeps; they are held against the
// highest count seen over the first ten: a leak of one per screening passes
// it by forty. The log holds every reading (with the heap in use and the
// allocator's free memory beside the resident size) and, after the first
// ten and at the end, every descriptor, thread and large mapping by name.
// VORNAK_SOAK_SCREENINGS=N runs N screenings instead (under a sanitizer or a
// profiler); only the full fifty can meet the goal.
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "core/capturestate.h"
#include "core/gdata.h"
#include "mainwindow/formpages.h"
#include "processusage.h"
#include "screeningrig.h"

namespace {

constexpr int kScreenings = 50;
constexpr int kSettled = 10;
constexpr const char* kCountVariable = "VORNAK_SOAK_SCREENINGS";
constexpr int kScreeningMs = 90000;
constexpr int kMailMs = 60000;
constexpr long kRssAllowanceKiB = 4096;
constexpr long kLoggedMappingKiB = 1024;

using Usage = ProcessUsage;

Usage usage()
{
    return processUsage(EndIdlePoolThreads::Yes);
}

int historyLines()
{
    return rig::readBoardText(QStringLiteral("/app/CAMCFG/result.txt"))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .size();
}

bool onPage(int base, int main, int sub, const char* subStack)
{
    return rig::pageIndex("stackedWidgetBase") == base &&
           rig::pageIndex("stackedWidgetMain") == main && rig::pageIndex(subStack) == sub;
}

bool onResultPage()
{
    return onPage(form::kBasePageMain, form::kMainPageWithMenu, form::kWithMenuResult,
                  "stackedWidgetWithMenu");
}

// A name the keypad can type, different for every screening.
QString childName(int n)
{
    QString letters;
    for (int v = n + 26; v > 0; v /= 26) {
        letters.prepend(QChar(QLatin1Char('a').unicode() + v % 26));
    }
    letters[0] = letters[0].toUpper();
    return QStringLiteral("Soak ") + letters;
}

// Whether the history page lists a child of that name.
bool historyListsChild(const QString& name)
{
    const QAbstractItemModel* model = rig::widget<QTableView>("tableViewSearchResult")->model();
    for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
        for (int col = 0; col < model->columnCount(); ++col) {
            if (model->index(row, col).data().toString() == name) {
                return true;
            }
        }
    }
    return false;
}

// One screening from the empty subject form to the report mail's answer;
// the step that failed, or nullptr.
const char* screening(int n)
{
    const QString name = childName(n);
    const int history = historyLines();
    const int uploads = static_cast<int>(rig::analysisRecords().size());
    const int mails = static_cast<int>(rig::mailMessages().size());

    rig::tap("buttonHome");
    rig::expectPopup("KeypadDlg", [&name](QWidget* keypad) {
        rig::typeOnKeypad(keypad, name);
        return true;
    });
    rig::tap("editName");
    rig::tap(n % 2 == 0 ? "buttonFemale" : "buttonMale");
    rig::expectPopup("NumKeypadDlg", [n](QWidget* keypad) {
        rig::typeOnNumKeypad(keypad, QStringLiteral("2018%1%2")
                                         .arg(n % 12 + 1, 2, 10, QLatin1Char('0'))
                                         .arg(n % 28 + 1, 2, 10, QLatin1Char('0')));
        return true;
    });
    rig::tap("editDate");
    if (!rig::allPopupsSeen() || rig::widget<QLineEdit>("editName")->text() != name) {
        return "subject entry";
    }

    rig::tap("buttonCamera");
    if (!rig::onCameraPage() || !rig::waitFor(rig::aimed, kScreeningMs)) {
        return "aiming";
    }
    QString outcome;
    rig::expectPopup("MsgDialog", [&outcome](QWidget* box) {
        const QString t = rig::msgText(box);
        if (t.contains(QLatin1String("please wait"))) {
            return false;
        }
        outcome = t;
        rig::pressMsgButton(box, "buttonMiddle1");
        return true;
    });
    rig::tap("buttonPhoto");
    if (!rig::waitFor(onResultPage, kScreeningMs)) {
        return "upload and result page";
    }
    if (rig::widget<QLabel>("labelUserName")->text() != name ||
        static_cast<int>(rig::analysisRecords().size()) != uploads + 1) {
        return "result page";
    }
    if (historyLines() != history + 1) {
        return "history line";
    }
    if (!rig::waitFor([&outcome] { return !outcome.isEmpty(); }, kMailMs) ||
        outcome != QStringLiteral("Message|The pupil image has been sent to your email.") ||
        static_cast<int>(rig::mailMessages().size()) != mails + 1) {
        return "mail";
    }
    rig::allPopupsSeen();

    rig::tap("buttonHistory");
    const bool listed = historyListsChild(name);
    rig::tap("buttonHistoryReturn");
    return listed ? nullptr : "history page";
}

int screeningCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(kCountVariable, &ok);
    return ok && n > 0 ? n : kScreenings;
}

void line(FILE* out, const char* name, int screenings, const Usage& start, const Usage& settled,
          const Usage& end, long Usage::*field, const char* allowed, const char* unit)
{
    std::fprintf(out,
                 "  %-13s start %7ld  after %d %7ld  after %d %7ld %-4s growth from %d %+6ld "
                 "(%s)\n",
                 name, start.*field, kSettled, settled.*field, screenings, end.*field, unit,
                 kSettled, end.*field - settled.*field, allowed);
}

// Each reading in the log, with what every descriptor leads to and every
// thread's name: the one that outlived its screening shows by name.
void logUsage(const char* when, int n, const Usage& u)
{
    std::fprintf(stderr,
                 "usage %s %d: rss %ld KiB (anon %ld file %ld shmem %ld) heap in use %ld KiB "
                 "free %ld KiB descriptors %ld threads %ld\n",
                 when, n, u.rssKiB, u.rssAnonKiB, u.rssFileKiB, u.rssShmemKiB, u.heapInUseKiB,
                 u.heapFreeKiB, u.descriptors, u.threads);
}

void logHeld(const char* when)
{
    std::fprintf(stderr, "held %s: threads %s\n", when,
                 qPrintable(threadNames().join(QStringLiteral(", "))));
    for (const QString& fd : openDescriptors()) {
        std::fprintf(stderr, "held %s: fd %s\n", when, qPrintable(fd));
    }
    for (const QString& m : residentMappings(kLoggedMappingKiB)) {
        std::fprintf(stderr, "held %s: mapping %s\n", when, qPrintable(m));
    }
}

} // namespace

int main(int argc, char** argv)
{
    keepAllocatorThresholds();
    // The simulated ranging kit prints every reading to standard output: the
    // report alone goes there, the kit's lines join the traces.
    std::fflush(stdout);
    const int report = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    FILE* out = ::fdopen(report, "w");
    rig::start(argc, argv);
    if (!rig::waitFor([] { return g_pData->m_bTimeSynced.load(); }, 60000)) {
        std::fprintf(out, "\nGOAL 50 screenings through the window\n  the clock was never set\n"
                          "  RESULT MISSED\n");
        rig::stop();
        rig::endProcess(0);
    }

    const int screenings = screeningCount();
    const Usage start = usage();
    logUsage("start", 0, start);
    logHeld("at the start");
    Usage settled = start;
    Usage highest = start;
    int failed = 0;
    for (int i = 0; i < screenings; ++i) {
        if (const char* step = screening(i)) {
            ++failed;
            std::fprintf(stderr, "screening %d failed at: %s\n", i + 1, step);
            rig::allPopupsSeen();
            if (rig::onCameraPage()) {
                rig::tap("buttonCameraReturn");
            }
        }
        const Usage now = usage();
        logUsage("after", i + 1, now);
        if (i < kSettled) {
            highest.descriptors = std::max(highest.descriptors, now.descriptors);
            highest.threads = std::max(highest.threads, now.threads);
            if (i + 1 == kSettled) {
                settled = now;
                logHeld("after the first ten");
            }
        }
    }
    const Usage end = usage();
    logHeld("at the end");

    std::fprintf(out,
                 "\nGOAL %d screenings through the window (subject, upload, result page, "
                 "history, mail) without growth after the first %d\n",
                 screenings, kSettled);
    const QByteArray rssAllowed = "at most " + QByteArray::number(kRssAllowanceKiB);
    const QByteArray fdsAllowed =
        "at most " + QByteArray::number(highest.descriptors - settled.descriptors);
    const QByteArray threadsAllowed =
        "at most " + QByteArray::number(highest.threads - settled.threads);
    line(out, "memory (RSS)", screenings, start, settled, end, &Usage::rssKiB, rssAllowed, "KiB");
    line(out, "heap in use", screenings, start, settled, end, &Usage::heapInUseKiB,
         "beside the RSS: a leak grows both", "KiB");
    line(out, "descriptors", screenings, start, settled, end, &Usage::descriptors, fdsAllowed, "");
    line(out, "threads", screenings, start, settled, end, &Usage::threads, threadsAllowed, "");
    std::fprintf(out, "  %-13s %d of %d failed (steps in the log)\n", "screenings", failed,
                 screenings);
    const bool met = screenings == kScreenings && failed == 0 &&
                     end.rssKiB - settled.rssKiB <= kRssAllowanceKiB &&
                     end.descriptors <= highest.descriptors && end.threads <= highest.threads;
    std::fprintf(out, "  RESULT %s\n", met ? "MET" : "MISSED");
    std::fflush(out);
    rig::stop();
    rig::endProcess(0);
}
