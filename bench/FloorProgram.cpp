// The floor of start-up: the least a Qt Widgets program of the editor's kind
// pays to put four windows on the screen, each with a line of text. Timed
// against the editor by ./bench.sh.

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <array>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::array<QWidget, 4> windows;
    const char* const lines[] = {"Control", "Palette", "Design", "Inspector"};
    for (int i = 0; i < 4; ++i) {
        auto* layout = new QVBoxLayout(&windows[i]);
        layout->addWidget(new QLabel(QString::fromLatin1(lines[i])));
        windows[i].setWindowTitle(QString::fromLatin1(lines[i]));
        windows[i].move(200 * (i % 2), 110 + 90 * (i / 2));
        windows[i].show();
    }
    return app.exec();
}
