// The history page's search over 100,000 records against the same over
// 10,000: the person search alone (records already read), and reading the
// file's text with the search.
#include "floorreport.h"

#include "core/resultrecord.h"
#include "mainwindow/historyrules.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

const char* const kSurnames[] = {"Wang",  "Li",    "Zhang", "Liu",   "Chen",   "Garcia",
                                 "Reyes", "Kumar", "Singh", "Smith", "Nguyen", "Santos"};
const QString kSearch = QStringLiteral("Zhang");
constexpr int kTestsPerPerson = 3;

// A history file of count records: persons of three tests each, in the
// order a device fills it (each person's tests spread over the file).
QString historyText(int count)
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
    return text;
}

struct History {
    QString text;
    QList<ResultRecord> records;
};

const History& history(int count)
{
    static std::map<int, History> made;
    auto it = made.find(count);
    if (it == made.end()) {
        History h;
        h.text = historyText(count);
        h.records = parseResultHistory(h.text);
        it = made.emplace(count, std::move(h)).first;
    }
    return it->second;
}

void History_search(benchmark::State& state)
{
    const History& h = history(static_cast<int>(state.range(0)));
    qsizetype found = 0;
    // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable only counts runs
    for (auto _ : state) {
        const QList<history::Person> persons = history::findPersons(h.records, kSearch);
        found = persons.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["records"] = static_cast<double>(h.records.size());
    state.counters["found"] = static_cast<double>(found);
}

// An empty search text lists every person: the page's list as it opens.
void History_listAll(benchmark::State& state)
{
    const History& h = history(static_cast<int>(state.range(0)));
    qsizetype found = 0;
    // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable only counts runs
    for (auto _ : state) {
        found = history::findPersons(h.records, QString()).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

void History_readAndSearch(benchmark::State& state)
{
    const History& h = history(static_cast<int>(state.range(0)));
    qsizetype found = 0;
    // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable only counts runs
    for (auto _ : state) {
        const QList<ResultRecord> records = parseResultHistory(h.text);
        found = history::findPersons(records, kSearch).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

bool allRecordsRead(const bench::Results& r, std::string* note)
{
    bool ok = true;
    for (const char* name : {"History/search/10000", "History/search/100000"}) {
        const auto& c = r.at(name).counters;
        char text[96];
        std::snprintf(text, sizeof text, "%.0f records, %.0f persons found for \"Zhang\"",
                      c.at("records"), c.at("found"));
        *note += bench::noteLine(name, text);
        ok = ok && c.at("found") > 0;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    for (auto* b :
         {benchmark::RegisterBenchmark("History/search", History_search),
          benchmark::RegisterBenchmark("History/list_all", History_listAll),
          benchmark::RegisterBenchmark("History/read_and_search", History_readAndSearch)}) {
        b->Arg(10000)->Arg(100000)->Repetitions(5)->Unit(benchmark::kMillisecond);
    }
    return bench::runWithGoals(
        argc, argv,
        {{"history search of 100,000 records at most 12x that of 10,000 (records read)",
          "History/search/100000", "History/search/10000", 12.0, allRecordsRead},
         {"history list of every person, 100,000 records at most 12x 10,000",
          "History/list_all/100000", "History/list_all/10000", 12.0, nullptr},
         {"history file read and searched, 100,000 records at most 12x 10,000",
          "History/read_and_search/100000", "History/read_and_search/10000", 12.0, nullptr}});
}
