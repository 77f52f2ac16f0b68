/*
 * Passes each key to the editing rules of numentry and writes the result straight into the owner's
 * line edit. The owner must set pLineEdit and nMaxLength first: with the initial length of 0, no
 * digit is accepted.
 */
#include "dialogs/numkeypaddlg.h"

#include <QLineEdit>

#include "dialogs/numentry.h"
#include "dialogs/popupicon.h"
#include "ui_numkeypaddlg.h"

namespace {
constexpr int kDigits = 10;
} // namespace

NumKeypadDlg::NumKeypadDlg(QWidget* parent) : PopupDialog(parent), ui(new Ui::NumKeypadDlg)
{
    ui->setupUi(this);
    ui->buttonDel->setIcon(popupIcon(QStringLiteral(":/pic/keypad_back.jpg")));
    ui->buttonEnter->setIcon(popupIcon(QStringLiteral(":/pic/keypad_close.jpg")));
    for (int digit = 0; digit < kDigits; ++digit) {
        // The digit is captured by value, so each of "button0" to "button9" keeps its own number
        // after the loop ends.
        onClicked(QStringLiteral("button%1").arg(digit), [this, digit] { on_number_input(digit); });
    }
    finishConstruction(Dismissal::ByOutsideTap, true, true);
}

NumKeypadDlg::~NumKeypadDlg()
{
    delete ui;
}

void NumKeypadDlg::on_number_input(int digit)
{
    if (pLineEdit == nullptr) {
        return;
    }
    pLineEdit->setText(numEntryDigit(pLineEdit->text(), nMaxLength, bTemplate, digit));
}

void NumKeypadDlg::on_buttonDel_clicked()
{
    if (pLineEdit == nullptr) {
        return;
    }
    pLineEdit->setText(numEntryDelete(pLineEdit->text(), nMaxLength, bTemplate));
}

// Nothing is left to hand over here, since each key has already updated the line edit.
void NumKeypadDlg::on_buttonEnter_clicked()
{
    close();
}

// The outside-tap check sees the event before the base class, whose answer is the one returned.
bool NumKeypadDlg::eventFilter(QObject* obj, QEvent* event)
{
    applyAutoDismiss(obj, event, bShown);
    return PopupDialog::eventFilter(obj, event);
}
