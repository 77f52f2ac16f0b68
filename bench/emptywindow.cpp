// The floor of the start-up figure: a Qt Widgets program that shows one
// empty 1024x600 window and waits.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1024, 600);
    window.show();
    return QApplication::exec();
}
