/*
 * Chooses a label layout and a button row by which texts are empty, and turns the click on a
 * button into an index for the caller. Each layout has its own widgets in the form, and Init shows
 * one set and hides the others.
 */
#include "dialogs/msgdialog.h"

#include "ui_msgdialog.h"

MsgDialog::MsgDialog(QWidget* parent) : PopupDialog(parent), ui(new Ui::MsgDialog)
{
    ui->setupUi(this);
    finishConstruction(Dismissal::ByOwnButtons, true, false);
}

MsgDialog::~MsgDialog()
{
    delete ui;
}

void MsgDialog::Init(const QString& title, const QString& message, const QString& left,
                     const QString& middle, const QString& right)
{
    const bool withMessage = !message.isEmpty();
    if (withMessage) {
        ui->labelMsg->setText(message);
        ui->labelTitle->setText(title);
    } else {
        ui->labelTitleMsg->setText(title);
    }
    ui->labelTitleMsg->setVisible(!withMessage);
    ui->labelMsg->setVisible(withMessage);
    ui->labelTitle->setVisible(withMessage);

    // The left text is tested first, so with it empty the right text is ignored. Left "Yes",
    // middle empty and right "No" give two buttons.
    const bool oneButton = left.isEmpty();
    const bool twoButtons = !oneButton && middle.isEmpty();
    // Exactly one of the three flags is true. Filled left and middle texts give three buttons even
    // when the right text is empty.
    const bool threeButtons = !oneButton && !twoButtons;
    if (oneButton) {
        ui->buttonMiddle1->setText(middle);
    } else if (twoButtons) {
        ui->buttonLeft1->setText(left);
        ui->buttonRight1->setText(right);
    } else {
        ui->buttonLeft->setText(left);
        ui->buttonMiddle->setText(middle);
        ui->buttonRight->setText(right);
    }
    // Every button is set visible or hidden on each call, so a reused box does not keep the row of
    // its previous use.
    ui->buttonMiddle1->setVisible(oneButton);
    ui->buttonLeft1->setVisible(twoButtons);
    ui->buttonRight1->setVisible(twoButtons);
    ui->buttonLeft->setVisible(threeButtons);
    ui->buttonMiddle->setVisible(threeButtons);
    ui->buttonRight->setVisible(threeButtons);
}

// The index is stored before closing, so it is in place when exec() returns to the caller.
void MsgDialog::closeWith(MsgButton button)
{
    nButtonIndex = static_cast<int>(button);
    close();
}

void MsgDialog::on_buttonLeft_clicked()
{
    closeWith(MsgButton::Left);
}

void MsgDialog::on_buttonLeft1_clicked()
{
    closeWith(MsgButton::Left);
}

void MsgDialog::on_buttonMiddle_clicked()
{
    closeWith(MsgButton::Middle);
}

// The single wide button reports Middle (1), not 0, so a caller with one button must not test for
// Left.
void MsgDialog::on_buttonMiddle1_clicked()
{
    closeWith(MsgButton::Middle);
}

void MsgDialog::on_buttonRight_clicked()
{
    closeWith(MsgButton::Right);
}

void MsgDialog::on_buttonRight1_clicked()
{
    closeWith(MsgButton::Right);
}
