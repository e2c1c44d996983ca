// Writes the settings store in a loop, as a second process does, for the tests of concurrent
// writers:
//   store_writer simple PREFIX COUNT   writes "PREFIX0".."PREFIX<COUNT-1>" through UREGistrySimple
//   store_writer save COUNT            saves the program data COUNT times through UREGistry
#include "app/program_data.h"
#include "app/u_registry.h"
#include "app/u_registry_simple.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("simple")) {
        for (int i = 0; i < arguments[3].toInt(); ++i) {
            UREGistrySimple value(arguments[2] + QString::number(i), KEY_WRITE, HKEY_CURRENT_USER);
            value.WriteText(QString::number(i));
        }
        return 0;
    }
    if (arguments.size() == 3 && arguments[1] == QLatin1String("save")) {
        ProgramDATA data;
        data.SetLastFile(QStringLiteral("/games/saved.smg"));
        data.ActiveSkin = 4;
        UREGistry registry(&data, HKEY_CURRENT_USER, KEY_WRITE);
        try {
            for (int i = 0; i < arguments[2].toInt(); ++i)
                registry.Save();
        } catch (const ERegistryException& error) {
            return 3;
        }
        return 0;
    }
    return 2;
}
