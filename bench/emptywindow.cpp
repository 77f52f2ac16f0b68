// The floor of the start-up figure: a Qt Widgets program that shows one
// empty 1024x600 window and waits. Like the screener it prints
// "QEvent::Show" when its window is shown.
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

class ShowTrace : public QObject {
public:
    explicit ShowTrace(QWidget* window) : window_(window) {}

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (obj == window_ && event->type() == QEvent::Show) {
            qDebug("QEvent::Show");
        }
        return QObject::eventFilter(obj, event);
    }

private:
    QWidget* window_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1024, 600);
    ShowTrace trace(&window);
    app.installEventFilter(&trace);
    window.show();
    return QApplication::exec();
}
