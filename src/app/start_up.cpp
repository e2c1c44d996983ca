#include "app/start_up.h"

#include "lang/builtin_texts.h"

#include <QApplication>
#include <QMainWindow>

int RunZellora(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(BuiltinDynamicTexts().at(0));
    window.resize(782, 563);
    window.show();
    return application.exec();
}
