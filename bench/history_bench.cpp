// The history page of the real main window over 100,000 records against the
// same over 10,000, along the page's own path: result.txt read from the
// simulated board's disk, parsed, searched, the person list filled (marks
// and all) and the page painted into an image.
//
// Cases, each at both sizes:
//   History/open          the page opened from the menu with an empty search
//                         text: every person listed, as the page first shows
//   History/search        on the open page, a name typed and Search tapped
//   History/open_named    the page opened with that name still in the field
//
// The window is the program's own, started as the pages test starts it: a
// simulated board in a temporary directory, the loopback stand-in servers,
// the worker threads. The event loop (and with it the tick) does not run
// while a case is timed.
#include "floorreport.h"

#include "core/resultrecord.h"
#include "screeningrig.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <QTableView>

#include <cstdio>

namespace {

const char* const kSurnames[] = {"Wang",  "Li",    "Zhang", "Liu",   "Chen",   "Garcia",
                                 "Reyes", "Kumar", "Singh", "Smith", "Nguyen", "Santos"};
const QString kSearch = QStringLiteral("Zhang");
constexpr int kTestsPerPerson = 3;

// A history file of count records: persons of three tests each, in the
// order a device fills it (each person's tests spread over the file).
QByteArray historyFile(int count)
{
    QString text;
    const int persons = count / kTestsPerPerson;
    for (int i = 0; i < count; ++i) {
        const int person = (i * 7919) % persons;
        ResultRecord r;
        r.name = QStringLiteral("%1 %2").arg(QLatin1String(kSurnames[person % 12])).arg(person);
        r.sex = person % 2 == 0 ? QStringLiteral("Male") : QStringLiteral("Female");
        r.birthday = QDate(2015, 1, 1).addDays(person % 3000).toString("yyyy-MM-dd");
        r.testTime = QDateTime(QDate(2024, 1, 1), QTime(8, 0))
                         .addSecs(static_cast<qint64>(i) * 600)
                         .toString("yyyy-MM-dd hh:mm");
        r.odSph = QStringLiteral("+0.50");
        r.odCyl = QStringLiteral("-0.25");
        r.odAxis = QStringLiteral("90");
        r.osSph = QStringLiteral("+0.75");
        r.osCyl = QStringLiteral("-0.50");
        r.osAxis = QStringLiteral("180");
        r.pd = QStringLiteral("56");
        r.screeningResult = i % 5 == 0 ? QStringLiteral("Refer") : QStringLiteral("Pass");
        text += formatResultRecord(r);
    }
    return text.toUtf8();
}

// The persons of a history file that a search text lists.
int personsFound(int count, const QString& searchText)
{
    QSet<int> found;
    const int persons = count / kTestsPerPerson;
    for (int i = 0; i < count; ++i) {
        const int person = (i * 7919) % persons;
        if (searchText.isEmpty() || person % 12 == 2) {
            found.insert(person);
        }
    }
    return static_cast<int>(found.size());
}

// The records result.txt holds now.
int g_records = 0;

template <typename T> T* widget(const char* name)
{
    return rig::widget<T>(name);
}

// result.txt holds count records (written once for each size a case asks for).
void useHistoryOf(int count)
{
    if (g_records == count) {
        return;
    }
    const QString path = rig::boardFile(QStringLiteral("/app/CAMCFG/result.txt"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(historyFile(count)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    g_records = count;
}

// A press as the page's slot receives it; rig::tap would also run the event
// loop, and with it the tick, inside the timed part.
void tap(const char* button)
{
    widget<QAbstractButton>(button)->click();
}

// What a touch leaves for the event loop (the view's deferred layout among
// it), then the history page painted as the screen would show it.
void paintPage(QImage& image)
{
    QApplication::sendPostedEvents();
    widget<QWidget>("pageHistory")->render(&image);
}

// What the page showed after the last run: its rows against the persons the
// search should find, the mark icon, and whether the rows were painted.
void countShown(benchmark::State& state, const QImage& image, const QString& searchText)
{
    const QAbstractItemModel* model = widget<QTableView>("tableViewSearchResult")->model();
    const QIcon mark = model->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
    const QTableView* view = widget<QTableView>("tableViewSearchResult");
    const QRect rows = view->viewport()->geometry().translated(view->pos());
    QSet<QRgb> colours;
    for (int y = rows.top(); y <= rows.bottom(); y += 2) {
        for (int x = rows.left(); x <= rows.right(); x += 2) {
            colours.insert(image.pixel(x, y));
        }
    }
    state.counters["rows"] = model->rowCount();
    state.counters["expected"] = personsFound(g_records, searchText);
    state.counters["marked_icon"] = mark.isNull() ? 0 : 1;
    state.counters["colours"] = static_cast<double>(colours.size());
}

QImage pageImage()
{
    QImage image(widget<QWidget>("pageHistory")->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

void History_open(benchmark::State& state)
{
    useHistoryOf(static_cast<int>(state.range(0)));
    widget<QLineEdit>("editSearch")->clear();
    QImage image = pageImage();
    for (auto _ : state) {
        state.PauseTiming();
        tap("buttonHistoryReturn");
        state.ResumeTiming();
        tap("buttonHistory");
        paintPage(image);
    }
    countShown(state, image, QString());
}

void History_search(benchmark::State& state)
{
    useHistoryOf(static_cast<int>(state.range(0)));
    widget<QLineEdit>("editSearch")->clear();
    tap("buttonHistory");
    QImage image = pageImage();
    for (auto _ : state) {
        state.PauseTiming();
        widget<QLineEdit>("editSearch")->setText(kSearch);
        state.ResumeTiming();
        tap("buttonSearch");
        paintPage(image);
    }
    countShown(state, image, kSearch);
    tap("buttonHistoryReturn");
}

void History_openNamed(benchmark::State& state)
{
    useHistoryOf(static_cast<int>(state.range(0)));
    widget<QLineEdit>("editSearch")->setText(kSearch);
    QImage image = pageImage();
    for (auto _ : state) {
        state.PauseTiming();
        tap("buttonHistoryReturn");
        state.ResumeTiming();
        tap("buttonHistory");
        paintPage(image);
    }
    countShown(state, image, kSearch);
    widget<QLineEdit>("editSearch")->clear();
}

// Every case listed the persons its search finds, with the mark icon, and
// painted rows (more than the background's few colours).
bool pageShown(const bench::Results& r, std::string* note)
{
    bool ok = true;
    for (const char* name :
         {"History/open/10000", "History/open/100000", "History/search/10000",
          "History/search/100000", "History/open_named/10000", "History/open_named/100000"}) {
        const auto found = r.find(name);
        if (found == r.end()) {
            *note += bench::noteLine(name, "did not run");
            ok = false;
            continue;
        }
        const auto& c = found->second.counters;
        char text[128];
        std::snprintf(text, sizeof text, "%.0f rows of %.0f persons, icon %s, %.0f colours",
                      c.at("rows"), c.at("expected"), c.at("marked_icon") > 0 ? "yes" : "NO",
                      c.at("colours"));
        *note += bench::noteLine(name, text);
        ok = ok && c.at("rows") == c.at("expected") && c.at("marked_icon") > 0 &&
             c.at("colours") > 8;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    rig::start(argc, argv);
    for (auto* b : {benchmark::RegisterBenchmark("History/open", History_open),
                    benchmark::RegisterBenchmark("History/search", History_search),
                    benchmark::RegisterBenchmark("History/open_named", History_openNamed)}) {
        b->Arg(10000)->Arg(100000)->Repetitions(5)->Unit(benchmark::kMillisecond);
    }
    const int rc = bench::runWithGoals(
        argc, argv,
        {{"history page opened (every person listed), 100,000 records at most 12x 10,000",
          "History/open/100000", "History/open/10000", 12.0, pageShown},
         {"history page searched for a name, 100,000 records at most 12x 10,000",
          "History/search/100000", "History/search/10000", 12.0, nullptr},
         {"history page opened with a name searched, 100,000 records at most 12x 10,000",
          "History/open_named/100000", "History/open_named/10000", 12.0, nullptr}});
    // The window and its threads live on until the process ends, as in the
    // program; the stand-ins end and the board's files are cleared away.
    rig::stop();
    QDir(rig::boardRoot()).removeRecursively();
    return rc;
}
