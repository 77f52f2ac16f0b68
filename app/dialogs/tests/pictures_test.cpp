// The program's pictures: every one listed in art/pictures.txt is compiled
// in at its size, is no blank square, and every resource path that a form
// or a source file of the program names is there.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

namespace {

// The source tree is read at run time, so the tests need it at the path that was compiled in.
const QString kSourceDir = QStringLiteral(VORNAK_SOURCE_DIR);

struct Listed {
    QString path;
    int width;
    int height;
};

// Turns each entry into a resource path with its expected size. A plain line gives width and
// height in the third and fourth fields; one with six or more takes them from the sixth, where
// 40x30+10+5 means 40 by 30. A line with fewer than four fields fails the expectation and is left
// out.
std::vector<Listed> listedPictures()
{
    std::vector<Listed> pictures;
    QFile list(kSourceDir + QStringLiteral("/art/pictures.txt"));
    EXPECT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&list);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")));
        EXPECT_GE(fields.size(), 4) << line.toStdString();
        if (fields.size() >= 6) {
            // A cut-out: WxH+X+Y of the rendered drawing.
            const QStringList size =
                fields.at(5).section(QLatin1Char('+'), 0, 0).split(QLatin1Char('x'));
            pictures.push_back({QStringLiteral(":/") + fields.at(0), size.value(0).toInt(),
                                size.value(1).toInt()});
        } else if (fields.size() >= 4) {
            pictures.push_back(
                {QStringLiteral(":/") + fields.at(0), fields.at(2).toInt(), fields.at(3).toInt()});
        }
    }
    return pictures;
}

// Stops after the row in which the third colour turns up, so a result below 3 is exact and a
// higher one just means "at least 3". That is enough to tell a blank picture from a drawn one.
int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 3; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours.size();
}

class Pictures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QGuiApplication keeps referring to argc and argv, so they are static and live as long as
        // it does.
        static int argc = 1;
        static char name[] = "dialogs_pictures_test";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
};

TEST_F(Pictures, EveryListedPictureIsCompiledInAtItsSize)
{
    const std::vector<Listed> pictures = listedPictures();
    // Without a lower limit, an unreadable or empty list would let the loop below pass without
    // checking a picture.
    EXPECT_GT(pictures.size(), 70u);
    for (const Listed& picture : pictures) {
        const QImage image(picture.path);
        ASSERT_FALSE(image.isNull()) << picture.path.toStdString();
        EXPECT_EQ(image.size(), QSize(picture.width, picture.height)) << picture.path.toStdString();
        EXPECT_GE(distinctColours(image), 2) << picture.path.toStdString() << " is blank";
        if (picture.path.endsWith(QLatin1String(".jpg"))) {
            EXPECT_FALSE(image.hasAlphaChannel()) << picture.path.toStdString();
        }
    }
}

TEST_F(Pictures, EveryPictureTheProgramNamesIsThere)
{
    // Finds paths written out in full; one put together at run time does not match.
    const QRegularExpression resource(
        QStringLiteral(":/(?:pic|png|images)/[A-Za-z0-9_@./-]+\\.(?:png|jpg)"));
    QSet<QString> named;
    QDirIterator it(kSourceDir + QStringLiteral("/app"),
                    {QStringLiteral("*.ui"), QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.fileName().contains(QLatin1String("/tests/")) || !file.open(QIODevice::ReadOnly)) {
            continue;
        }
        auto matches = resource.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext()) {
            named.insert(matches.next().captured(0));
        }
    }
    // Guards the loop below against passing because the search found nothing.
    EXPECT_FALSE(named.isEmpty());
    for (const QString& path : named) {
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
}

} // namespace
