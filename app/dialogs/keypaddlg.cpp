/*
 * Turns key taps into edits of one target text. Each typing key reads the whole text, changes its
 * end and writes the whole back, so no copy is kept here. The letter keys take their text from the
 * key map by nKeyMode, which Shift and the number key change before relabelling the keys. The
 * owner sets the target after construction; until then the typing keys change nothing.
 */
#include "dialogs/keypaddlg.h"

#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

#include "dialogs/keypadkeys.h"
#include "dialogs/popupicon.h"
#include "ui_keypaddlg.h"

KeypadDlg::KeypadDlg(QWidget* parent) : PopupDialog(parent), ui(new Ui::KeypadDlg)
{
    qDebug("KeypadDlg Init");
    nKeyMode = static_cast<int>(KeypadMode::Lower);
    bShown = false;
    ui->setupUi(this);
    ui->buttonCloseKeypad->setIcon(popupIcon(QStringLiteral(":/pic/keypad_close.jpg")));
    ui->buttonShift->setIcon(popupIcon(QStringLiteral(":/pic/keypad_little.jpg")));
    ui->buttonDel->setIcon(popupIcon(QStringLiteral(":/pic/keypad_back.jpg")));
    // The form names its letter keys "buttonQ", "buttonW" and so on. The mode is looked up at the
    // tap, not captured, so these connections stay right when the mode changes.
    for (const char* p = kKeypadLetters; *p != '\0'; ++p) {
        const QChar letter = QLatin1Char(*p);
        onClicked(QStringLiteral("button") + letter, [this, letter] { typeLetter(letter); });
    }
    finishConstruction(Dismissal::ByOutsideTap, true, true);
    pTextObject = nullptr;
    pLineEdit = nullptr;
}

KeypadDlg::~KeypadDlg()
{
    delete ui;
}

// Gives null when the form has no button of that name. UpdateKeypad uses the result untested, so
// the form must hold a key for each letter of kKeypadLetters.
QPushButton* KeypadDlg::letterKey(QChar letter) const
{
    return findChild<QPushButton*>(QStringLiteral("button") + letter);
}

// pTextObject wins when both targets are set. setTargetText tests in the same order; otherwise a
// key would read one target and write the other.
QString KeypadDlg::targetText() const
{
    if (pTextObject != nullptr) {
        return pTextObject->property("text").toString();
    }
    return pLineEdit != nullptr ? pLineEdit->text() : QString();
}

void KeypadDlg::setTargetText(const QString& text)
{
    if (pTextObject != nullptr) {
        pTextObject->setProperty("text", text);
    } else if (pLineEdit != nullptr) {
        pLineEdit->setText(text);
    }
}

// The string goes to the end of the text, wherever the line edit's cursor stands.
void KeypadDlg::LineEditAppendString(const QString& s)
{
    setTargetText(targetText() + s);
}

void KeypadDlg::typeLetter(QChar letter)
{
    LineEditAppendString(keypadKeyText(letter, nKeyMode));
}

// Assigning nKeyMode does not relabel the keys, so code that changes the mode must call this
// afterwards.
void KeypadDlg::UpdateKeypad()
{
    for (const char* p = kKeypadLetters; *p != '\0'; ++p) {
        const QChar letter = QLatin1Char(*p);
        letterKey(letter)->setText(keypadKeyCaption(letter, nKeyMode));
    }
    ui->buttonNumber->setText(keypadNumberCaption(nKeyMode));
}

void KeypadDlg::on_buttonDel_clicked()
{
    QString text = targetText();
    if (!text.isEmpty()) {
        text.chop(1);
    }
    setTargetText(text);
}

void KeypadDlg::on_buttonSpace_clicked()
{
    LineEditAppendString(QStringLiteral(" "));
}

void KeypadDlg::on_buttonEnter_clicked() {}

void KeypadDlg::on_buttonShift_clicked()
{
    nKeyMode = keypadShiftedMode(nKeyMode);
    UpdateKeypad();
}

void KeypadDlg::on_buttonNumber_clicked()
{
    nKeyMode = keypadNumberMode(nKeyMode);
    UpdateKeypad();
}

void KeypadDlg::on_buttonCloseKeypad_clicked()
{
    close();
}

// The outside-tap check comes first and does not consume the event here: the base class still
// decides the result.
bool KeypadDlg::eventFilter(QObject* obj, QEvent* event)
{
    applyAutoDismiss(obj, event, bShown);
    return PopupDialog::eventFilter(obj, event);
}
