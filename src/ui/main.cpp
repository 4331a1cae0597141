#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationDisplayName("Kasse");
    return 0;
}
