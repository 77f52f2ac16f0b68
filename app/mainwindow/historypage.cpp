// The history pages: set-up of the person list and of the detail table.

#include <QDebug>
#include <QIcon>
#include <QSet>
#include <QSignalBlocker>
#include <QStandardItem>
#include <QStandardItemModel>

#include "core/gdata.h"
#include "core/resultrecord.h"
#include "dialogs/maildlg.h"
#include "dialogs/uploaddlg.h"
#include "dialogs/uploadjob.h"
#include "mainwindow/formpages.h"
#include "mainwindow/historyrules.h"
#include "mainwindow/maindialog.h"
#include "ui_maindialog.h"

namespace {

const QList<int> kSearchWidths = {60, 250, 125, 180};
const QList<int> kDetailWidths = {220, 90, 90, 90, 90, 90, 90, 60, 120};
const QSize kMarkIconSize(33, 26);

// The person list's model. A search hands it all its rows at once, so that
// the view lays itself out once and not once for each of thousands of rows;
// and its cells begin as copies of a prototype, sharing its flags, icon and
// data until they are given their own text.
class PersonListModel : public QStandardItemModel {
public:
    PersonListModel() : QStandardItemModel(0, static_cast<int>(kSearchWidths.size()))
    {
        m_text.setText(QString());
        m_text.setEditable(false);
        for (const bool marked : {false, true}) {
            QStandardItem& mark = m_mark[marked ? 1 : 0];
            mark.setIcon(form::checkIcon(marked));
            mark.setText(QString());
            mark.setEditable(false);
        }
    }

    // A mark cell: the icon and an empty text.
    QStandardItem* newMark(bool marked) const { return m_mark[marked ? 1 : 0].clone(); }

    QStandardItem* newText(const QString& text) const
    {
        QStandardItem* item = m_text.clone();
        item->setText(text);
        return item;
    }

    // Appends the rows (and takes their cells) as one change of the model.
    void appendRows(const QList<QList<QStandardItem*>>& rows)
    {
        beginResetModel();
        {
            const QSignalBlocker quiet(this);
            for (const QList<QStandardItem*>& row : rows) {
                appendRow(row);
            }
        }
        endResetModel();
    }

private:
    QStandardItem m_text;
    QStandardItem m_mark[2];
};

PersonListModel* personList(QStandardItemModel* model)
{
    return static_cast<PersonListModel*>(model);
}

} // namespace

void MainDialog::pageSearchInit()
{
    selectAllFlag = false;
    ui->buttonSelectAll->setIcon(form::checkIcon(false));
    QTableView* view = ui->tableViewSearchResult;
    if (!modelSearchResult) {
        modelSearchResult = new PersonListModel();
        form::showListModel(view, modelSearchResult);
        view->setShowGrid(false);
    }
    form::setColumnWidths(view, kSearchWidths);
    view->setIconSize(kMarkIconSize);
    modelSearchResult->removeRows(0, modelSearchResult->rowCount());
    strFlag.clear();
}

void MainDialog::pageUserDetailInit()
{
    QTableView* view = ui->tableViewUserDetail;
    if (!modelUserDetail) {
        modelUserDetail = new QStandardItemModel(0, static_cast<int>(kDetailWidths.size()));
        form::showListModel(view, modelUserDetail);
    }
    form::setColumnWidths(view, kDetailWidths);
    modelUserDetail->removeRows(0, modelUserDetail->rowCount());
}

// --- search, marks, detail, delete, re-test, export ------------------------

namespace {

constexpr int kColumnMark = 0;
constexpr int kColumnName = 1;
constexpr int kColumnSex = 2;
constexpr int kColumnBirthday = 3;
// A key of fewer than three items is kept in its row's name cell: its shown
// cells joined by "," would not give it back. A longer key is its three
// cells joined, as the cells are split from it from the right.
constexpr int kPersonKeyRole = Qt::UserRole + 1;

QString rowKey(const QStandardItemModel* model, int row)
{
    const QStandardItem* name = model->item(row, kColumnName);
    const QVariant shortKey = name->data(kPersonKeyRole);
    if (shortKey.isValid()) {
        return shortKey.toString();
    }
    return name->text() + QLatin1Char(',') + model->item(row, kColumnSex)->text() +
           QLatin1Char(',') + model->item(row, kColumnBirthday)->text();
}

// Shared texts: a list of thousands of rows holds no copy of its own.
const QString kMarked = QStringLiteral("1");
const QString kUnmarked = QStringLiteral("0");

} // namespace

QStandardItem* newAlignCenterQStandardItem(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setData(static_cast<int>(Qt::AlignCenter), Qt::TextAlignmentRole);
    item->setEditable(false);
    return item;
}

const ResultHistory& MainDialog::historyLines(bool pageOpening)
{
    QString text = g_pData->readTestResult();
    if (pageOpening || text != historyRead.text()) {
        historyRead = ResultHistory(std::move(text));
    }
    return historyRead;
}

void MainDialog::on_buttonHistory_clicked()
{
    ui->stackedWidgetMain->setCurrentIndex(form::kMainPageNoMenu);
    ui->stackedWidgetNoMenu->setCurrentIndex(form::kNoMenuHistory);
    pageSearchInit();
    historyLines(true);
    fillPersonList();
}

void MainDialog::on_buttonSearch_clicked()
{
    pageSearchInit();
    historyLines(false);
    fillPersonList();
}

void MainDialog::fillPersonList()
{
    PersonListModel* model = personList(modelSearchResult);
    const QList<history::Person> persons =
        history::findPersons(historyRead, ui->editSearch->text());
    QList<QList<QStandardItem*>> rows;
    rows.reserve(persons.size());
    for (const history::Person& p : persons) {
        QStandardItem* name = model->newText(p.columns.name.toString());
        if (!p.columns.complete) {
            // A short key is not its cells joined by ",".
            name->setData(p.key.toString(), kPersonKeyRole);
        }
        rows.append({model->newMark(false), name, model->newText(p.columns.sex.toString()),
                     model->newText(p.columns.birthday.toString())});
        strFlag.append(kUnmarked);
    }
    model->appendRows(rows);
}

void MainDialog::setHistoryMark(int row, bool marked)
{
    strFlag[row] = marked ? kMarked : kUnmarked;
    modelSearchResult->setItem(row, kColumnMark, personList(modelSearchResult)->newMark(marked));
}

void MainDialog::on_buttonSelectAll_clicked()
{
    selectAllFlag = !selectAllFlag;
    ui->buttonSelectAll->setIcon(form::checkIcon(selectAllFlag));
    for (int row = 0; row < strFlag.size(); ++row) {
        setHistoryMark(row, selectAllFlag);
    }
}

void MainDialog::on_buttonSelectAll2_clicked()
{
    on_buttonSelectAll_clicked();
}

void MainDialog::on_tableViewSearchResult_clicked(const QModelIndex& index)
{
    const int row = index.row();
    if (row < 0 || row >= strFlag.size()) {
        return;
    }
    if (index.column() != kColumnMark) {
        showPersonDetail(row);
        return;
    }
    qDebug("strFlag[%d]=%s", row, qPrintable(strFlag.at(row)));
    setHistoryMark(row, strFlag.at(row) == kUnmarked);
    const bool anyUnmarked = strFlag.contains(kUnmarked);
    if (!selectAllFlag && !anyUnmarked) {
        selectAllFlag = true;
        ui->buttonSelectAll->setIcon(form::checkIcon(true));
    } else if (selectAllFlag && anyUnmarked) {
        selectAllFlag = false;
        ui->buttonSelectAll->setIcon(form::checkIcon(false));
    }
}

void MainDialog::showPersonDetail(int row)
{
    const QString name = modelSearchResult->item(row, kColumnName)->text();
    const QString key = rowKey(modelSearchResult, row);
    ui->stackedWidgetNoMenu->setCurrentIndex(form::kNoMenuUserDetail);
    ui->labelUserDetailName->setText(name);
    pageUserDetailInit();
    const ResultHistory& lines = historyLines(false);
    for (const qsizetype line : history::personTests(lines, key)) {
        // A test part of another length leaves its row empty.
        QList<QStandardItem*> cells;
        for (const QString& cell : history::detailCells(lines.testPart(line))) {
            cells.append(newAlignCenterQStandardItem(cell));
        }
        if (cells.isEmpty()) {
            modelUserDetail->insertRow(modelUserDetail->rowCount());
        } else {
            modelUserDetail->appendRow(cells);
        }
    }
}

QList<MainDialog::MarkedPerson> MainDialog::markedPersons() const
{
    QList<MarkedPerson> marked;
    for (int row = 0; row < strFlag.size(); ++row) {
        if (strFlag.at(row) != kMarked) {
            continue;
        }
        MarkedPerson p;
        p.key = rowKey(modelSearchResult, row);
        p.name = modelSearchResult->item(row, kColumnName)->text();
        p.sex = modelSearchResult->item(row, kColumnSex)->text();
        p.birthday = modelSearchResult->item(row, kColumnBirthday)->text();
        marked.append(p);
    }
    return marked;
}

QSet<QString> MainDialog::markedPersonKeys() const
{
    QSet<QString> keys;
    for (const MarkedPerson& p : markedPersons()) {
        keys.insert(p.key);
    }
    return keys;
}

void MainDialog::on_buttonHistoryDelete_clicked()
{
    const QSet<QString> keys = markedPersonKeys();
    if (keys.isEmpty()) {
        showTitle(QStringLiteral("No Record Selected"));
        return;
    }
    if (!askYes(QStringLiteral("Delete Records"))) {
        return;
    }
    const QString text = g_pData->readTestResult();
    if (text.isEmpty()) {
        showTitle(QStringLiteral("Open File Error"));
        return;
    }
    // Only the marked persons' lines go; the file is replaced whole or not
    // at all: a failed rewrite keeps every record, and the marks stay for
    // another try.
    if (g_pData->deletePersonResults(keys)) {
        on_buttonSearch_clicked();
    } else {
        showTitle(QStringLiteral("Save File Error"));
    }
}

void MainDialog::on_buttonHistoryPhoto_clicked()
{
    const QList<MarkedPerson> marked = markedPersons();
    if (marked.isEmpty()) {
        showTitle(QStringLiteral("No Record Selected"));
        return;
    }
    if (marked.size() > 1) {
        showTitle(QStringLiteral("Please select ONE record"));
        return;
    }
    if (!g_pData->m_bTimeSynced) {
        showError(QStringLiteral("Network is not ready!"));
        return;
    }
    const MarkedPerson& p = marked.constFirst();
    g_pData->m_strUserName = p.name;
    g_pData->m_bMale = p.sex == QLatin1String("Male");
    g_pData->m_dateBirthday = QDate::fromString(p.birthday, QStringLiteral("yyyy-MM-dd"));
    openCamera();
}

void MainDialog::on_buttonHistoryExport_clicked()
{
    const QSet<QString> keys = markedPersonKeys();
    if (keys.isEmpty()) {
        showTitle(QStringLiteral("No Record Selected"));
        return;
    }
    const QString text = g_pData->readTestResult();
    if (text.isEmpty()) {
        showTitle(QStringLiteral("Open File Error"));
        return;
    }
    const QString html = history::reportOf(ResultHistory(text), keys);
    MailDlg mail;
    mail.exec();
    if (!mail.bAccepted) {
        return;
    }
    g_pData->m_strReportTo = mail.strEmail;
    g_pData->m_strReportHtml = html;
    UploadDlg job;
    job.nJob = static_cast<int>(UploadJob::SendReport);
    job.exec();
    showTitle(job.strReply == QLatin1String("OK") ? QStringLiteral("Success") : job.strReply);
}
