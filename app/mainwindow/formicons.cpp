#include "mainwindow/formicons.h"

#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QList>
#include <QPainter>

#include <optional>

namespace form {

namespace {

// Keeps the files it is given and hands every request to a plain QIcon made
// from them on the first request, so that what is drawn is Qt's own.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(const QString& fileName, const QSize& size, QIcon::Mode mode,
                       QIcon::State state)
        : files_{{fileName, size, mode, state}}
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rect comes already fitted to actualSize(), which centring
        // leaves as it is.
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override
    {
        if (icon_) {
            icon_->addFile(fileName, size, mode, state);
        } else if (!fileName.isEmpty()) {
            files_.append({fileName, size, mode, state});
        }
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addPixmap(pixmap, mode, state);
    }
    // Null as QIcon would be: without a readable file. Telling that needs
    // no decoding.
    bool isNull() override
    {
        if (icon_) {
            return icon_->isNull();
        }
        for (const File& f : files_) {
            if (QFileInfo::exists(f.name)) {
                return false;
            }
        }
        return true;
    }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    struct File {
        QString name;
        QSize size;
        QIcon::Mode mode;
        QIcon::State state;
    };

    DeferredIconEngine(const DeferredIconEngine&) = default;

    QIcon& icon()
    {
        if (!icon_) {
            icon_.emplace();
            for (const File& f : files_) {
                icon_->addFile(f.name, f.size, f.mode, f.state);
            }
            files_.clear();
        }
        return *icon_;
    }

    QList<File> files_;
    std::optional<QIcon> icon_;
};

} // namespace

void addIconFile(QIcon& icon, const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state)
{
    // QIcon drops an engine without files, so the first file goes into the
    // engine as it is made.
    if (icon.isNull() && !fileName.isEmpty()) {
        icon = QIcon(new DeferredIconEngine(fileName, size, mode, state));
    } else {
        icon.addFile(fileName, size, mode, state);
    }
}

QIcon sharedIcon(const QString& fileName)
{
    // Made and used on the GUI thread only.
    static QHash<QString, QIcon> icons;
    auto it = icons.find(fileName);
    if (it == icons.end()) {
        QIcon icon;
        addIconFile(icon, fileName, QSize(), QIcon::Normal, QIcon::Off);
        it = icons.insert(fileName, icon);
    }
    return *it;
}

} // namespace form
