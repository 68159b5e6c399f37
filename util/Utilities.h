// The two utilities of the main window's menus.
//
// The printer component needs no registration on this platform, but the
// flag file that records it is still kept: the first opening of a beam
// writes it holding 1, and later openings find it and do nothing.
//
// The demonstration starts the player beside the program on the recording
// beside the program, detached and with an argument list; where it is not
// installed the menu says so.
#pragma once

#include <QString>

namespace velbo::utilities {

// The check run when a beam is opened; true when it (re)wrote the flag file.
bool registrationCheck(const QString &flagFile);

// "Configura Driver Stampante": nothing to register (the flag file is left
// as it is); the message to show says where printers are set up.
QString configurePrinterDriver();
// What "Dimostrativo" says when the demonstration cannot be started.
QString demonstrationMissing(const QString &programFolder);

// "Dimostrativo": starts programFolder/scplayer.EXE on
// programFolder/demovelbo.scm; false when it could not be started.
bool startDemonstration(const QString &programFolder);

} // namespace velbo::utilities
