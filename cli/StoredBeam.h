// A beam, or a whole site, read from the data file for velbo-calc.
//
// The beam's record in Velbo by its key, its spans in Campate in the order of
// CampataN, its supports in Appoggio in the order of NumAppoggio and its loads
// on spans are copied into an input sheet as the texts of their fields, and
// the sheet is read back as every calculation reads it; a site's beams come
// in the order of the main window's beam list.  Nothing is ever written to
// the file or beside it, not even the renumbering of the spans: a file that
// needs a change before it can be read (a write cut short, an older file) is
// read through a private copy.  Every record is found by reading its table
// whole, never through an index, so that a damaged index can neither shorten
// a beam nor drop a load.
//
// A beam and a site are read the same way, through one opening of the file:
// the same checks (a database, sound, with the tables of a data file of
// Velbo) and the same handling of a read that fails afterwards (the file
// named, the reason first, in Italian).
#pragma once

#include "calc/BeamModel.h"
#include "records/SiteBeams.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace velbo {

// Throws Error naming the file when it cannot be opened as a data file (an
// empty file, another database, a damaged file included), when reading it
// fails, or when it holds no beam with that key.  A beam whose spans and
// supports do not pair (n spans, n + 1 supports numbered 1 to n + 1) is
// calculated all the same, as the program calculates it, and `warnings`
// gets a sentence naming the beam; so does a stored load that lies on no
// span of the beam (it is left out of the calculation).  `notes` gets what
// the reading has to say about the file itself: a write cut short, read as
// the file was before it.
// `reinforcement`, when given, gets the bars typed for the beam
// (records/ReinforcementRecords.h); a stored value of them that breaks its
// rule throws Error naming it (its beam, span, table and field) and saying
// that the file is sound, since nothing can be designed for the beam.
BeamModel readStoredBeam(const QString &dataFile, qint64 beamId, const QLocale &locale = QLocale(),
                         QStringList *warnings = nullptr, QStringList *notes = nullptr,
                         ReinforcementInput *reinforcement = nullptr);

// The site with key `siteId` and its beams, read as readStoredBeam reads
// one beam.  Throws Error naming the file as readStoredBeam does, and when
// the file holds no site with that key.
SiteContent readStoredSite(const QString &dataFile, qint64 siteId, const QLocale &locale = QLocale(),
                           QStringList *notes = nullptr);

} // namespace velbo
