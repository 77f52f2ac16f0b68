// The main window's form: its page tree, stacking, the widgets no touch can
// reach, and whether every fixed text fits its widget at the program's
// logical DPI.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QXmlStreamReader>

#include <array>

#include <memory>

#include <fontconfig/fontconfig.h>

#include "mainwindow/formpolish.h"
#include "mainwindow/formslots.h"
#include "mainwindow/screenfont.h"
#include "ui_maindialog.h"

namespace {

// One QApplication serves the whole suite, while each test gets a new dialog filled by setupUi, so
// changes to widgets do not carry over. The dialog is not shown here; a test that needs visible
// widgets shows it itself.
class FormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps referring to argc and argv for as long as it lives, so they are
        // static and not locals of this call.
        static int argc = 1;
        static char name[] = "form_test";
        static char* argv[] = {name, nullptr};
        // The logical DPI is settled before the application object exists. The substitutions are
        // what let the family name "wenquanyi" lead to the real screen font, which the tests below
        // look up by its full name.
        screenfont::fixLogicalDpi();
        app = new QApplication(argc, argv);
        screenfont::installFontSubstitutions();
        QApplication::setFont(QFont(QStringLiteral("wenquanyi"), 24, QFont::Normal));
    }

    void SetUp() override
    {
        dialog = std::make_unique<QDialog>();
        ui.setupUi(dialog.get());
    }

    // A missing widget is recorded as a failure, but the test goes on and receives null, because a
    // fatal assertion can't be used in a function that returns a value. Callers check the pointer
    // before they rely on it where a crash would hide the message.
    template <typename T> T* find(const char* name)
    {
        T* w = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Position in the parent's stacking order (later is above).
    int stackPos(const char* name)
    {
        // Qt paints siblings in the order of the parent's child list, so a higher index is drawn
        // above a lower one. Two positions can be compared only when the widgets have the same
        // parent.
        QWidget* w = find<QWidget>(name);
        return w ? static_cast<int>(w->parentWidget()->children().indexOf(w)) : -1;
    }

    static QApplication* app;
    std::unique_ptr<QDialog> dialog;
    // Holds plain pointers to widgets that the dialog owns, so they are valid only as long as that
    // dialog.
    Ui_MainDialog ui;
};

QApplication* FormTest::app = nullptr;

TEST_F(FormTest, HoldsEveryWidgetOfTheWindow)
{
    int named = 0;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // Qt gives its own helper widgets names that begin with "qt_"; they are not part of the
        // form and would upset the count.
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) {
            ++named;
        }
    }
    EXPECT_EQ(named, 308);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("MainDialog"));
    EXPECT_EQ(dialog->size(), QSize(1024, 600));
    EXPECT_EQ(ui.labelVersion->text(), QStringLiteral("v0.0.4"));
}

TEST_F(FormTest, PagesInIndexOrderAndStartingAtZero)
{
    struct Stack {
        const char* name;
        std::vector<const char*> pages;
    };
    // The order matters because pages are selected by number: everyLeafPage() below, for instance,
    // reaches the referral page as index 3 of stackedWidgetNoMenu.
    const Stack stacks[] = {
        {"stackedWidgetBase", {"pageStart", "pageMain", "pageWIFI", "pageCamera"}},
        {"stackedWidgetMain", {"pageWithMenu", "pageNoMenu"}},
        {"stackedWidgetWithMenu", {"pageInfoInput", "pageResult"}},
        {"stackedWidgetNoMenu",
         {"pageSetup", "pageHistory", "pageParam", "pageReferral", "pageUserDetail", "pageTimeZone",
          "pageSleepTime", "pageMachineID", "pageCountry"}},
        {"stackedWidgetReferral", {"pageMatta", "pageArthur2", "pageArnold"}},
    };
    for (const Stack& s : stacks) {
        auto* sw = find<QStackedWidget>(s.name);
        ASSERT_NE(sw, nullptr);
        // This has to be fatal: widget(i) returns null past the last page, and the loop below
        // dereferences it.
        ASSERT_EQ(sw->count(), static_cast<int>(s.pages.size())) << s.name;
        for (size_t i = 0; i < s.pages.size(); ++i) {
            EXPECT_EQ(sw->widget(static_cast<int>(i))->objectName(),
                      QString::fromLatin1(s.pages[i]));
        }
        EXPECT_EQ(sw->currentIndex(), 0) << s.name;
    }
    EXPECT_EQ(ui.stackedWidgetNoMenu->geometry(), QRect(-10, -10, 1024, 540));
}

TEST_F(FormTest, StackingPutsRedTwinsAndCountdownOnTop)
{
    EXPECT_GT(stackPos("labelResultRefer"), stackPos("labelResultPass"));
    EXPECT_GT(stackPos("labelLineC2_2"), stackPos("labelLineDOF"));
    EXPECT_GT(stackPos("labelLineDOF"), stackPos("labelPhoto"));
    // The last child is the topmost one, so nothing in the camera frame can cover the countdown.
    EXPECT_EQ(stackPos("labelNameCameraClock"), ui.frameCamera->children().size() - 1);
    for (auto [normal, red] :
         {std::pair{"labelPitchValue", "labelPitchValueRed"},
          std::pair{"labelDistanceValue", "labelDistanceValueRed"},
          std::pair{"labelBrightnessValue", "labelBrightnessValueRed"},
          std::pair{"labelPitch", "labelPitchRed"}, std::pair{"labelDistance", "labelDistanceRed"},
          std::pair{"labelBrightness", "labelBrightnessRed"}}) {
        // Each red label has exactly the place of its normal twin and lies above it, so showing
        // the red one is enough to put it in front.
        EXPECT_GT(stackPos(red), stackPos(normal)) << red;
        EXPECT_EQ(find<QWidget>(red)->geometry(), find<QWidget>(normal)->geometry()) << red;
    }
}

TEST_F(FormTest, ZeroSizeWidgetsKeepTheirTextsButCannotBeTouched)
{
    EXPECT_EQ(ui.editYear->text(), QStringLiteral("Year"));
    EXPECT_EQ(ui.labelSharpness->text(), QStringLiteral("DR"));
    EXPECT_EQ(ui.buttonSelectPhilippines2->text(), QStringLiteral("Philippines"));
    for (QWidget* w :
         {static_cast<QWidget*>(ui.editYear), static_cast<QWidget*>(ui.editMonth),
          static_cast<QWidget*>(ui.editDay), static_cast<QWidget*>(ui.labelYM),
          static_cast<QWidget*>(ui.labelMD), static_cast<QWidget*>(ui.labelSharpness),
          static_cast<QWidget*>(ui.labelSharpnessValue), static_cast<QWidget*>(ui.frameLanguage),
          static_cast<QWidget*>(ui.buttonSelectPhilippines),
          static_cast<QWidget*>(ui.buttonSelectPhilippines2)}) {
        // One zero dimension is enough: such a rectangle contains no point that a touch could hit.
        EXPECT_TRUE(w->width() == 0 || w->height() == 0) << qPrintable(w->objectName());
    }
}

TEST_F(FormTest, FixedTextsFitTheirWidgetsAtTheProgramsDpi)
{
    EXPECT_EQ(dialog->logicalDpiY(), screenfont::kLogicalDpi);
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("WenQuanYi Micro Hei"));
    int measured = 0;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            text = l->text();
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            text = b->text();
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            text = e->text();
        }
        // Zero-size widgets keep texts that could never fit, so they are left out of the
        // measurement.
        if (text.isEmpty() || w->width() == 0 || w->height() == 0) {
            continue;
        }
        // A font set by a style sheet reaches the widget only when it is polished, and this dialog
        // was never shown. Without this call the default font would be measured.
        w->ensurePolished();
        const QFontMetrics fm(w->font());
        int width = 0;
        // horizontalAdvance() does not break lines, so a text of several lines is measured by its
        // widest one.
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            width = std::max(width, fm.horizontalAdvance(line));
        }
        EXPECT_LE(width, w->width())
            << qPrintable(w->objectName()) << " \"" << qPrintable(text) << "\"";
        ++measured;
    }
    // Guards against a loop that passes because it found next to nothing to measure.
    EXPECT_GE(measured, 120);
}

} // namespace

// The form's icons are decoded only when drawn; what they draw is what an
// icon QIcon itself makes from the form's file draws, and a button whose
// icon was never drawn or measured still holds it.
TEST_F(FormTest, IconsShowTheFormsPictures)
{
    QFile ui(QStringLiteral(VORNAK_SOURCE_DIR "/app/mainwindow/maindialog.ui"));
    ASSERT_TRUE(ui.open(QIODevice::ReadOnly));
    // The reader walks the form's XML and keeps the names of the open widget elements as a stack.
    // A picture found on the way therefore belongs to the last name, the innermost widget, even
    // when widgets are nested.
    QXmlStreamReader xml(&ui);
    QStringList widgets;
    QString file;
    int checked = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget")) {
            widgets.append(xml.attributes().value(QLatin1String("name")).toString());
        } else if (xml.isEndElement() && xml.name() == QLatin1String("widget")) {
            widgets.removeLast();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("normaloff")) {
            file = xml.readElementText();
            auto* button = find<QAbstractButton>(widgets.last().toLatin1().constData());
            ASSERT_NE(button, nullptr);
            const QIcon icon = button->icon();
            ASSERT_FALSE(icon.isNull()) << widgets.last().toStdString();
            const QIcon plain(file);
            const QSize size = button->iconSize();
            EXPECT_EQ(icon.actualSize(size), plain.actualSize(size)) << file.toStdString();
            EXPECT_EQ(icon.pixmap(size).toImage(), plain.pixmap(size).toImage())
                << file.toStdString();
            // The disabled look is derived from the normal picture, so an icon that decodes late
            // has to produce it too.
            EXPECT_EQ(icon.pixmap(size, QIcon::Disabled).toImage(),
                      plain.pixmap(size, QIcon::Disabled).toImage())
                << file.toStdString();
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}

// The program's fontconfig knows only the screen font, and renders it as the
// host's whole configuration would: same file, same rendering settings.
TEST_F(FormTest, ScreenFontAloneRendersAsTheHostConfigurationWould)
{
    FcConfig* current = FcConfigGetCurrent();
    FcFontSet* fonts = FcConfigGetFonts(current, FcSetSystem);
    ASSERT_NE(fonts, nullptr);
    ASSERT_GT(fonts->nfont, 0);
    for (int i = 0; i < fonts->nfont; ++i) {
        // The string belongs to the pattern it is read from and must not be freed here.
        FcChar8* file = nullptr;
        ASSERT_EQ(FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file), FcResultMatch);
        EXPECT_TRUE(QString::fromUtf8(reinterpret_cast<char*>(file))
                        .startsWith(QLatin1String("/usr/share/fonts/truetype/wqy/")))
            << file;
    }

    // This loads a separate configuration and leaves the current one in place, so both can be
    // queried side by side. The test owns it and destroys it at the end.
    FcConfig* host = FcInitLoadConfigAndFonts();
    ASSERT_NE(host, nullptr);
    // Runs the usual fontconfig sequence: parse the name, apply the configuration's rules, fill in
    // defaults, then match. Skipping the rules would hide the very rendering settings to be
    // compared. The caller destroys the returned pattern.
    const auto match = [](FcConfig* config) {
        FcPattern* p =
            FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei:pixelsize=22"));
        FcConfigSubstitute(config, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult result = FcResultNoMatch;
        FcPattern* m = FcFontMatch(config, p, &result);
        FcPatternDestroy(p);
        return m;
    };
    FcPattern* ours = match(current);
    FcPattern* theirs = match(host);
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(theirs, nullptr);
    for (const char* key :
         {FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE,
          FC_AUTOHINT, FC_RGBA, FC_LCD_FILTER, FC_EMBEDDED_BITMAP, FC_EMBOLDEN}) {
        FcValue a{};
        FcValue b{};
        const FcResult ra = FcPatternGet(ours, key, 0, &a);
        const FcResult rb = FcPatternGet(theirs, key, 0, &b);
        // Comparing the result codes first makes a key absent from both sides count as equal, and
        // one present on a single side as a failure.
        EXPECT_EQ(ra, rb) << key;
        if (ra == FcResultMatch && rb == FcResultMatch) {
            EXPECT_TRUE(FcValueEqual(a, b)) << key;
        }
    }
    // The values read above point into these patterns, so the patterns may go only after the last
    // comparison.
    FcPatternDestroy(ours);
    FcPatternDestroy(theirs);
    FcConfigDestroy(host);
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("wenquanyi"), 24)).family(),
              QStringLiteral("WenQuanYi Micro Hei"));
}

namespace {

// A receiver whose slots count their calls; named like the form's, with the
// cases the naming rule has to settle.
class SlotCounter : public QWidget {
    Q_OBJECT
public:
    enum Slot {
        Clicked,        // on_<button>_clicked(): the copy of clicked(bool)
        Toggled,        // an argument of the signal's own
        Pressed,        // a second signal of the same object
        Underscored,    // "button_2" beside "button"
        Duplicate,      // two objects of one name: the first in the tree
        FewerArguments, // textChanged() for textChanged(QString)
        WithDefault,    // a slot with a default argument, copied by moc
        Own,            // a signal of the receiver itself
        Unmatched,      // no object, no signal: only a warning
        // Not a slot but the number of entries, which sizes the array of calls.
        Count
    };
    std::array<int, Count> calls{};

public slots:
    void on_button_clicked() { ++calls[Clicked]; }
    void on_button_toggled(bool) { ++calls[Toggled]; }
    void on_button_pressed() { ++calls[Pressed]; }
    void on_button_2_clicked() { ++calls[Underscored]; }
    void on_twin_clicked() { ++calls[Duplicate]; }
    void on_edit_textChanged() { ++calls[FewerArguments]; }
    // Adds its argument instead of one, so the count of 1 expected below also shows that the
    // default value was used.
    void on_edit_returnPressed(int n = 1) { calls[WithDefault] += n; }
    void on_counter_objectNameChanged(const QString&) { ++calls[Own]; }
    void on_nothing() { ++calls[Unmatched]; }
};

// The counter is declared first because the other members are created as its children. It owns
// them and deletes them with itself. The box comes before secondTwin, so a walk down the tree
// meets firstTwin first, although it lies one level deeper.
struct SlotTree {
    SlotCounter counter;
    QPushButton* button = new QPushButton(&counter);
    QPushButton* button2 = new QPushButton(&counter);
    QWidget* box = new QWidget(&counter);
    QPushButton* firstTwin = new QPushButton(box);
    QPushButton* secondTwin = new QPushButton(&counter);
    QLineEdit* edit = new QLineEdit(box);

    SlotTree()
    {
        // The name is set before any connection is made, so this change is not counted as a call
        // of the receiver's own slot.
        counter.setObjectName(QStringLiteral("counter"));
        button->setObjectName(QStringLiteral("button"));
        button->setCheckable(true);
        button2->setObjectName(QStringLiteral("button_2"));
        firstTwin->setObjectName(QStringLiteral("twin"));
        secondTwin->setObjectName(QStringLiteral("twin"));
        edit->setObjectName(QStringLiteral("edit"));
    }

    // Fires each signal so that the count tells which connection was made. The twins are clicked
    // once and twice: 2 means only the first is connected, 1 only the second, 3 both. One click on
    // the checkable button gives pressed, toggled and clicked.
    std::array<int, SlotCounter::Count> exercise()
    {
        button->click();
        button2->click();
        secondTwin->click();
        firstTwin->click();
        firstTwin->click();
        edit->setText(QStringLiteral("x"));
        // Emits the signal by name, without a key event or the focus that one would need.
        QMetaObject::invokeMethod(edit, "returnPressed");
        // Setting the same name again emits nothing; only the change to "renamed" does, so the
        // slot is called once.
        counter.setObjectName(QStringLiteral("counter"));
        counter.setObjectName(QStringLiteral("renamed"));
        return counter.calls;
    }
};

} // namespace

TEST_F(FormTest, SlotsAreConnectedByNameAsQtConnectsThem)
{
    // Two identical trees are connected, one by Qt and one by the form's function, and then put
    // through the same steps. Qt's result serves as the reference.
    SlotTree qts;
    QMetaObject::connectSlotsByName(&qts.counter);
    SlotTree ours;
    form::connectSlotsByName(&ours.counter);

    const auto expected = qts.exercise();
    EXPECT_EQ(ours.exercise(), expected);
    // What Qt does, spelt out, so that the comparison cannot pass on two
    // trees left unconnected.
    EXPECT_EQ(expected, (std::array<int, SlotCounter::Count>{1, 1, 1, 1, 2, 1, 1, 1, 0}));
}

namespace {

// A page path through the nested stacks: each stack's page, outermost first.
using PagePath = std::vector<std::pair<const char*, int>>;

// Every page of the form that can be on screen, as the program shows it.
std::vector<PagePath> everyLeafPage()
{
    // Gives 16 paths: three base pages, two with the menu, eight plain pages without it, and three
    // referral pages in place of index 3, which holds a stack of its own.
    std::vector<PagePath> paths;
    for (int page : {0, 2, 3}) { // start, Wi-Fi, camera
        paths.push_back({{"stackedWidgetBase", page}});
    }
    for (int page : {0, 1}) { // subject entry, result
        paths.push_back(
            {{"stackedWidgetBase", 1}, {"stackedWidgetMain", 0}, {"stackedWidgetWithMenu", page}});
    }
    for (int page = 0; page < 9; ++page) {
        if (page == 3) {
            for (int referral : {0, 1, 2}) {
                paths.push_back({{"stackedWidgetBase", 1},
                                 {"stackedWidgetMain", 1},
                                 {"stackedWidgetNoMenu", 3},
                                 {"stackedWidgetReferral", referral}});
            }
        } else {
            paths.push_back({{"stackedWidgetBase", 1},
                             {"stackedWidgetMain", 1},
                             {"stackedWidgetNoMenu", page}});
        }
    }
    return paths;
}

void showPage(QDialog* dialog, const PagePath& path)
{
    for (const auto& [stack, page] : path) {
        dialog->findChild<QStackedWidget*>(QString::fromLatin1(stack))->setCurrentIndex(page);
    }
    // Lets the pending show, layout and style events run, so that a picture taken next shows the
    // finished page.
    QCoreApplication::processEvents();
}

} // namespace

// The window's hidden pages are styled only when first shown, and then look
// exactly as though styled with the window: every page's picture, and every
// widget's palette and font, against a window polished whole when shown.
TEST_F(FormTest, PagesStyledWhenFirstShownLookAsThoughStyledWithTheWindow)
{
    QDialog deferred;
    // Attached to the still empty dialog, before setupUi creates the widgets whose styling is to
    // wait.
    auto* polisher = new form::PolishWhenShown(&deferred);
    Ui_MainDialog deferredUi;
    deferredUi.setupUi(&deferred);
    dialog->show();
    deferred.show();
    QCoreApplication::processEvents();
    // Most of the form waits: only the start page is on screen.
    EXPECT_GT(polisher->waiting(), 250);

    const std::vector<PagePath> paths = everyLeafPage();
    ASSERT_EQ(paths.size(), 16U);
    for (const PagePath& path : paths) {
        // Both windows go through the same pages in the same order, so they differ only in when
        // their widgets were styled.
        showPage(dialog.get(), path);
        showPage(&deferred, path);
        const QString where = QString::fromLatin1(path.back().first) + QLatin1Char(' ') +
                              QString::number(path.back().second);
        EXPECT_EQ(deferred.grab().toImage(), dialog->grab().toImage()) << where.toStdString();
        const QList<QWidget*> eagerWidgets = dialog->findChildren<QWidget*>();
        const QList<QWidget*> deferredWidgets = deferred.findChildren<QWidget*>();
        // The widgets are paired by index, which works because the same setupUi built both trees
        // in the same order. A different count would pair the wrong ones, so it ends the test.
        ASSERT_EQ(deferredWidgets.size(), eagerWidgets.size());
        for (qsizetype i = 0; i < eagerWidgets.size(); ++i) {
            // A hidden widget may still be waiting for its style in the deferred window, so only
            // visible ones can be compared.
            if (!eagerWidgets[i]->isVisible()) {
                continue;
            }
            const std::string name = eagerWidgets[i]->objectName().toStdString();
            EXPECT_TRUE(deferredWidgets[i]->isVisible()) << name;
            EXPECT_EQ(deferredWidgets[i]->palette(), eagerWidgets[i]->palette()) << name;
            EXPECT_EQ(deferredWidgets[i]->font(), eagerWidgets[i]->font()) << name;
        }
    }
    // Every page has been on screen; what waits is only what the program
    // itself keeps hidden.
    EXPECT_LT(polisher->waiting(), 40);
}

#include "form_test.moc"
