// Qt's own texts in Italian, like every other text of the program: the
// buttons of the message boxes ("Sì", "No"), the page setup, print and
// input dialogs.
#pragma once

class QCoreApplication;

namespace velbo {

// Loads Qt's Italian translation from Qt's translations folder into app.
// False when it is not installed there (Qt's texts then stay English).
bool installQtTranslation(QCoreApplication &app);

} // namespace velbo
