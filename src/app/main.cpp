/*
 * Starts the program: configuration and settings first, then the dialog service, the main window
 * and the data module, torn down in reverse order after the message loop.
 */
#include "app/AppConfig.h"
#include "app/Dialogs.h"
#include "app/TSettings.h"
#include "data/Tdm.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/TfMain.h"
#include "ui/main/WidgetDialogs.h"

#include <memory>

int main(int argc, char *argv[])
{
    OrviaApplication app(argc, argv);
    // mid(1) drops the program's own path from the arguments.
    AppConfig::initialise(app.arguments().mid(1));
    Settings = new TSettings(TSettings::defaultFileName());

    WidgetDialogs dialogs;
    Dialogs::install(&dialogs);

    int result = 0;
    {
        // The window first, then the data module: the window touches dm only once shown.
        auto window = std::make_unique<TfMain>();
        dm = new Tdm;
        window->show();
        result = app.exec();
        window.reset();
        delete dm;
        dm = nullptr;
    }

    Dialogs::install(nullptr);
    delete Settings;
    Settings = nullptr;
    return result;
}
